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
      // a limit is kept as it is typed; the key after the message answers it, nothing else
      {"A: no such choice, refused as it is typed",
       "7"
       " "
       "2\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{{2, 1}}, {}, {}, {}},
       1,
       "There is no choice 7: the choices are 1 to 4"},
      // the field stays as it was: what was typed goes on, and Backspace puts it right
      {"A: a choice 0",
       "0\r"
       " "
       "\b4\r"
       "\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{{4, 1}}, {}, {}, {}},
       1,
       "There is no choice 0: the choices are 1 to 4"},
      // Enter after the refusal only answers it: the question is not saved blank
      {"A: a letter is refused as it is typed",
       "x\r"
       "3\r"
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
       "\b2\r"
       "\r\r\r\r"
       "\r\r\r"
       "y",
       {{}, {{1, 1}, {2, 1}}, {}, {}},
       1,
       "Choice 1 is given twice"},
      {"B: no such choice, refused as it is typed",
       "\r"
       "6"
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
       "\b\b\b2-4\r"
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
       "\b2\r\r\r"
       "\r\r\r"
       "y",
       {{}, {}, {{1, 1}, {2, 2}}, {}},
       1,
       "Rank 1 is already given to choice 1"},
      {"C: a rank too high, refused as it is typed",
       "\r"
       "\r"
       "5"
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
      {"D: a score past 9999, refused as it is typed",
       "\r"
       "\r"
       "\r\r\r\r"
       "10000"
       " "
       "\b\b\b\b9999\r\r\r"
       "y",
       {{}, {}, {}, {{1, 9999}}},
       1,
       "A score is at most 9999"},
      {"D: a point is refused as it is typed",
       "\r"
       "\r"
       "\r\r\r\r"
       "\r1.x5\r\r"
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

// Going back keeps what was typed and not yet entered, for every type: the question before is
// left with Enter, and the field of question 2 shows the text again, Enter takes it.
TEST(Entry, GoingBackKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    Q second;
    std::string typed;  // at question 2, then the key back
    std::string rest;   // at question 2 when it comes again
    Ans kept;
  } cases[] = {
      {"A, Up", {'A', {"N", "S", "E", "W"}}, "3" + kUp, "\r", {{3, 1}}},
      {"A, PgUp", {'A', {"N", "S", "E", "W"}}, "3" + kPgUp, "\r", {{3, 1}}},
      {"B, Up", {'B', {"T", "C", "J", "W", "M"}}, "2 4" + kUp, "\r", {{2, 1}, {4, 1}}},
      {"B, PgUp", {'B', {"T", "C", "J", "W", "M"}}, "1-3" + kPgUp, "\r", {{1, 1}, {2, 1}, {3, 1}}},
      {"C, Up from its first choice",
       {'C', {"P", "Q", "S"}},
       "2" + kUp,
       "\r1\r\r",
       {{1, 2}, {2, 1}}},
      {"C, PgUp from its second choice",
       {'C', {"P", "Q", "S"}},
       "1\r2" + kPgUp,
       "\r\r\r",
       {{1, 1}, {2, 2}}},
      {"D, Up", {'D', {"A", "P", "L"}}, "12" + kUp, "\r\r\r", {{1, 12}}},
      {"D, PgUp", {'D', {"A", "P", "L"}}, "\r7" + kPgUp, "\r\r\r", {{2, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spec sp;
    sp.qs = {{'A', {"Yes", "No"}}, c.second};
    Folder dir;
    dir.write("T.PRO", protext(sp));
    ASSERT_EQ(run_main(21, "t\r"
                           "1\r" +
                               c.typed + "\r" + c.rest + "y\x1b"),
              0);
    EXPECT_EQ(bells(), 0);
    Resp r = {{{1, 1}}, c.kept};
    EXPECT_EQ(live(dir.read("T.RSP")), (std::map<long, std::string>{{1, rsptext(sp, r)}}));
    EXPECT_EQ(numbers(dir.read("T.DTA")), counts(sp, {r}));
  }
}

// The screen of a type A question of 4 choices while a 5 is refused: the message on the last row
// with the bell, the field empty; the next key takes the message away and does nothing else, the
// one after it goes into the field.
TEST(Entry, AfterAMessageTheNextKeyOnlyAnswersIt) {
  Spec sp = fourtypes();
  Folder dir;
  dir.write("T.PRO", protext(sp));
  ASSERT_EQ(run_main(21, "t\r"
                         "5"
                         "3"
                         "2\r"
                         "\r"
                         "\r\r\r\r"
                         "\r\r\r"
                         "y\x1b"),
            0);
  EXPECT_EQ(bells(), 1);
  const auto& snaps = console::headless::snapshots();
  const char* msg = "There is no choice 5: the choices are 1 to 4";
  std::size_t i = 0;
  while (i < snaps.size() && !tallix_test::text_at(snaps[i], 2, 25, msg, 0x70)) ++i;
  ASSERT_LT(i + 2, snaps.size()) << "the message is shown";
  // the field of "Choice marked (nothing: no answer):" is at column 38 of row 24
  EXPECT_TEXT(snaps[i], 38, 24, "  ", 0x5E);
  EXPECT_ROW(snaps[i + 1], 25, "");
  EXPECT_TEXT(snaps[i + 1], 38, 24, "  ", 0x5E);
  EXPECT_TEXT(snaps[i + 2], 38, 24, "2 ", 0x5E);
  Resp r = {{{2, 1}}, {}, {}, {}};
  EXPECT_EQ(live(dir.read("T.RSP")), (std::map<long, std::string>{{1, rsptext(sp, r)}}));
}

// A limit is kept as it is typed: the key that would pass it rings, the field keeps what it held
// and its column stays in place, and the last row says what is allowed, before any Enter.
TEST(Entry, ALimitIsKeptAsItIsTyped) {
  struct Case {
    const char* name;
    std::string keys;  // after the survey is chosen, up to the key that would pass the limit
    int col, row;      // the field
    std::string field;
    const char* said;
  } cases[] = {
      // D, choice 1 of 3 in one column: its number at 2, the score at 5 to 9, the title at 11
      {"a fifth digit of a score",
       "\r\r\r\r\r\r"
       "1000"
       "0",
       5, 8, "1000 ", "A score is at most 9999"},
      {"a score of 9999 and one more",
       "\r\r\r\r\r\r"
       "9999"
       "9",
       5, 8, "9999 ", "A score is at most 9999"},
      // C, choice 1 of 4: the rank at 5 and 6
      {"a rank past the choices",
       "\r\r"
       "5",
       5, 8, "  ", "There are 4 choices: a rank is 1 to 4"},
      // B of 5 choices: the field at 18 of row 24
      {"a choice past the last in a list",
       "\r"
       "2 4 6",
       18, 24, "2 4 ", "There is no choice 6: the choices are 1 to 5"},
      {"a choice of two digits past the last",
       "\r"
       "1"
       "2",
       18, 24, "1 ", "There is no choice 12: the choices are 1 to 5"},
  };
  Spec sp = fourtypes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    dir.write("T.PRO", protext(sp));
    EXPECT_EQ(run_main(21, "t\r" + c.keys), -1);
    EXPECT_EQ(bells(), 1);
    const console::Screen& s = last_wait();
    EXPECT_TEXT(s, 2, 25, c.said, 0x70);
    EXPECT_TEXT(s, c.col, c.row, c.field, 0x5E);
    if (c.row == 8) {
      EXPECT_TEXT(s, 2, 8, " 1 ", 0x70);
      EXPECT_EQ(s.at(c.col + (int)c.field.size(), 8).attr, 0x70) << "the entry's column as it was";
    }
  }
}

// A character the survey files cannot hold, typed at entry (a circled 1, which has no plain form):
// the bell and the message on the last row.
TEST(Entry, ACharacterTheCodePageLacksIsRefusedWithAMessage) {
  Spec sp = fourtypes();
  Folder dir;
  dir.write("T.PRO", protext(sp));
  EXPECT_EQ(run_main(21, "t\r" + tallix_test::wide("\u2460")), -1);
  EXPECT_EQ(bells(), 1);
  EXPECT_TEXT(last_wait(), 2, 25, "A survey file cannot hold that character (U+2460)", 0x70);
}

}  // namespace
