// Survey files mangled at random (bytes changed, cut, doubled, put in): every reader either reads
// a good record or names the defect, and never reads past its tables.
#include <cstring>

#include "survey_test.h"

using namespace svt;

namespace {

std::string mangle(std::mt19937& rng, std::string t) {
  int edits = 1 + (int)(rng() % 4);
  for (int e = 0; e < edits && !t.empty(); ++e) {
    size_t at = rng() % t.size();
    switch (rng() % 6) {
      case 0: t[at] = (char)(rng() % 256); break;
      case 1: t.erase(at, 1 + rng() % 20); break;
      case 2: {
        size_t from = rng() % t.size(), n = 1 + rng() % 30;
        t.insert(at, t.substr(from, n));
        break;
      }
      case 3: t.resize(at); break;
      case 4: t.insert(at, 1, "0123456789,-\r\n\x1a=+ "[rng() % 17]); break;
      case 5: {
        size_t n = 1 + rng() % 120;
        t.insert(at, std::string(n, (char)('0' + rng() % 10)));
        break;
      }
    }
  }
  return t;
}

template <class F>
bool reads(F f) {
  try {
    f();
    return true;
  } catch (const Defect& d) {
    EXPECT_FALSE(d.what.empty());
    return false;
  }
}

}  // namespace

TEST(Mangled, ReadersNameEveryDefect) {
  tallix_test::TempFolder dir;
  static profile pr, demo;
  static datafile df;
  survey sv{};
  readprofile(distfile("DEMO.PRO").c_str(), &demo, throwing);
  std::string pro = slurp(distfile("DEMO.PRO")), dta = slurp(distfile("DEMO.DTA"));
  // a responses file with every kind of record
  dir.write("DEMO.DTA", dta);
  char why[81];
  ASSERT_TRUE(rspstart("DEMO.RSP", 19, tallix_test::file_crc("DEMO.DTA"), why));
  auto rets = demoreturns();
  for (int i = 0; i < 6; ++i) {
    rets[i].id = i + 1;
    ASSERT_TRUE(rspappend("DEMO.RSP", &demo, &rets[i], 1, 7, why));
  }
  ASSERT_TRUE(rspappend("DEMO.RSP", &demo, &rets[2], -1, 8, why));
  rets[10].id = 0;
  ASSERT_TRUE(rspappend("DEMO.RSP", &demo, &rets[10], -1, 9, why));
  std::string rsp = dir.read("DEMO.RSP");

  std::mt19937 rng(23);
  int good[3] = {0}, bad[3] = {0};
  for (int round = 0; round < 3000; ++round) {
    dir.write("M.PRO", mangle(rng, pro));
    (reads([&] { readprofile("M.PRO", &pr, throwing); }) ? good : bad)[0]++;
    reads([&] { readcounts("M.PRO", &sv, throwing); });
    dir.write("M.DTA", mangle(rng, dta));
    if (reads([&] { readdata("M.DTA", &demo.sv, &df, throwing); })) {
      ++good[1];
      EXPECT_EQ(df.ncell, cellcount(&demo.sv, df.hd.skip));
    } else {
      ++bad[1];
    }
    dir.write("M.RSP", mangle(rng, rsp));
    short base;
    long next;
    bool ok = reads([&] { rspinfo("M.RSP", &base, &next, throwing); });
    bool each = reads([&] {
      rspeach(
          "M.RSP", &demo, [](const response*, void*) {}, nullptr, throwing);
    });
    if (each) {
      EXPECT_TRUE(ok);  // what the full reading takes, the reading of numbers takes
    }
    (each ? good : bad)[2]++;
  }
  // the mangling hits the formats both ways
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(good[k], 0) << k;
    EXPECT_GT(bad[k], 0) << k;
  }
}
