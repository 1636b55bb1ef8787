// The readers: the sample survey, the worked example, and files outside the format, each handed
// to the program's routine with what is wrong.
#include <cstring>
#include <functional>

#include "hostfile.h"
#include "survey_test.h"

using namespace svt;

namespace {

// A profile of the worked example's shape: `choices` per question, DOS line ends.
std::string pro(int demog, const std::vector<int>& choices, const std::string& pair = "pair,0,0",
                const std::string& types = "") {
  std::string t = std::to_string(choices.size()) + "," + std::to_string(demog) + ",Worked\r\n";
  for (size_t j = 0; j < choices.size(); ++j) {
    char type = j < types.size() ? types[j] : 'A';
    t += std::string(1, type) + "," + std::to_string(choices[j]) + "\r\n";
    t += "Question " + std::to_string(j + 1) + "\r\nSummary\r\nNote\r\n";
    for (int k = 1; k <= choices[j]; ++k) t += "Choice " + std::to_string(k) + "\r\n";
  }
  return pair.empty() ? t : t + pair + "\r\n";
}

std::string dta(const std::string& head, int cells) {
  std::string t = head + "\r\n";
  for (int i = 0; i < cells; ++i) t += std::to_string(i) + "," + std::to_string(2 * i) + "\r\n";
  return t;
}

// The defect a reader hands on, or "" when it returns.
template <class F>
std::string defectof(F f) {
  try {
    f();
  } catch (const Defect& d) {
    return d.file + ": " + d.what;
  }
  return "";
}

struct Files : ::testing::Test {
  tallix_test::TempFolder dir;
  static profile pr;
  static datafile df;
  survey sv{};
};
profile Files::pr;
datafile Files::df;

}  // namespace

TEST_F(Files, SampleProfileWhole) {
  readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
  EXPECT_EQ(pr.sv.q, 6);
  EXPECT_EQ(pr.sv.demog, 3);
  EXPECT_STREQ(pr.title, "DEMO - Staff Survey of Office Services");
  const char types[] = "AABCDA";
  const short counts[] = {3, 4, 5, 4, 3, 4};
  for (int j = 1; j <= 6; ++j) {
    EXPECT_EQ(pr.qu[j].type, types[j - 1]) << j;
    EXPECT_EQ(pr.sv.choicenum[j], counts[j - 1]) << j;
  }
  EXPECT_STREQ(pr.qu[1].text, "1. In which department do you work?");
  EXPECT_STREQ(pr.qu[1].summary, "The responses were grouped by department as follows:");
  EXPECT_STREQ(pr.qu[1].note, "Demographic question: mark one department");
  EXPECT_STREQ(pr.qu[1].choice[3], "Administration");
  EXPECT_STREQ(pr.qu[5].choice[2], "Travel between sites");
  EXPECT_STREQ(pr.qu[6].choice[4], "Very dissatisfied");
  EXPECT_EQ(pr.pairq[0], 2);
  EXPECT_EQ(pr.pairq[1], 6);

  readcounts(distfile("DEMO.PRO").c_str(), &sv, throwing);
  EXPECT_EQ(sv.q, 6);
  EXPECT_EQ(sv.demog, 3);
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(sv.choicenum[j], counts[j - 1]);
}

TEST_F(Files, SampleDataFile) {
  readcounts(distfile("DEMO.PRO").c_str(), &sv, throwing);
  readdata(distfile("DEMO.DTA").c_str(), &sv, &df, throwing);
  EXPECT_EQ(df.hd.response, 19);
  EXPECT_EQ(df.hd.skip, 3);
  EXPECT_EQ(df.hd.bigtotmtch, 9);
  EXPECT_EQ(df.hd.bigtotnomtch, 6);
  EXPECT_EQ(df.ncell, 4 * 30 + 6);
  EXPECT_EQ(df.c[0].a, 3);
  EXPECT_EQ(df.c[df.ncell - 1].a, 17);
  EXPECT_EQ(df.c[df.ncell - 1].b, 2);
}

// The worked example: 2 questions of 3 and 2 choices; 1 or 3 groups; skip 0 or above.
TEST_F(Files, WorkedExampleDataFiles) {
  struct {
    int demog;
    const char* head;
    int cells;
  } cases[] = {
      {1, "0,2,0,0,0", 10}, {1, "4,2,4,0,0", 10}, {3, "0,2,0,0,0", 26}, {3, "5,2,1,0,0", 34}};
  for (auto& c : cases) {
    dir.write("EX.PRO", pro(c.demog, {3, 2}));
    readprofile("EX.PRO", &pr, throwing);
    dir.write("EX.DTA", dta(c.head, c.cells));
    readdata("EX.DTA", &pr.sv, &df, throwing);
    EXPECT_EQ(df.ncell, c.cells) << c.head;
    EXPECT_EQ(df.c[c.cells - 1].a, c.cells - 1);
    EXPECT_EQ(df.c[c.cells - 1].b, 2 * (c.cells - 1));
    // one cell fewer or more does not fit
    dir.write("EX.DTA", dta(c.head, c.cells - 1));
    EXPECT_EQ(defectof([&] { readdata("EX.DTA", &pr.sv, &df, throwing); }),
              "EX.DTA: does not fit its profile")
        << c.head;
    dir.write("EX.DTA", dta(c.head, c.cells + 1));
    EXPECT_EQ(defectof([&] { readdata("EX.DTA", &pr.sv, &df, throwing); }),
              "EX.DTA: does not fit its profile")
        << c.head;
  }
}

TEST_F(Files, DataHeaderAndCellsOutsideTheFormat) {
  dir.write("EX.PRO", pro(1, {3, 2}));
  readcounts("EX.PRO", &sv, throwing);
  struct {
    std::string text;
    const char* what;
  } cases[] = {
      {"", "is empty"},
      {"1,2,0,0\r\n", "is not a data file"},                               // four fields
      {"1,2,0,0,0,0\r\n", "is not a data file"},                           // six
      {"1,2,-1,0,0\r\n", "is not a data file"},                            // skip below 0
      {"40000,2,0,0,0\r\n", "is not a data file"},                         // past 16 bits
      {"1,2,0,0," + std::string(45, '0') + "\r\n", "is not a data file"},  // past 48
      {"1,2,0,0,0\r\n1;2\r\n", "is not a data file"},                      // a cell without comma
      {"1,2,0,0,0\r\n123456,1\r\n", "is not a data file"},                 // six characters
      {"1,2,0,0,0\r\n40000,1\r\n", "is not a data file"},                  // past 16 bits
      {"1,2,0,0,0\r\n1,2\r\n", "does not fit its profile"},                // too few
  };
  for (auto& c : cases) {
    dir.write("X.DTA", c.text);
    EXPECT_EQ(defectof([&] { readdata("X.DTA", &sv, &df, throwing); }),
              std::string("X.DTA: ") + c.what)
        << c.text;
  }
  // a file that breaks the format is said to with what is wrong, and where
  struct {
    std::string text;
    defkind kind;
    const char* detail;
  } said[] = {
      {dta("-5,2,0,0,0", 10), DEF_DATA, "its count of responses is below 0"},
      {dta("3,2,0,-1,0", 10), DEF_DATA, "a count of the compared pair is below 0"},
      {dta("3,3,0,0,0", 10), DEF_FIT, "3 questions, its profile 2"},
      {dta("3,xx,0,0,0", 10), DEF_FIT, "0 questions, its profile 2"},
      {"1,2,0,0,0\r\n1,2\r\n", DEF_FIT, "1 cell, its profile 10"},
      {dta("1,2,0,0,0", 11), DEF_FIT, "more cells than the 10 of its profile"},
      {"1,2,0,0,0\r\n1,2\r\n3,-4\r\n", DEF_DATA, "line 3: a count is below 0"},
      {"1,2,0,0,0\r\n1;2\r\n", DEF_DATA, "line 2: a cell has no comma"},
      {"1,2,-1,0,0\r\n", DEF_DATA, "its count without a group is below 0"},
  };
  for (auto& c : said) {
    dir.write("X.DTA", c.text);
    try {
      readdata("X.DTA", &sv, &df, throwing);
      ADD_FAILURE() << c.text << ": taken";
    } catch (const Defect& d) {
      EXPECT_EQ(d.kind, c.kind) << c.text;
      EXPECT_EQ(d.detail, c.detail) << c.text;
    }
  }
  EXPECT_EQ(defectof([&] { readdata("NONE.DTA", &sv, &df, throwing); }),
            "NONE.DTA: cannot be found");
  // what the lenient format allows: blanks and a sign before a number
  dir.write("X.DTA", dta(" 3, 2,+0,+1,2", 10));
  readdata("X.DTA", &sv, &df, throwing);
  EXPECT_EQ(df.hd.response, 3);
  EXPECT_EQ(df.hd.bigtotmtch, 1);
  EXPECT_EQ(df.hd.bigtotnomtch, 2);
}

TEST_F(Files, CellByCellReaders) {
  dir.write("X.DTA", "7,2,1,2,3\r\n-5,12\r\n1,99999\r\n");
  dos::Stream* f = dos::fopen("X.DTA", "r");
  ASSERT_NE(f, nullptr);
  dtahead hd{};
  readhead(f, "X.DTA", &hd, throwing);
  EXPECT_EQ(hd.response, 7);
  EXPECT_EQ(hd.skip, 1);
  cell c{};
  readcell(f, "X.DTA", &c, throwing);
  EXPECT_EQ(c.a, -5);
  EXPECT_EQ(c.b, 12);
  EXPECT_EQ(defectof([&] { readcell(f, "X.DTA", &c, throwing); }), "X.DTA: is not a data file");
  EXPECT_EQ(defectof([&] { readcell(f, "X.DTA", &c, throwing); }),
            "X.DTA: ends before its last cell");
  dos::fclose(f);
}

// What the counts reader accepts is what TLXADD has always accepted; the whole reader asks for a
// profile as TLXMAKE writes it.
TEST_F(Files, ProfilesOutsideTheFormat) {
  const std::string longline(99, 'x');
  struct {
    std::string text;
    bool counts, whole;
  } cases[] = {
      {pro(3, {3, 2}), true, true},
      {pro(1, {3, 2}, ""), true, true},                       // no pair line: nothing compared
      {"2,1\r\nA,3\r\n", false, false},                       // no comma after demog
      {"101,1,x\r\n", false, false},                          // more than 100 questions
      {"1,10,x\r\n", false, false},                           // ten groups
      {"2,1," + longline + "\r\n", false, false},             // a head line past 98
      {"      2,1,x\r\n", false, false},                      // the commas past the 10th place
      {pro(1, {3, 41}), false, false},                        // 41 choices
      {pro(1, {3, 0}), true, true},                           // 0 choices: the combiner's
      {"0,1,x\r\n", true, false},                             // no question
      {"1,0,x\r\nA,1\r\nq\r\ns\r\nn\r\nc\r\n", true, false},  // no group at all
      {pro(1, {3, 2}).substr(0, 40), false, false},           // cut short
      {pro(1, {3, 2}, "pair,1,2", "AA"), true, true},
      {pro(1, {3, 2}, "pair,1,2", "AB"), true, false},  // a pair of a B question
      {pro(1, {3, 2}, "pair,1,1"), true, false},        // one question twice
      {pro(1, {3, 2}, "pair,1,3"), true, false},        // past the last question
      {pro(1, {3, 2}, "pair,1,0"), true, false},
      {pro(1, {3, 2}, "pairs,0,0"), true, false},
      {pro(1, {3, 2}, "pair,0,0,0"), true, false},
      {pro(1, {3, 2}, "", "AE"), true, false},  // no type E
      {pro(3, {2, 2}), true, false},            // demographic question of 2 choices
      {pro(3, {3, 2}, "", "BA"), true, false},  // demographic question not type A
  };
  // one choice line past 48
  std::string p = pro(1, {3, 2});
  p.replace(p.find("Choice 2"), 8, std::string(49, 'c'));
  int k = 0;
  for (auto& c : cases) {
    dir.write("P.PRO", c.text);
    EXPECT_EQ(defectof([&] { readcounts("P.PRO", &sv, throwing); }),
              c.counts ? "" : "P.PRO: is not a profile file")
        << k;
    EXPECT_EQ(defectof([&] { readprofile("P.PRO", &pr, throwing); }),
              c.whole ? "" : "P.PRO: is not a profile file")
        << k;
    ++k;
  }
  dir.write("P.PRO", p);
  EXPECT_EQ(defectof([&] { readcounts("P.PRO", &sv, throwing); }), "P.PRO: is not a profile file");
  EXPECT_EQ(defectof([&] { readprofile("NO.PRO", &pr, throwing); }), "NO.PRO: cannot be found");
  EXPECT_EQ(defectof([&] { readcounts("NO.PRO", &sv, throwing); }), "NO.PRO: cannot be found");
}

TEST_F(Files, ProfileReadWithBareLineFeedsAndCtrlZ) {
  std::string t = pro(3, {3, 2}, "pair,1,2");
  std::string bare;
  for (char c : t)
    if (c != '\r') bare += c;
  dir.write("P.PRO", bare + "\x1agarbage");
  readprofile("P.PRO", &pr, throwing);
  EXPECT_EQ(pr.sv.q, 2);
  EXPECT_STREQ(pr.qu[2].choice[2], "Choice 2");
  EXPECT_EQ(pr.pairq[1], 2);
}

// The device failing a read is told apart from a file outside the format.
TEST_F(Files, ReadErrorOfTheDevice) {
  dir.write("EX.PRO", pro(1, {3, 2}));
  dir.write("EX.DTA", dta("0,2,0,0,0", 10));
  readcounts("EX.PRO", &sv, throwing);
  char why[81];
  ASSERT_TRUE(rspstart("EX.RSP", 0, 1, why));
  struct {
    const char* what;
    std::function<void()> f;
  } cases[] = {
      {"readcounts", [&] { readcounts("EX.PRO", &sv, throwing); }},
      {"readprofile", [&] { readprofile("EX.PRO", &pr, throwing); }},
      {"readdata", [&] { readdata("EX.DTA", &sv, &df, throwing); }},
      {"rspinfo",
       [&] {
         short b;
         long n;
         rspinfo("EX.RSP", &b, &n, throwing);
       }},
  };
  for (auto& c : cases) {
    ::setenv("TALLIX_FAULT", "read:1:fail", 1);
    dos::hostfile::fault_restart();
    std::string d = defectof(c.f);
    ::unsetenv("TALLIX_FAULT");
    dos::hostfile::fault_restart();
    EXPECT_NE(d.find(": could not be read"), std::string::npos) << c.what << ": " << d;
    EXPECT_EQ(defectof(c.f), "") << c.what;  // and read whole without the fault
  }
}
