// TLXRESP.EXE in a real 80 x 25 terminal (tmux): twenty responses typed into DEMO through "More
// Data Added", then TLXADD.EXE combining DEMO.DTA with a copy of it; the counts of both files
// checked against expectations worked out by hand from the shipped DEMO.DTA. Two responses
// verified by a second typing, by keys. And responses added from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "program_run.h"
#include "respond_test.h"
#include "tmux.h"

using namespace rst;
namespace fs = std::filesystem;

namespace {

using Cell = std::pair<long, long>;

using tallix_test::Tmux;

// One response as its form is typed: A a number, B the numbers marked, C and D choice by choice.
// X: Sales; canteen satisfied; canteen and library used; opening hours ranked 1, prices 2;
// 3 hours of meetings; library satisfied (a match of the pair 2 and 6).
void typex(const Tmux& t) {
  t.field("1");
  t.field("2");
  t.field("1 2");
  for (const char* r : {"1", "2", "", ""}) t.field(r);
  for (const char* s : {"3", "", ""}) t.field(s);
  t.field("2");
  t.text("y");
}
// Y: no department marked; canteen very dissatisfied; creche used; nothing ranked; 10 hours of
// training; library very satisfied (a non-match).
void typey(const Tmux& t) {
  t.field("");
  t.field("4");
  t.field("5");
  for (int k = 0; k < 4; ++k) t.field("");
  for (const char* s : {"", "", "10"}) t.field(s);
  t.field("1");
  t.text("y");
}

TEST(EndToEnd, TwentyResponsesThenCombined) {
  const fs::path dist = tallix_test::dist_dir();
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  dir.def(22);

  {
    Tmux t("tlxresp-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXRESP.EXE"));
    ASSERT_TRUE(t.shows("More Data Added: the data file the responses are added to"));
    t.field("demo");
    ASSERT_TRUE(t.shows("V  verify responses by a second typing"));
    t.key("Enter");
    ASSERT_TRUE(t.shows("Question 1 of 6"));
    for (int k = 1; k <= 20; ++k) {
      if (k % 2) typex(t);
      else typey(t);
      ASSERT_TRUE(t.shows("Response " + std::to_string(k) + " saved: DEMO.DTA holds " +
                          std::to_string(19 + k) + " responses"));
    }
    EXPECT_TRUE(t.shows("In the file: 39"));
    t.key("Escape");
    ASSERT_TRUE(t.ends());
  }

  // DEMO.DTA: ten X and ten Y added to the shipped counts
  Numbers d = numbers(dir.read("DEMO.DTA"));
  ASSERT_EQ(d.cells.size(), 126u);
  EXPECT_EQ(d.head, (std::vector<long>{39, 6, 13, 19, 16}));
  const std::pair<int, Cell> want[] = {
      // the block of no group: ten Y more
      {0, {13, 0}},
      {1, {0, 13}},
      {5, {13, 0}},
      {9, {10, 0}},
      {10, {13, 0}},
      {15, {11, 0}},
      {16, {2, 11}},
      {21, {12, 1}},
      {24, {10, 100}},
      {25, {12, 1}},
      {26, {10, 0}},
      // Sales: ten X more; ranks 1 and 2 of 4 earn 4 and 3 points
      {30, {15, 0}},
      {31, {15, 0}},
      {32, {15, 0}},
      {35, {14, 1}},
      {37, {12, 0}},
      {40, {15, 0}},
      {41, {14, 0}},
      {42, {11, 0}},
      {46, {15, 0}},
      {47, {14, 51}},
      {48, {15, 48}},
      {51, {15, 0}},
      {52, {14, 53}},
      {55, {15, 0}},
      {57, {12, 0}},
      // Production and Administration as shipped
      {60, {6, 0}},
      {90, {5, 0}},
      {112, {5, 49}},
      // each question over all responses: X answers all six, Y all but 1 and 4
      {120, {26, 13}},
      {121, {37, 2}},
      {122, {38, 1}},
      {123, {27, 12}},
      {124, {37, 2}},
      {125, {37, 2}},
  };
  for (const auto& [i, c] : want) EXPECT_EQ(d.cells[i], c) << "cell " << i;
  auto l = live(dir.read("DEMO.RSP"));
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(l[1], "1,2,1 2,1=1 2=2,1=3,2");
  EXPECT_EQ(l[20], ",4,5,,3=10,1");
  EXPECT_EQ(lines(dir.read("DEMO.RSP"))[0].substr(0, 22), "TALLIX RESPONSES,3,19,");

  // TLXADD: DEMO.DTA with a copy of it
  fs::copy_file(dir.path() / "DEMO.DTA", dir.path() / "COPY.DTA");
  dir.write("tallix.def", "\"current\",3,0");
  {
    Tmux t("tlxresp-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXADD.EXE"));
    ASSERT_TRUE(t.shows("PROFILE"));
    t.field("demo");
    ASSERT_TRUE(t.shows("FIRST DATA"));
    t.field("demo");
    ASSERT_TRUE(t.shows("SECOND DATA"));
    t.field("copy");
    ASSERT_TRUE(t.shows("IS THIS CORRECT? (Y/N)"));
    t.text("y");
    ASSERT_TRUE(t.shows("PRESS ANY KEY"));
    t.key("Space");
    ASSERT_TRUE(t.ends());
  }
  Numbers c = numbers(dir.read("COMBINED.DTA"));
  ASSERT_EQ(c.cells.size(), 126u);
  EXPECT_EQ(c.head, (std::vector<long>{78, 6, 26, 38, 32}));
  for (const auto& [i, x] : want)
    EXPECT_EQ(c.cells[i], (Cell{2 * x.first, 2 * x.second})) << "cell " << i;
}

// Y typed a second time with two differences: canteen "3" for "4", library "2" for "1".
void typey2(const Tmux& t) {
  t.field("");
  t.field("3");
  t.field("5");
  for (int k = 0; k < 4; ++k) t.field("");
  for (const char* s : {"", "", "10"}) t.field(s);
  t.field("2");
  t.text("y");
}

// A verification by keys: X typed twice the same gives "verified"; Y typed with two differences
// shows both side by side, one settled each way, and the saved response and the counts are the
// settled ones.
TEST(EndToEnd, ResponsesVerifiedByASecondTyping) {
  const fs::path dist = tallix_test::dist_dir();
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  dir.def(22);
  {
    Tmux t("tlxresp-verify-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXRESP.EXE"));
    t.field("demo");
    ASSERT_TRUE(t.shows("Enter  new responses"));
    t.key("Enter");
    typex(t);
    ASSERT_TRUE(t.shows("Response 1 saved"));
    typey(t);
    ASSERT_TRUE(t.shows("Response 2 saved"));
    t.key("Escape");
    ASSERT_TRUE(t.ends());
  }
  {
    Tmux t("tlxresp-verify-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXRESP.EXE"));
    t.field("demo");
    ASSERT_TRUE(t.shows("V  verify responses by a second typing"));
    t.text("v");
    ASSERT_TRUE(t.shows("Response number (Enter: the lowest not yet verified):"));
    t.key("Enter");
    typex(t);
    ASSERT_TRUE(t.shows("Response 1 verified"));
    t.key("Enter");  // the next not yet verified: 2
    typey2(t);
    ASSERT_TRUE(t.shows("Response 2: the typings differ on question 2 (1 of 2)"));
    EXPECT_TRUE(t.shows("4 Very dissatisfied                     3 Dissatisfied"));  // side by side
    t.text("1");
    ASSERT_TRUE(t.shows("Response 2: the typings differ on question 6 (2 of 2)"));
    t.text("2");
    ASSERT_TRUE(t.shows("Response 2 verified: 2 differences settled"));
    t.key("Escape");
    ASSERT_TRUE(t.shows("In this sitting: 2 responses verified, 2 differences found."));
    t.key("Space");
    ASSERT_TRUE(t.shows("Verified by a second typing        2"));
    EXPECT_TRUE(t.shows("Differences found                  2"));
    t.key("Escape");
    ASSERT_TRUE(t.ends());
  }
  std::string rsp = dir.read("DEMO.RSP");
  auto l = live(rsp);
  EXPECT_EQ(l[1], "1,2,1 2,1=1 2=2,1=3,2");
  EXPECT_EQ(l[2], ",4,5,,3=10,2");  // canteen from the first typing, library from the second
  EXPECT_EQ(verified(rsp), (std::map<long, int>{{1, 0}, {2, 2}}));
  auto ls = lines(rsp);
  ASSERT_GE(ls.size(), 3u);
  EXPECT_EQ(ls[ls.size() - 3].substr(0, 3), "#2,");
  EXPECT_EQ(ls[ls.size() - 2].substr(0, 3), "*2,");
  EXPECT_EQ(ls.back().substr(ls.back().rfind(',')), ",2");
  // NAME.DTA: the counts of the shipped returns with X and the settled Y
  std::vector<Resp> all = demo_returns();
  all.push_back(fromtext(demo(), l[1]));
  all.push_back(fromtext(demo(), l[2]));
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), all));
}

// "More Data Added"'s I in a real terminal: a file with one bad row is refused and the row listed
// with its line, column and rule, N adds nothing; a good file is then added with Y, the counts on
// the screen are the new ones, and DEMO.DTA is the tally of the shipped returns and the rows.
TEST(EndToEnd, ResponsesFromAFile) {
  const fs::path dist = tallix_test::dist_dir();
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  dir.def(22);
  const std::string head =
      "id,verified,Q1,Q2,Q3_1,Q3_2,Q3_3,Q3_4,Q3_5,Q4_1,Q4_2,Q4_3,Q4_4,Q5_1,Q5_2,Q5_3,Q6\r\n";
  // each row beside its answers as the responses file writes them
  const std::pair<std::string, std::string> rows[] = {
      {"1,0,1,2,1,1,0,0,0,1,2,,,3,,,2", "1,2,1 2,1=1 2=2,1=3,2"},
      {",,,4,0,0,0,0,1,,,,,,,10,1", ",4,5,,3=10,1"},
      {",,3,1,0,1,0,1,0,2,,1,,0,7,,3", "3,1,2 4,1=2 3=1,1=0 2=7,3"},
  };
  dir.write("BAD.CSV", head + rows[0].first + "\r\n" + "2,0,1,5,1,1,0,0,0,1,2,,,3,,,2\r\n");
  std::string good = head;
  for (const auto& r : rows) good += r.first + "\r\n";
  dir.write("GOOD.CSV", good);
  {
    Tmux t("tlxresp-import-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXRESP.EXE"));
    t.field("demo");
    ASSERT_TRUE(t.shows("I  responses from a file"));
    t.text("i");
    ASSERT_TRUE(t.shows("File:"));
    t.field("BAD.CSV");
    ASSERT_TRUE(t.shows("1 of the 2 rows are refused:"));
    EXPECT_TRUE(t.shows("line 3, column Q2: a choice from 1 to 4, not 5"));
    ASSERT_TRUE(t.shows("Add the 1 good row alone? (Y/N)"));
    t.text("n");
    ASSERT_TRUE(t.shows("Nothing has been added."));
    EXPECT_EQ(dir.read("DEMO.DTA"), shipped("DEMO.DTA"));
    EXPECT_FALSE(fs::exists(dir.path() / "DEMO.RSP"));
    t.key("Space");
    ASSERT_TRUE(t.shows("I  responses from a file"));
    t.text("i");
    ASSERT_TRUE(t.shows("File:"));
    t.field("GOOD.CSV");
    ASSERT_TRUE(t.shows("Add the 3 responses? (Y/N)"));
    t.text("y");
    ASSERT_TRUE(t.shows("3 responses added, numbered 1 to 3."));
    EXPECT_TRUE(t.shows("In the file: 22"));
    t.key("Space");
    ASSERT_TRUE(t.shows("Responses in DEMO.DTA             22"));
    EXPECT_TRUE(t.shows("With a record in DEMO.RSP          3"));
    t.key("Escape");
    ASSERT_TRUE(t.ends());
  }
  std::string rsp = dir.read("DEMO.RSP");
  auto l = live(rsp);
  ASSERT_EQ(l.size(), 3u);
  std::vector<Resp> all = demo_returns();
  for (long id = 1; id <= 3; ++id) {
    EXPECT_EQ(l[id], rows[id - 1].second) << "response " << id;
    all.push_back(fromtext(demo(), rows[id - 1].second));
  }
  EXPECT_EQ(lines(rsp)[1].substr(0, 3), "#3,");  // the three as one change
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), all));
}

}  // namespace
