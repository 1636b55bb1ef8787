// TLXINFO's reader of tallix.def on any file.
#include "TLXINFO.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tallix_fuzz::put(data, size, "tallix.def");
  tallix_fuzz::run([] { readdef(); });
  return 0;
}
