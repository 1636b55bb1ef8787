// "Delete Response" on the headless console: a response of NAME.RSP by its number, shown whole and
// confirmed; a response of the base typed in, and refused when the base cannot hold it; what
// NAME.DTA and NAME.RSP hold afterwards.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TLXRESP.h"
#include "headless.h"
#include "respond_test.h"

using namespace rst;

namespace {

constexpr int kHigh = 0x1E;

// DEMO as shipped, and the returns `added` entered through "More Data Added" (ids 1, 2 ...).
struct Demo : Folder {
  explicit Demo(const std::vector<Resp>& added = {}) {
    write("DEMO.PRO", shipped("DEMO.PRO"));
    write("DEMO.DTA", shipped("DEMO.DTA"));
    if (added.empty()) return;
    std::string k = "demo\r\r";
    for (const Resp& r : added) k += keys(demo(), r) + "y";
    EXPECT_EQ(run_main(22, k + "\x1b"), 0);
  }
};

std::vector<Resp> without(std::vector<Resp> rs, std::size_t i) {
  rs.erase(rs.begin() + (long)i);
  return rs;
}

const std::vector<Resp>& base() {
  static const std::vector<Resp> b = demo_returns();
  return b;
}

std::vector<Resp> plus(std::vector<Resp> rs, const std::vector<Resp>& more) {
  rs.insert(rs.end(), more.begin(), more.end());
  return rs;
}

TEST(Delete, ByNumberShownWholeAndConfirmed) {
  std::vector<Resp> added = {base()[0], base()[6], base()[17]};
  Demo dir(added);
  ASSERT_EQ(run_main(23, "demo\r2\ry\r"), 0);
  // the screen that asks, then the response whole before it goes
  EXPECT_TRUE(shown("DEMO.DTA holds 22 responses."));
  EXPECT_TRUE(shown("3 of them are kept one by one in DEMO.RSP, each by its number."));
  EXPECT_TRUE(shown("19 were entered before responses were kept: number 0 types one in."));
  bool whole = false;
  for (const auto& s : console::headless::snapshots())
    if (tallix_test::text_at(s, 2, 2, " Response 2, to be deleted ", kHigh) &&
        tallix_test::text_at(s, 42, 3, "2 Production") &&
        tallix_test::text_at(s, 42, 5, "marked 1 3 5") &&
        tallix_test::text_at(s, 42, 6, "choice=rank 2=1 3=2") &&
        tallix_test::text_at(s, 42, 7, "no answer") &&
        tallix_test::text_at(s, 42, 8, "4 Very dissatisfied") &&
        tallix_test::text_at(s, 2, 24, "Delete this response? (Y/N)"))
      whole = true;
  EXPECT_TRUE(whole) << "response 2 not shown whole before its deletion";
  EXPECT_TRUE(shown("Response 2 deleted: DEMO.DTA holds 21 responses"));
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), plus(base(), without(added, 1))));
  auto l = live(dir.read("DEMO.RSP"));
  EXPECT_EQ(l.size(), 2u);
  EXPECT_EQ(l.count(2), 0u);
  auto ls = lines(dir.read("DEMO.RSP"));
  EXPECT_EQ(ls.back(), "-2," + std::to_string(tallix_test::file_crc("DEMO.DTA")));
}

TEST(Delete, TheScreenThatAsks) {
  Demo dir({base()[0]});
  ASSERT_EQ(run_main(23, "demo\r"), -1);
  const auto& s = last_wait();
  EXPECT_TEXT(s, 1, 1, " DEMO ", kHigh);
  EXPECT_TEXT(s, 65, 1, "In the file: 20 ", kHigh);
  EXPECT_TEXT(s, 5, 3, " Delete Response ", kHigh);
  EXPECT_ROW(s, 5, "    DEMO.DTA holds 20 responses.");
  EXPECT_ROW(s, 6, "    1 of them is kept one by one in DEMO.RSP, each by its number.");
  EXPECT_ROW(s, 7, "    19 were entered before responses were kept: number 0 types one in.");
  EXPECT_TEXT(s, 5, 10, "Number of the response to delete (nothing: leave): ", 0x70);
  EXPECT_TEXT(s, 57, 10, "      ", 0x5E);
  EXPECT_EQ(s.cursor_col(), 57);
  EXPECT_EQ(s.cursor_row(), 10);
}

TEST(Delete, NumberNotThereOrNotConfirmed) {
  std::vector<Resp> added = {base()[0], base()[1]};
  Demo dir(added);
  std::string dta = dir.read("DEMO.DTA"), rsp = dir.read("DEMO.RSP");
  // 9 was never entered; 1 is shown and N keeps it
  ASSERT_EQ(run_main(23, "demo\r9\r \b1\rn\r"), 0);
  EXPECT_TRUE(shown("There is no response 9 in DEMO.RSP (never entered, or deleted)"));
  EXPECT_EQ(dir.read("DEMO.DTA"), dta);
  EXPECT_EQ(dir.read("DEMO.RSP"), rsp);
  // a response deleted once cannot be deleted again
  ASSERT_EQ(run_main(23, "demo\r1\ry1\r \r"), 0);
  EXPECT_TRUE(shown("There is no response 1 in DEMO.RSP (never entered, or deleted)"));
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), plus(base(), {added[1]})));
}

TEST(Delete, BaseResponseTypedIn) {
  Demo dir;  // no DEMO.RSP: all 19 are of the base
  std::string crc = std::to_string(tallix_test::file_crc("DEMO.DTA"));
  Resp r = base()[9];  // Production, a blank library question
  ASSERT_EQ(run_main(23, "demo\r0\r" + keys(demo(), r) + "y\r"), 0);
  EXPECT_TRUE(shown("None of them is kept one by one in DEMO.RSP."));
  EXPECT_TRUE(shown("The response typed in is deleted: DEMO.DTA holds 18 responses"));
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), without(base(), 9)));
  auto ls = lines(dir.read("DEMO.RSP"));
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0], "TALLIX RESPONSES,3,19," + crc);
  EXPECT_EQ(ls[1],
            "-0," + std::to_string(tallix_test::file_crc("DEMO.DTA")) + "," + rsptext(demo(), r));
  EXPECT_TRUE(live(dir.read("DEMO.RSP")).empty());
}

TEST(Delete, BaseResponseThatCannotHaveBeenEnteredIsRefused) {
  Demo dir;
  std::string dta = dir.read("DEMO.DTA");
  // Sales, with the creche marked: no one of Sales marked it
  Resp r = base()[0];
  r[2] = {{5, 1}};
  ASSERT_EQ(run_main(23, "demo\r0\r" + keys(demo(), r) +
                             "y"
                             " "
                             "\x1b"
                             "y"
                             "\r"),
            0);
  EXPECT_TRUE(shown("Not among the responses entered before:"));
  EXPECT_EQ(dir.read("DEMO.DTA"), dta);
  EXPECT_FALSE(dir.exists("DEMO.RSP"));
}

// A response kept in NAME.RSP is not one of the base: typed in as one, it is refused, though the
// totals alone would hold it.
TEST(Delete, ResponseKeptOneByOneIsNotOfTheBase) {
  Resp odd = base()[0];
  odd[2] = {{5, 1}};  // the only creche of Sales
  Demo dir({odd});
  std::string dta = dir.read("DEMO.DTA"), rsp = dir.read("DEMO.RSP");
  ASSERT_EQ(run_main(23, "demo\r0\r" + keys(demo(), odd) +
                             "y"
                             " "
                             "\x1b"
                             "y"
                             "\r"),
            0);
  EXPECT_TRUE(shown("Not among the responses entered before:"));
  EXPECT_EQ(dir.read("DEMO.DTA"), dta);
  EXPECT_EQ(dir.read("DEMO.RSP"), rsp);
  // by its number it goes
  ASSERT_EQ(run_main(23, "demo\r1\ry\r"), 0);
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), base()));
}

TEST(Delete, NumberZeroWhenEveryResponseIsKept) {
  Folder dir;
  Spec sp;
  sp.qs = {{'A', {"Yes", "No"}}};
  dir.write("T.PRO", protext(sp));
  ASSERT_EQ(run_main(21, "t\r1\ry\x1b"), 0);
  ASSERT_EQ(run_main(23, "t\r0\r \r"), 0);
  EXPECT_TRUE(shown("Every response is kept in T.RSP: give its number"));
  EXPECT_EQ(live(dir.read("T.RSP")).size(), 1u);
}

// The last response without a group goes, and with it the block of no group.
TEST(Delete, LastResponseWithoutAGroupTakesItsBlock) {
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  std::vector<Resp> rs = {base()[0], base()[16]};  // Sales, and one without a group
  std::string k = "demo\r";
  for (const Resp& r : rs) k += keys(demo(), r) + "y";
  ASSERT_EQ(run_main(21, k + "\x1b"), 0);
  ASSERT_EQ(numbers(dir.read("DEMO.DTA")).cells.size(), 4u * 30 + 6);
  ASSERT_EQ(run_main(23, "demo\r2\ry\r"), 0);
  Numbers n = numbers(dir.read("DEMO.DTA"));
  EXPECT_EQ(n, counts(demo(), {base()[0]}));
  EXPECT_EQ(n.cells.size(), 3u * 30 + 6);
}

}  // namespace

// A response of the base that cannot have been entered: the message names the answer no response
// of the base gave, with its question, its choice and its group, worded on the last two rows.
TEST(Delete, TheAnswerThatCannotBeIsNamed) {
  struct {
    const char* name;
    int q;  // the question changed in the first return of DEMO (Sales), and its values
    std::map<int, int> vals;
    const char* row24;
    const char* row25;
  } cases[] = {
      {"a choice marked by no one of the group",
       2,
       {{5, 1}},
       "Not among the responses entered before: in group 1, Sales, none marked choice",
       "5 (Creche) of question 3."},
      {"a rank the others who ranked the choice cannot leave",
       3,
       {{1, 4}, {2, 3}, {3, 2}, {4, 1}},
       "Not among the responses entered before: in group 1, Sales, the ranks given to",
       "choice 4 (Quieter rest rooms) of question 4 hold no rank 1."},
      {"a score above the choice's total",
       4,
       {{1, 4}, {2, 3}, {3, 2000}},
       "Not among the responses entered before: in group 1, Sales, the scores of",
       "choice 3 (Training) of question 5 total only 2."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Demo dir;
    std::string dta = dir.read("DEMO.DTA");
    Resp r = base()[0];
    r[(size_t)c.q] = c.vals;
    ASSERT_EQ(run_main(23, "demo\r0\r" + keys(demo(), r) + "y \x1by\r"), 0);
    bool seen = false;
    for (const console::Screen& s : console::headless::snapshots()) {
      if (tallix_test::row_trimmed(s, 24) == std::string(" ") + c.row24 &&
          tallix_test::row_trimmed(s, 25) == std::string(" ") + c.row25)
        seen = true;
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(dir.read("DEMO.DTA"), dta);
  }
}
