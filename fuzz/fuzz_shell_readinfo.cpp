// The shell's reader of the previous tallix.def on any file, into the buffer the shell gives it.
#include "WTALLIX.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tallix_fuzz::put(data, size, "tallix.def");
  tallix_fuzz::run([] {
    char dfds[40];
    short port;
    readinfo(dfds, &port);
  });
  return 0;
}
