// Moving through the fields of a survey being made: Up, PgUp, the groups changed afterwards;
// Esc part-way, with and without keeping the questions made so far.
#include <gtest/gtest.h>

#include <string>

#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using mkt::shown;
using tallix_test::ext;

// The hand-off text with command code 1, which starts a new survey, so each key string below opens
// with the survey's name.
const char kDef[] = "\"current\",1,0";
// 72 and 73 are the PC scan codes of Up and PgUp, keys that have no character of their own.
const std::string kUp = ext(72), kPgUp = ext(73);
// The keys of a whole question: type, text, Enter at the summary (which then takes the text),
// Enter at the empty note, the number of choices, then each title. Every field ends with its own
// Enter, so one Enter too few or too many shifts all the keys after it.
const std::string q1 = "A\rFirst\r\r\r2\ra\rb\r";
const std::string q2 = "A\rSecond\r\r\r1\rc\r";
// What q1 must become in the profile: "A,2" is the type and the number of choices, then come text,
// summary, the empty note and the two titles. It has to change together with q1.
const std::string q1pro = "A,2\r\nFirst\r\nFirst\r\n\r\na\r\nb\r\n";
const std::string q2pro = "A,1\r\nSecond\r\nSecond\r\n\r\nc\r\n";

// One row of the key table. With an empty `pro` only the absence of W.PRO is checked and the exit
// status is left open, so such a row may end with the program still waiting for a key.
struct Walk {
  const char* name;
  std::string keys;
  std::string pro;   // NAME.PRO afterwards, "" for none
  const char* said;  // a question asked on row 24, or nullptr
};

// In the first row "First" is entered, Up goes back to it, two Backspaces leave "Fir" and "ST"
// makes "FirST"; the summary, not typed, follows the new text. A profile's first line holds the
// number of questions, the groups (1 when there are none) and the title, so two questions plus the
// demographic one of two groups give "3,2,T". A key after \x1b that is a hexadecimal digit (0-9,
// a-f) would be read as part of the escape: split the literal there.
const Walk kWalks[] = {
    {"Up to the text, which Backspace edits",
     "W\rT\r\rA\rFirst\r" + kUp + "\b\bST\r\r\r1\rx\r\r\ry ",
     "1,1,T\r\nA,1\r\nFirST\r\nFirST\r\n\r\nx\r\npair,0,0\r\n", nullptr},
    {"the summary keeps what was typed on the way back",
     "W\rT\r\rA\rQ\rSum\r" + kUp + kUp + "\r\r\r1\rx\r\r\ry ",
     "1,1,T\r\nA,1\r\nQ\r\nSum\r\n\r\nx\r\npair,0,0\r\n", nullptr},
    {"a summary typed and not yet entered is kept on the way back",
     "W\rT\r\rA\rQ\rSum" + kUp + "\r\r\r1\rx\r\r\ry ",
     "1,1,T\r\nA,1\r\nQ\r\nSum\r\n\r\nx\r\npair,0,0\r\n", nullptr},
    {"a choice title typed and not yet entered is kept on PgUp",
     "W\rT\r\rA\rQ\r\r\r1\rx" + kPgUp + "\r\r\r\r\r\r\ry ",
     "1,1,T\r\nA,1\r\nQ\r\nQ\r\n\r\nx\r\npair,0,0\r\n", nullptr},
    {"a title typed and not yet entered is kept on Up",
     "W\rTi" + kUp + "\r" + kUp + "\r\rA\rQ\r\r\r1\rx\r\r\ry ",
     "1,1,Ti\r\nA,1\r\nQ\r\nQ\r\n\r\nx\r\npair,0,0\r\n", nullptr},
    {"PgUp to the type, changed", "W\rT\r\rA\rQ\r\r\r2\ra\r" + kPgUp + "B\r\r\r\r\r\rb\r\ry ",
     "1,1,T\r\nB,2\r\nQ\r\nQ\r\n\r\na\r\nb\r\npair,0,0\r\n", nullptr},
    {"Up from a type to the question before", "W\rT\r\r" + q1 + kUp + "B\r\r", "",
     nullptr},  // ends waiting: only checks nothing was written
    {"fewer choices drop the titles past them",
     "W\rT\r\rA\rQ\r\r\r3\ra\rb\r" + kUp + kUp + kUp + "2\r\r\r\ry ",
     "1,1,T\r\nA,2\r\nQ\r\nQ\r\n\r\na\r\nb\r\npair,0,0\r\n", nullptr},
    {"groups given afterwards make question 1 the demographic question",
     "W\rT\r\r" + q1 + q2 + kPgUp + kPgUp + kPgUp +
         "2\rWhere\r\r\rN\rS\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\r\ry ",
     "3,2,T\r\nA,2\r\nWhere\r\nWhere\r\n\r\nN\r\nS\r\n" + q1pro + q2pro + "pair,0,0\r\n", nullptr},
    {"groups taken away drop the demographic question after a Y",
     "W\rT\r2\rWhere\r\r\rN\rS\r" + q1 + kPgUp + kPgUp + kPgUp + "0\ry\r\r\r\r\r\r\r\r\ry ",
     "1,1,T\r\n" + q1pro + "pair,0,0\r\n", " DROP THE DEMOGRAPHIC QUESTION 1? (Y/N) "},
    {"Esc, then going on with the text typed", "W\rT\r\rA\rFir\x1bnst\r\r\r2\ra\rb\r\ry ",
     "1,1,T\r\n" + q1pro + "pair,0,0\r\n", " STOP MAKING THIS SURVEY? (Y/N) "},
    {"Esc part-way, keeping the questions made", "W\rT\r\r" + q1 + q2 + "B\rThird\r\x1byy\ry ",
     "2,1,T\r\n" + q1pro + q2pro + "pair,0,0\r\n", " KEEP THE 2 QUESTIONS MADE SO FAR? (Y/N) "},
    {"Esc part-way, keeping the one question made", "W\rT\r\r" + q1 + "B\rThird\r\x1byyy ",
     "1,1,T\r\n" + q1pro + "pair,0,0\r\n", " KEEP THE QUESTION MADE SO FAR? (Y/N) "},
    {"Esc part-way, keeping, with the pair", "W\rT\r\r" + q1 + q2 + "B\rThird\r\x1byy1\r2\ry ",
     "2,1,T\r\n" + q1pro + q2pro + "pair,1,2\r\n", " KEEP THE 2 QUESTIONS MADE SO FAR? (Y/N) "},
    {"Esc part-way, not keeping", "W\rT\r\r" + q1 + q2 + "B\rThird\r\x1byn", "",
     " KEEP THE 2 QUESTIONS MADE SO FAR? (Y/N) "},
    {"Esc before any question is made", "W\rTitle\x1by", "", " STOP MAKING THIS SURVEY? (Y/N) "},
    {"Esc in the survey list", "W\x1b", "", nullptr},
    {"N at the confirmation, then leaving", "W\rT\r\r" + q1 + "\rny ", "",
     " LEAVE WITHOUT WRITING IT? (Y/N) "},
    {"N at the confirmation, then back to the questions", "W\rT\r\r" + q1 + "\rnn" + q2 + "\r\ry ",
     "2,1,T\r\n" + q1pro + q2pro + "pair,0,0\r\n", nullptr},
    {"Esc at the pair, going on", "W\rT\r\r" + q1 + q2 + "\r\x1bn\ry ",
     "2,1,T\r\n" + q1pro + q2pro + "pair,0,0\r\n", " STOP MAKING THIS SURVEY? (Y/N) "},
    {"Up from the pair back to the questions",
     "W\rT\r\r" + q1 + q2 + "\r" + kUp + "B\rThird\r\r\r1\rz\r\r\ry ",
     "3,1,T\r\n" + q1pro + q2pro + "B,1\r\nThird\r\nThird\r\n\r\nz\r\npair,0,0\r\n", nullptr},
};

// A type emptied and refused at Enter stays empty after the message, as it was, ready to be put
// right: the type kept before does not come back into the field.
TEST(Walk, AnEmptyFieldRefusedStaysEmpty) {
  tallix_test::TempFolder dir;
  // PgUp leaves the summary for the type, Backspace empties it and Enter is refused. The "x" only
  // answers the message; the B after it goes into the empty field.
  EXPECT_EQ(mkt::runmake(kDef, "W\rT\r\rA\rQ\r" + kPgUp +
                                   "\b\r"
                                   "x"
                                   "B\r\r\r\r1\ry\r\ry "),
            0);
  EXPECT_EQ(dir.read("W.PRO"), "1,1,T\r\nB,1\r\nQ\r\nQ\r\n\r\ny\r\npair,0,0\r\n");
  // The first screen with the message is looked for, and the one after it shows the field once the
  // message is answered. The assertion on i + 1 also fails when the message never came.
  const auto& snaps = hl::snapshots();
  const std::string msg = "Type A, B, C or D. Press a key";
  std::size_t i = 0;
  while (i < snaps.size() && !tallix_test::text_at(snaps[i], 2, 24, msg)) ++i;
  ASSERT_LT(i + 1, snaps.size());
  // An "A" in this cell would mean that the type entered earlier had come back.
  EXPECT_TEXT(snaps[i + 1], 36, 4, " ", 0x5E);
}

TEST(Walk, KeyTables) {
  for (const Walk& c : kWalks) {
    // Each row needs a folder of its own: a W.PRO left by the row before would bring up the
    // question about writing over it, which would swallow keys.
    tallix_test::TempFolder dir;
    int st = mkt::runmake(kDef, c.keys);
    if (!c.pro.empty()) {
      EXPECT_EQ(st, 0) << c.name;
      EXPECT_EQ(dir.read("W.PRO"), c.pro) << c.name;
    } else {
      EXPECT_FALSE(dir.exists("W.PRO")) << c.name;
    }
    if (c.said) {
      EXPECT_TRUE(mkt::anywhere(c.said)) << c.name;
    }
    // At most tallix.def and W.PRO may be there, whether the survey was written or given up.
    EXPECT_LE(mkt::disk(dir.path().string()).size(), 2u) << c.name << ": no work file";
    // Keys left over after a normal end mean that the program stopped earlier than the row
    // intends. A status of -1 means that it ran out of keys, so there is nothing to count.
    if (st == 0) {
      EXPECT_EQ(hl::keys_left(), 0) << c.name;
    }
  }
}

}  // namespace
