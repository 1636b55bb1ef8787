// Every program's rule for reading tallix.def on any file, into the buffers the programs give
// them; and the fields that the survey programs' rule reads back from a line the writers make,
// compared with those written.
#include <cstring>

#include "HANDOFF.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tallix_fuzz::put(data, size, "tallix.def");
  char dirs[ADDDIRS], name[TASKNAME], dfds[CARRYLEN];
  short code, port;
  defname(dirs);
  deftask(name, &code, &port);
  defcode(&code);
  defcarry(dfds, &port);

  // The name the shell carried over, written again as the shell writes it, comes back whole.
  if (std::strchr(dfds, '"') == nullptr && writedef(dfds, 41, port)) {
    char back[TASKNAME];
    short c2, p2;
    deftask(back, &c2, &p2);
    if (std::strcmp(back, dfds) != 0 || c2 != 41 || p2 != port)
      tallix_fuzz::fault("the line the shell writes is not read back as written");
  }
  return 0;
}
