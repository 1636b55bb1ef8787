// The combiner's profile reader on any file.
#include "TLXADD.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = tallix_fuzz::put(data, size, "FUZZ.PRO");
  tallix_fuzz::run([&] {
    survey sv;
    readpro(path.c_str(), &sv);
  });
  return 0;
}
