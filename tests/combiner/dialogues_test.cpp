// The file selection dialogues on the headless console: screens, entries and their messages.
#include <gtest/gtest.h>

#include <string>

#include "TLXADD.h"
#include "combiner_test.h"
#include "conio.h"

using namespace cbt;
using console::headless::bells;
using console::headless::snapshots;
using tallix_test::ext;
using tallix_test::row_text;
using tallix_test::row_trimmed;

static const char kTitle[] =
    "                              TALLIX for WINDOWS                                ";

// Runs a dialogue from the combiner's light grey screen; gives its result.
static std::string ask(const std::function<char*()>& dlg, const std::string& keys, int* status) {
  // This text remains when the dialogue ends the program or still waits for a key, since the
  // assignment in the lambda is then not reached.
  std::string got = "(none)";
  *status = run(
      [&] {
        // Black on light grey is attribute 0x70, which the screen checks below expect around the
        // coloured parts.
        textcolor(0);
        textbackground(7);
        clrscr();
        got = dlg();
      },
      keys);
  return got;
}

// Just one character goes, even when a second blank follows, and an empty string must stay empty.
TEST(Frontclip, DropsTheFirstCharacter) {
  char a[8] = "  x", b[8] = "", c[8] = "A";
  EXPECT_STREQ(frontclip(a), " x");
  EXPECT_STREQ(frontclip(b), "");
  EXPECT_STREQ(frontclip(c), "");
}

TEST(Upcase, LettersOnly) {
  // The brace is the character right after 'z', so a range check one too wide would change it. The
  // array is writable because upcase works in place.
  char t[20] = "c:\\data\\x-1.pro{";
  upcase(t);
  EXPECT_STREQ(t, "C:\\DATA\\X-1.PRO{");
}

// No keys are given: topbar must return without waiting for one, and leave 0x70 set for the text
// that follows its yellow on blue (0x1E).
TEST(Topbar, TitleLineYellowOnBlue) {
  run([] { topbar(); }, "");
  const auto& s = console::headless::screen();
  EXPECT_TEXT(s, 1, 1, kTitle, 0x1E);
  EXPECT_EQ(s.attribute(), 0x70);
}

// A lone letter gets a colon and no backslash, so it means the drive's current directory. Anything
// longer than a drive gets a closing backslash unless it has one. The result is a prefix that a
// file name can follow directly.
TEST(Getdrv, Entries) {
  struct {
    std::string keys, prefix;
  } cases[] = {
      {"a\r", "A:"},
      {"c:\\data\r", "C:\\DATA\\"},
      {"C:\\DATA\\\r", "C:\\DATA\\"},
      {"  d:\r", "D:"},
      {"\r", ""},
      {"   \r", ""},  // blanks alone: the current drive and directory
      {"d:x\r", "D:X\\"},
      {"d:\\\r", "D:\\"},
      {std::string(31, 'p') + "\r", std::string(30, 'P') + "\\"},  // 30 typed, the 31st rings
  };
  for (auto& c : cases) {
    int st;
    // The call fills st, so the status can only be checked in a statement after it.
    EXPECT_EQ(ask(getdrv, c.keys, &st), c.prefix) << c.keys;
    EXPECT_EQ(st, -2);
  }
}

TEST(Getdrv, Screen) {
  int st;
  ask(getdrv, "ab\r", &st);
  // The last snapshot is taken at the wait for Enter, when both letters are already in the field.
  const auto& s = snapshots().back();
  EXPECT_TEXT(s, 1, 1, kTitle, 0x1E);
  EXPECT_CELL(s, 3, 5, "╔", 0x71);
  EXPECT_CELL(s, 79, 5, "╗", 0x71);
  EXPECT_CELL(s, 3, 15, "╚", 0x71);
  EXPECT_CELL(s, 79, 15, "╝", 0x71);
  EXPECT_TEXT(s, 10, 7, "Please enter the Drive letter or complete Directory/Path for", 0x70);
  EXPECT_TEXT(s, 10, 8, "the files that hold the profile file (.PRO) and data files (.DTA)", 0x70);
  EXPECT_TEXT(s, 10, 9, "that you wish to combine", 0x70);
  EXPECT_TEXT(s, 10, 11, "Press ENTER for current Drive/Directory", 0x70);
  // The field has 30 places between its brackets. The opening one is in column 9, so "ab" fills 10
  // and 11 and the cursor waits in 12.
  EXPECT_TEXT(s, 9, 13, "[ab" + std::string(28, ' ') + "]", 0x5E);
  EXPECT_EQ(s.cursor_col(), 12);
  EXPECT_EQ(s.cursor_row(), 13);
  EXPECT_EQ(console::headless::screen().attribute(), 0x70);
}

TEST(Getdrv, EscEndsTheProgram) {
  int st;
  ask(getdrv, "c:\x1b", &st);
  // Status 0 means the program ended inside the dialogue; a dialogue that returns gives -2.
  EXPECT_EQ(st, 0);
  EXPECT_EQ(row_trimmed(console::headless::screen(), 13), "");
  EXPECT_EQ(console::headless::screen().at(1, 1).attr, 0x07);
}

static const char kExt[] = "Incorrect extension. Press a key to try again";
static const char kLong[] = "File name too long. Press a key to try again";

// Entries of the profile and the data-file dialogue: accepted names, or the message of a refusal
// (the keys then type "ok" so that the dialogue ends).
TEST(Getpronme, Entries) {
  // An empty msg marks an accepted entry, whose result is name; otherwise name is unused and the
  // retry must give OK.PRO. The field holds 12 characters, the length of a full 8.3 name.
  struct {
    std::string keys, name, msg;
  } cases[] = {
      {"demo\r", "DEMO.PRO", ""},
      {"demo.pro\r", "DEMO.PRO", ""},
      {"  demo\r", "DEMO.PRO", ""},
      {"demo.prox\r", "DEMO.PROX", ""},  // holds ".PRO"
      {"ABCDEFGH.PRO\r", "ABCDEFGH.PRO", ""},
      {"ABCDEFGH.PROX\r", "ABCDEFGH.PRO", ""},  // the thirteenth character rings and is dropped
      {"demo.txt\r", "", kExt},
      {"abcdefghi\r", "", kLong},
      {"demo.dta\r", "", kExt},
  };
  for (auto& c : cases) {
    int st;
    // The "k" answers the message's key wait and "ok" is the second attempt. After an accepted
    // entry these keys are simply left unread.
    std::string got = ask(getpronme, c.keys + "k" + "ok\r", &st);
    EXPECT_EQ(st, -2) << c.keys;
    if (c.msg.empty()) {
      EXPECT_EQ(got, c.name) << c.keys;
    } else {
      EXPECT_EQ(got, "OK.PRO") << c.keys;
      // Snapshot i is the screen before key i is read, counted from 0. "demo.txt" and Enter are 9
      // keys, so snapshot 9 is the wait at the message, 10 the wait for the "o" and 11 the one
      // with "o" in the field.
      const auto& at_msg = snapshots()[c.keys.size()];
      EXPECT_TEXT(at_msg, 8, 14, c.msg, 0x70);
      EXPECT_TRUE(at_msg.cursor_shape().hidden());
      // the message stays while the name is typed again, the cursor hidden
      const auto& again = snapshots()[c.keys.size() + 2];
      EXPECT_TEXT(again, 8, 14, c.msg, 0x70);
      EXPECT_TEXT(again, 8, 12, "[o           ]", 0x5E);
      EXPECT_TRUE(again.cursor_shape().hidden());
    }
    // More than 13 keys means over 12 characters before Enter, so the surplus one rings:
    // ABCDEFGH.PROX has 14 keys, ABCDEFGH.PRO 13. A refusal rings once as well, and no case here
    // does both.
    EXPECT_EQ(bells(), c.keys.size() > 13 || !c.msg.empty() ? 1 : 0) << c.keys;
    // the dialogue returns on a cleared screen
    EXPECT_EQ(row_trimmed(console::headless::screen(), 1), "") << c.keys;
  }
}

TEST(Getpronme, Screen) {
  int st;
  ask(getpronme, "x\r", &st);
  // The first snapshot shows the dialogue before any key, with its field still empty.
  const auto& s = snapshots().front();
  EXPECT_TEXT(s, 1, 1, kTitle, 0x1E);
  EXPECT_CELL(s, 3, 5, "╔", 0x71);
  EXPECT_CELL(s, 78, 15, "╝", 0x71);
  EXPECT_TEXT(s, 8, 7, "Please enter the name of the ", 0x70);
  // The text before it starts in column 8 and is 29 characters long, so the coloured word starts
  // in 37 and, with 7 letters, the rest in 44.
  EXPECT_TEXT(s, 37, 7, "PROFILE", 0x1E);
  EXPECT_TEXT(s, 44, 7, " file which was used to create", 0x70);
  EXPECT_TEXT(s, 8, 8, "EACH of the two data files that are to be combined", 0x70);
  EXPECT_TEXT(s, 8, 9, "It will have the extension <.PRO>.", 0x70);
  EXPECT_TEXT(s, 8, 10, "(or press ENTER alone to exit)", 0x70);
  EXPECT_TEXT(s, 8, 12, "[            ]", 0x5E);
  EXPECT_EQ(s.cursor_col(), 9);
  EXPECT_EQ(s.cursor_row(), 12);
}

// Blanks are dropped before the empty test here, so both entries end the program; in getinfil
// blanks alone go on as a name.
TEST(Getpronme, EmptyOrBlanksAloneEnd) {
  for (std::string keys : {"\r", "   \r"}) {
    int st;
    ask(getpronme, keys, &st);
    EXPECT_EQ(st, 0) << keys.size();
    const auto& s = console::headless::screen();
    EXPECT_EQ(row_trimmed(s, 1), "");
    EXPECT_EQ(s.at(40, 12).attr, 0x07);
    EXPECT_FALSE(s.cursor_shape().hidden());
  }
}

TEST(Getinfil, Entries) {
  struct {
    std::string keys, name, msg;
  } cases[] = {
      {"first\r", "FIRST.DTA", ""},
      {"first.dta\r", "FIRST.DTA", ""},
      {"  b\r", "B.DTA", ""},
      {"   \r", ".DTA", ""},  // blanks alone pass the empty test and become ".DTA"
      {"temps.dta\r", "TEMPS.DTA", ""},
      {"first.pro\r", "", kExt},
      {"abcdefghi\r", "", kLong},
  };
  // The mark changes only the wording checked in the Screens test, so each entry must give the
  // same result for both files.
  for (short mark : {0, 1}) {
    for (auto& c : cases) {
      int st;
      std::string got = ask([&] { return getinfil(mark); }, c.keys + "k" + "ok\r", &st);
      EXPECT_EQ(st, -2) << c.keys;
      if (c.msg.empty()) {
        EXPECT_EQ(got, c.name) << c.keys;
        EXPECT_EQ(bells(), 0);
      } else {
        EXPECT_EQ(got, "OK.DTA") << c.keys;
        const auto& at_msg = snapshots()[c.keys.size()];
        EXPECT_TEXT(at_msg, 8, 15, c.msg, 0x70);
        EXPECT_TRUE(at_msg.cursor_shape().hidden());
        // erased by blanks before the next attempt; the cursor shown again
        const auto& again = snapshots()[c.keys.size() + 1];
        // Unlike in getpronme, the message must be gone at the first wait of the new attempt. The
        // expected blanks are as many as the message had characters, so a remainder of the longer
        // text would show.
        EXPECT_TEXT(again, 8, 15, std::string(c.msg.size(), ' '), 0x70);
        EXPECT_FALSE(again.cursor_shape().hidden());
        EXPECT_EQ(bells(), 1);
      }
      // the screen stays
      EXPECT_TEXT(console::headless::screen(), 8, 7, "Please enter the name of the ", 0x70);
    }
  }
}

TEST(Getinfil, Screens) {
  struct {
    short mark;
    const char* word;
  } cases[] = {{0, " FIRST DATA "}, {1, " SECOND DATA "}};
  for (auto& c : cases) {
    int st;
    ask([&] { return getinfil(c.mark); }, "x\r", &st);
    const auto& s = snapshots().front();
    EXPECT_TEXT(s, 1, 1, kTitle, 0x1E);
    EXPECT_CELL(s, 3, 5, "┌", 0x71);
    EXPECT_CELL(s, 78, 5, "┐", 0x71);
    EXPECT_CELL(s, 3, 16, "└", 0x71);
    EXPECT_CELL(s, 78, 16, "┘", 0x71);
    EXPECT_TEXT(s, 8, 7, "Please enter the name of the ", 0x70);
    EXPECT_TEXT(s, 37, 7, c.word, 0x1E);
    // The column depends on the word before it: " FIRST DATA " has 12 characters and puts this
    // text in column 49, " SECOND DATA " has 13 and puts it in 50.
    EXPECT_TEXT(s, 37 + (int)std::string(c.word).size(), 7, " file to combine.", 0x70);
    EXPECT_TEXT(s, 8, 8, "This must have been created with the profile file just entered, even",
                0x70);
    EXPECT_TEXT(s, 8, 9, "if you have had to change its name to avoid conflict with the second",
                0x70);
    EXPECT_TEXT(s, 8, 10, "data file to be combined with it. It will have the extension <.DTA>.",
                0x70);
    EXPECT_TEXT(s, 8, 11, "(or press ENTER to exit)", 0x70);
    EXPECT_TEXT(s, 8, 13, "[            ]", 0x5E);
    EXPECT_EQ(s.cursor_col(), 9);
    EXPECT_EQ(s.cursor_row(), 13);
  }
}

TEST(Getinfil, EnterAloneEnds) {
  int st;
  ask([] { return getinfil(0); }, "\r", &st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(row_trimmed(console::headless::screen(), 7), "");
}

TEST(Getinfil, ArrowsAndDelete) {
  int st;
  // Left arrow and Del erase, Right and Home do nothing
  std::string got = ask([] { return getinfil(0); },
                        "abcd" + ext(75) + ext(83) + ext(77) + ext(71) + "x\r", &st);
  // Left takes the d and Del the c, leaving "ab"; the x is then added at the end because Home did
  // not move the cursor.
  EXPECT_EQ(got, "ABX.DTA");
}

TEST(Endit, LeavesLightGreyOnBlackAndTheCursorShown) {
  int st = run(
      [] {
        textcolor(0);
        textbackground(7);
        clrscr();
        cputs("something");
        // The stream is left open on purpose: endit has to close it, which the fcloseall count of
        // 0 after the run confirms.
        dos::fopen("endit.tmp", "w");
        endit();
      },
      "");
  EXPECT_EQ(st, 0);
  const auto& s = console::headless::screen();
  EXPECT_EQ(row_trimmed(s, 1), "");
  EXPECT_EQ(s.at(1, 1).attr, 0x07);
  EXPECT_FALSE(s.cursor_shape().hidden());
  EXPECT_EQ(dos::fcloseall(), 0);  // nothing left open
  // No temporary folder is used in this test, so the file has to be removed by hand, after its
  // stream is closed.
  std::remove("endit.tmp");
}
