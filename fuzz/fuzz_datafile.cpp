// The survey library's data-file readers on any profile and data file: the input is a profile,
// a zero byte, then a data file. The profile's counts are read as TLXADD reads them (readcounts);
// the data file is read whole against them (readdata), and line by line as TLXADD walks it
// (readhead, then readcell for every cell of the layout). A data file readdata takes gives the
// walk the same header and cells.
#include <cstring>

#include "SURVDATA.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  if (!zero) return 0;
  std::string pro = tallix_fuzz::put(data, zero - data, "FUZZ.PRO");
  std::string dta = tallix_fuzz::put(zero + 1, size - (zero + 1 - data), "FUZZ.DTA");
  static survey sv;
  static datafile df;
  if (!tallix_fuzz::run([&] { readcounts(pro.c_str(), &sv, tallix_fuzz::defect); })) return 0;
  bool whole = tallix_fuzz::run([&] { readdata(dta.c_str(), &sv, &df, tallix_fuzz::defect); });
  bool same = true;
  bool walked = tallix_fuzz::run([&] {
    dos::Stream* f = dos::fopen(dta.c_str(), "r");
    if (!f) tallix_fuzz::defect("FUZZ.DTA", DEF_MISSING);
    dtahead hd;
    readhead(f, "FUZZ.DTA", &hd, tallix_fuzz::defect);
    same = std::memcmp(&hd, &df.hd, sizeof hd) == 0;
    long n = cellcount(&sv, hd.skip);
    if (n < 0 || n > MAXCELLS) tallix_fuzz::defect("FUZZ.DTA", DEF_FIT);
    for (long i = 0; i < n; ++i) {
      cell c;
      readcell(f, "FUZZ.DTA", &c, tallix_fuzz::defect);
      same = same && i < df.ncell && c.a == df.c[i].a && c.b == df.c[i].b;
    }
  });
  if (!whole) return 0;
  if (df.ncell != cellcount(&sv, df.hd.skip))
    tallix_fuzz::fault("a data file taken with another number of cells than its layout");
  if (!walked) tallix_fuzz::fault("a data file read whole that the walk through it refuses");
  if (!same) tallix_fuzz::fault("the walk through a data file gives other counts");
  return 0;
}
