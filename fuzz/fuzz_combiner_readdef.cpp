// The combiner's reader of tallix.def on any file, into the buffer the program gives it.
#include "TLXADD.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tallix_fuzz::put(data, size, "tallix.def");
  tallix_fuzz::run([] {
    char dirs[31];
    readdef(dirs);
  });
  return 0;
}
