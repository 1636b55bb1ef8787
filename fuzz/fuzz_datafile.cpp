// The combiner's data-file readers on any file: the header line, then cells until the file ends
// (the cell reader ends the run there).
#include "TLXADD.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = tallix_fuzz::put(data, size, "FUZZ.DTA");
  tallix_fuzz::run([&] {
    dos::Stream* f = dos::fopen(path.c_str(), "r");
    if (!f) return;
    dtahead hd;
    readhead(f, "FUZZ.DTA", &hd);
    for (long i = 0; i <= MAXCELLS; ++i) {
      short a, b;
      getcell(f, "FUZZ.DTA", &a, &b);
    }
  });
  return 0;
}
