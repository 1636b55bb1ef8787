// Random legal profiles and data files, combined by the whole program, against the sums worked
// out here cell by cell from the rule of the format.
#include <gtest/gtest.h>

#include <random>

#include "combiner_test.h"

using namespace cbt;

namespace {

struct Case {
  int demog;
  std::vector<int> choices;
  int skip[2];
  int head[2][4];  // response, skip, matches, non-matches
  Cells body[2];
};

int rnd(std::mt19937& g, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }

}  // namespace

TEST(Property, CombinedFileIsTheCellByCellSum) {
  const char* firsts[] = {"A.DTA", "TEMPS.DTA", "COMBINED.DTA"};
  const char* seconds[] = {"B.DTA", "TEMPS.DTA", "COMBINED.DTA"};
  for (int it = 0; it < 150; ++it) {
    SCOPED_TRACE("seed " + std::to_string(it));
    std::mt19937 g(7919u * it + 11u);
    Folder dir;

    Case c;
    c.demog = rnd(g, 0, 9);
    int q = rnd(g, 0, 3) == 0 ? rnd(g, 1, 30) : rnd(g, 1, 6);
    for (int j = 0; j < q; ++j)
      c.choices.push_back(rnd(g, 0, 4) == 0 ? rnd(g, 0, 40) : rnd(g, 1, 6));
    for (int f = 0; f < 2; ++f) c.skip[f] = rnd(g, 0, 1) ? 0 : rnd(g, 1, 50);

    // the rule, worked out here on its own
    int s = 0;
    for (int n : c.choices) s += n;
    int by = s + q + 1;
    bool extra = c.demog > 1 && (c.skip[0] > 0 || c.skip[1] > 0);
    int max = by * (c.demog + (extra ? 1 : 0)) + q;
    bool lacks[2];
    for (int f = 0; f < 2; ++f) {
      lacks[f] = extra && c.skip[f] == 0;
      c.head[f][0] = rnd(g, 0, 16000);
      c.head[f][1] = c.skip[f];
      c.head[f][2] = rnd(g, 0, 16000);
      c.head[f][3] = rnd(g, 0, 16000);
      int n = lacks[f] ? max - by : max;
      n += rnd(g, 0, 3) == 0 ? rnd(g, 1, 5) : 0;  // cells beyond the count are not read
      for (int j = 0; j < n; ++j) c.body[f].push_back({rnd(g, 0, 16000), rnd(g, 0, 16000)});
    }

    // names: the inputs may be temps.dta, COMBINED.DTA and combined.pro
    std::string n1 = firsts[rnd(g, 0, 2)], n2;
    do n2 = seconds[rnd(g, 0, 2)];
    while (n2 == n1);
    bool own_pro = rnd(g, 0, 3) == 0;
    std::string pname = own_pro ? "combined.pro" : "P.PRO";
    bool bare = rnd(g, 0, 1);
    std::string pro = profile(c.demog, c.choices, bare), pro_dos = profile(c.demog, c.choices);
    if (rnd(g, 0, 2) == 0)
      pro += "\x1a"
             "after the end\r\n";
    dir.write(pname, pro);
    std::string t1 = data(std::to_string(c.head[0][0]) + "," + std::to_string(rnd(g, 0, 200)) +
                              "," + std::to_string(c.head[0][1]) + "," +
                              std::to_string(c.head[0][2]) + "," + std::to_string(c.head[0][3]),
                          c.body[0]);
    std::string t2 = data(std::to_string(c.head[1][0]) + "," + std::to_string(q) + "," +
                              std::to_string(c.head[1][1]) + "," + std::to_string(c.head[1][2]) +
                              "," + std::to_string(c.head[1][3]),
                          c.body[1]);
    dir.write(n1, t1);
    dir.write(n2, t2);

    std::string keys = (own_pro ? "combined.pro" : "p") + std::string("\r") + n1 + "\r" + n2 +
                       "\ry ";
    ASSERT_EQ(run_main(keys), 0);
    ASSERT_EQ(tallix_test::row_trimmed(last_wait(), 5),
              "    The combined data has been placed in the File <COMBINED.DTA>");

    std::string out = dir.read("COMBINED.DTA");
    std::string want_head = std::to_string(c.head[0][0] + c.head[1][0]) + "," + std::to_string(q) +
                            "," + std::to_string(c.skip[0] + c.skip[1]) + "," +
                            std::to_string(c.head[0][2] + c.head[1][2]) + "," +
                            std::to_string(c.head[0][3] + c.head[1][3]);
    EXPECT_EQ(header_line(out), want_head);
    Cells want;
    for (int j = 0; j < max; ++j) {
      std::pair<int, int> v[2];
      for (int f = 0; f < 2; ++f)
        v[f] = !lacks[f] ? c.body[f][j] : j < by ? std::pair{0, 0} : c.body[f][j - by];
      want.push_back({v[0].first + v[1].first, v[0].second + v[1].second});
    }
    EXPECT_EQ(body(out), want);

    // the profile's copy in DOS form, or the chosen combined.pro left as it was
    EXPECT_EQ(dir.read("combined.pro"), own_pro ? pro : pro_dos);
    // the inputs are intact, except an input COMBINED.DTA, which the result replaced
    if (n1 != "COMBINED.DTA") {
      EXPECT_EQ(dir.read(n1), t1);
    }
    if (n2 != "COMBINED.DTA") {
      EXPECT_EQ(dir.read(n2), t2);
    }
    std::set<std::string> want_names{"tallix.def", pname, n1, n2, "COMBINED.DTA", "combined.pro"};
    EXPECT_EQ(names(dir.path()), want_names);
  }
}
