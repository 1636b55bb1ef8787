// The entry of one response on the headless console, against tables of keys: per type of
// question the entry the printed form asks for, every wrong entry refused with the bell and a
// message and nothing moving on, Up and PgUp back to an earlier question, the whole response
// shown before Y saves it; and what lies on disk afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TLXRESP.h"
#include "respond_test.h"

using namespace rst;
using console::headless::bells;
using tallix_test::ext;

namespace {

const std::string kUp = ext(72), kPgUp = ext(73);

// One question of each type: A of 4 choices, B of 5, C of 4, D of 3.
Spec fourtypes() {
  Spec sp;
  sp.qs = {{'A', {"North", "South", "East", "West"}},
           {'B', {"Tea", "Coffee", "Juice", "Water", "Milk"}},
           {'C', {"Price", "Quality", "Service", "Speed"}},
           {'D', {"Apples", "Pears", "Plums"}}};
  return sp;
}

struct EntryCase {
  const char* name;
  std::string keys;  // after the survey is chosen; the Y of the review included
  Resp saved;        // the response on disk; empty: none saved
  int bells;
  const char* message;  // shown on some screen ("" for none)
};

const std::vector<EntryCase>& cases() {
  static const std::vector<EntryCase> cs = {
      {"each type as the form asks",
       "2\r"
       "1 3\r"
       "2\r1\r\r\r"
       "5\r\r0\r"
       "y",
       {{{2, 1}}, {{1, 1}, {3, 1}}, {{1, 2}, {2, 1}}, {{1, 5}, {3, 0}}},
       0,
       ""},
      {"every question left blank",
       "\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {}, {}, {}},
       0,
       ""},
      {"A: no such choice",
       "7\r"
       " "
       "2\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{{2, 1}}, {}, {}, {}},
       1,
       "There is no choice 7: the choices are 1 to 4"},
      {"A: a choice 0",
       "0\r"
       " "
       "4\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{{4, 1}}, {}, {}, {}},
       1,
       "There is no choice 0: the choices are 1 to 4"},
      {"A: a letter is refused as it is typed",
       "x3\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{{3, 1}}, {}, {}, {}},
       1,
       "Only the digits of a choice number"},
      {"B: a choice given twice",
       "\r"
       "1 1\r"
       " "
       "1 2\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {{1, 1}, {2, 1}}, {}, {}},
       1,
       "Choice 1 is given twice"},
      {"B: no such choice",
       "\r"
       "6\r"
       " "
       "5\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {{5, 1}}, {}, {}},
       1,
       "There is no choice 6: the choices are 1 to 5"},
      {"B: a run and commas",
       "\r"
       "2-4,1\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {}, {}},
       0,
       ""},
      {"B: a malformed run",
       "\r"
       "4-2\r"
       " "
       "2-4\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {{2, 1}, {3, 1}, {4, 1}}, {}, {}},
       1,
       "Type the numbers of the choices marked (1 to 5), such as 1 3 4"},
      {"C: a rank given twice",
       "\r"
       "\r"
       "1\r1\r"
       " "
       "2\r\r\r"
       "\r\r\r"
       "y",
       {{}, {}, {{1, 1}, {2, 2}}, {}},
       1,
       "Rank 1 is already given to choice 1"},
      {"C: a rank too high",
       "\r"
       "\r"
       "5\r"
       " "
       "1\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {}, {{1, 1}}, {}},
       1,
       "There are 4 choices: a rank is 1 to 4"},
      // rank 2 left out: refused at the last choice; Up to choice 3 puts it right
      {"C: a gap in the ranks",
       "\r"
       "\r"
       "1\r\r3\r\r"
       " " +
           kUp +
           "2\r\r"
           "\r\r\r"
           "y",
       {{}, {}, {{1, 1}, {3, 2}}, {}},
       1,
       "Ranks run 1, 2, 3 ... with none left out: rank 2 is missing"},
      {"D: a score past 9999",
       "\r"
       "\r"
       "\r\r\r\r"
       "10000\r"
       " "
       "9999\r\r\r"
       "y",
       {{}, {}, {}, {{1, 9999}}},
       1,
       "A score is at most 9999"},
      {"D: a point is refused as it is typed",
       "\r"
       "\r"
       "\r\r\r\r"
       "\r1.5\r\r"
       "y",
       {{}, {}, {}, {{2, 15}}},
       1,
       "Only digits"},
      // Up from the first choice of C to B, and again to A, whose 2 is typed over with 3
      {"Up back to earlier questions",
       "2\r"
       "1\r" +
           kUp + kUp +
           "3\r"
           "\r"
           "\r\r\r\r"
           "\r\r\r"
           "y",
       {{{3, 1}}, {{1, 1}}, {}, {}},
       0,
       ""},
      // PgUp from the second choice of C keeps its first rank; Enter on the way forward keeps it
      {"PgUp from inside a question",
       "\r"
       "\r"
       "1\r" +
           kPgUp +
           "\r"
           "\r2\r\r\r"
           "\r\r\r"
           "y",
       {{}, {}, {{1, 1}, {2, 2}}, {}},
       0,
       ""},
      {"Up on the first question",
       kUp + " "
             "1\r"
             "\r"
             "\r\r\r\r"
             "\r\r\r"
             "y",
       {{{1, 1}}, {}, {}, {}},
       1,
       "This is the first question of the response"},
      // N at the review goes back to the last question, where the score is changed
      {"N at the review",
       "\r"
       "\r"
       "\r\r\r\r"
       "4\r\r\r"
       "n"
       "\b7\r\r\r"
       "y",
       {{}, {}, {}, {{1, 7}}},
       0,
       ""},
      {"keys other than Y and N at the review ring",
       "1\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "x"
       "y",
       {{{1, 1}}, {}, {}, {}},
       1,
       ""},
      // Esc with something entered asks first: N goes on, Y leaves with nothing saved
      {"Esc asks before the response is lost",
       "2\r"
       "\x1b"
       "n"
       "\r"
       "\x1b"
       "y",
       {},
       0,
       "Leave without saving response 1? The 0 in T.DTA are kept. (Y/N)"},
      // something typed in the first field, not yet taken with Enter, counts as well
      {"Esc asks before a field's text is lost",
       "3"
       "\x1b"
       "n"
       "\b1\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{{1, 1}}, {}, {}, {}},
       0,
       "Leave without saving response 1?"},
  };
  return cs;
}

TEST(Entry, PerTypeAgainstTablesOfKeys) {
  Spec sp = fourtypes();
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    Folder dir;
    dir.write("T.PRO", protext(sp));
    // the survey chosen, the response, then Esc at the start of the next one
    int st = run_main(21, "t\r" + c.keys + "\x1b");
    EXPECT_EQ(st, 0);
    EXPECT_EQ(bells(), c.bells);
    if (c.message[0]) {
      EXPECT_TRUE(shown(c.message)) << c.message;
    }
    std::vector<Resp> saved;
    if (!c.saved.empty()) saved.push_back(c.saved);
    EXPECT_EQ(numbers(dir.read("T.DTA")), counts(sp, saved));
    std::map<long, std::string> want;
    if (!saved.empty()) want[1] = rsptext(sp, c.saved);
    EXPECT_EQ(live(dir.read("T.RSP")), want);
  }
}

// The keys made by the fixture type in every one of DEMO's returns: the program's entry and the
// tally worked out here agree on all nineteen, groups and pair included.
TEST(Entry, DemoReturnsTypedIn) {
  Spec sp = demo();
  Folder dir;
  dir.write("DEMO.PRO", protext(sp));
  std::string k = "demo\r";
  for (const Resp& r : demo_returns()) k += keys(sp, r) + "y";
  ASSERT_EQ(run_main(21, k + "\x1b"), 0);
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(sp, demo_returns()));
  EXPECT_EQ(live(dir.read("DEMO.RSP")).size(), 19u);
}

// A blank demographic question puts the response with those without a group: the extra block
// appears with the first such response, first in the file.
TEST(Entry, NoGroupBlockAppearsWithTheFirstBlankGroup) {
  Spec sp = demo();
  Folder dir;
  dir.write("DEMO.PRO", protext(sp));
  std::vector<Resp> rs = demo_returns();
  Resp grouped = rs[0], nogroup = rs[16];
  std::string k = "demo\r" + keys(sp, grouped) + "y";
  ASSERT_EQ(run_main(21, k + "\x1b"), 0);
  Numbers one = numbers(dir.read("DEMO.DTA"));
  EXPECT_EQ(one.head[2], 0);
  EXPECT_EQ(one.cells.size(), 3u * (1 + 6 + 23) + 6);
  ASSERT_EQ(run_main(22, "demo\r\r" + keys(sp, nogroup) + "y\x1b"), 0);
  EXPECT_TRUE(shown("Group marked (nothing: a response without a group):"));
  Numbers two = numbers(dir.read("DEMO.DTA"));
  EXPECT_EQ(two, counts(sp, {grouped, nogroup}));
  EXPECT_EQ(two.head[2], 1);
  EXPECT_EQ(two.cells.size(), 4u * (1 + 6 + 23) + 6);
  EXPECT_EQ(two.cells[0], (std::pair<long, long>{1, 0}));  // the block of no group, first
}

}  // namespace
