// A highlighted piece, a message with the bell and a key, a Y/N question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MYMSGLIB.h"
#include "conio.h"
#include "headless.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::ext;

// Black on light grey is attribute 0x70, background 7 in the high half and text 0 in the low. The
// screen is cleared after the colours are set so that blank cells carry 0x70 too, which the checks
// of blanked text rely on. The keys are queued for the code under test to read.
void grey(const std::string& keys) {
  hl::start(keys);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
}

TEST(Hilite, YellowOnBlueThenBlackOnLightGrey) {
  grey("");
  gotoxy(5, 3);
  cputs("Name:");
  hilite(" DEMO ");
  // Written with no colour set after hilite, so 0x70 here shows that hilite put the colours back.
  // The columns add up: 5 + 5 letters = 10, and 10 + 6 = 16.
  cputs("!");
  EXPECT_TEXT(hl::screen(), 5, 3, "Name:", 0x70);
  EXPECT_TEXT(hl::screen(), 10, 3, " DEMO ", 0x1E);
  EXPECT_TEXT(hl::screen(), 16, 3, "!", 0x70);
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.attribute, 0x70);
}

TEST(Msgkey, BellMessageKeyThenBlankedAndTheCursorBack) {
  struct Case {
    std::string keys;
    short key;
  } cases[] = {{"x", 'x'}, {"\r", 13}, {ext(72), 256 + 72}, {"\x1b", 27}};
  for (const Case& c : cases) {
    // The added z must still be waiting afterwards. One key left proves that msgkey took exactly
    // one, even for ext(72), which comes back as 256 + 72 = 328.
    grey(c.keys + "z");
    gotoxy(12, 9);
    short k = msgkey(8, 20, "Only letters. Press a key");
    EXPECT_EQ(k, c.key);
    EXPECT_EQ(hl::bells(), 1);
    EXPECT_EQ(hl::keys_left(), 1) << "an extended key is one key";
    ASSERT_FALSE(hl::snapshots().empty());
    // The message is already blanked when msgkey returns, so its text is looked for in the last
    // snapshot and the blanks in the final screen.
    EXPECT_TEXT(hl::snapshots().back(), 8, 20, "Only letters. Press a key", 0x70);
    EXPECT_ROW(hl::screen(), 20, "");
    EXPECT_TEXT(hl::screen(), 8, 20, "                         ", 0x70);
    EXPECT_EQ(wherex(), 12);
    EXPECT_EQ(wherey(), 9);
  }
}

TEST(Yesno, AnswersAndBells) {
  struct Case {
    const char* name;
    std::string keys;
    short answer;
    int bells;
    int left;
  } cases[] = {
      {"Y", "Y", 1, 0, 0},
      {"y", "y", 1, 0, 0},
      {"N", "N", 0, 0, 0},
      {"n", "n", 0, 0, 0},
      {"Esc is N", "\x1b", 0, 0, 0},
      {"other keys ring until an answer", "a\r1y", 1, 3, 0},
      {"an extended key rings once", ext(72) + "n", 0, 1, 0},
      {"keys after the answer wait", "yN", 1, 0, 1},
  };
  // In "a\r1y" the a, Enter and 1 ring once each and y answers, hence 3 bells. Unlike msgkey's
  // message, the question stays on the screen.
  for (const Case& c : cases) {
    grey(c.keys);
    short a = yesno(25, 19, " IS THIS CORRECT? (Y/N) ");
    EXPECT_EQ(a, c.answer) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    EXPECT_EQ(hl::keys_left(), c.left) << c.name;
    EXPECT_TEXT(hl::screen(), 25, 19, " IS THIS CORRECT? (Y/N) ", 0x1F) << c.name;
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.attribute, 0x70) << c.name;
  }
}

}  // namespace

namespace {

// A text worded in rows: where each row breaks, against a table.
TEST(Wording, RowsBreakAtTheLastBlankThatFits) {
  struct {
    const char* text;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {"Fits whole", 10, {"Fits whole"}},
      {"Breaks at the blank", 12, {"Breaks at", "the blank"}},
      {"Two  blanks at the break", 5, {"Two", "blank", "s at", "the", "break"}},
      {"Abcdefghijkl mn", 5, {"Abcde", "fghij", "kl mn"}},
      {"", 5, {}},
  };
  // Text starts at column 3, hence the two blanks before each expected row. At width 5 both blanks
  // after "Two" vanish at the break, and "blanks", six letters long, is cut into "blank" and "s".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    grey("");
    int n = wordrows(3, 2, c.width, 9, c.text);
    EXPECT_EQ(n, (int)c.rows.size());
    for (size_t k = 0; k < c.rows.size(); ++k)
      EXPECT_EQ(tallix_test::row_trimmed(hl::screen(), 2 + (int)k), "  " + c.rows[k]);
    EXPECT_EQ(tallix_test::row_trimmed(hl::screen(), 2 + (int)c.rows.size()), "");
  }
  // no more rows than given: the rest is left out
  grey("");
  EXPECT_EQ(wordrows(1, 1, 5, 2, "one two three four"), 2);
  EXPECT_EQ(tallix_test::row_trimmed(hl::screen(), 3), "");
}

// A block of the screen copied out and put back, cell by cell with its colours.
TEST(ScreenBlock, CopiedOutAndPutBack) {
  grey("");
  gotoxy(1, 24);
  cputs("row 24 as it was");
  textattr(0x1E);
  gotoxy(70, 25);
  cputs("yellow");
  unsigned char keep[2 * 80 * 2];
  ASSERT_EQ(gettext(1, 24, 80, 25, keep), 1);
  EXPECT_EQ(keep[0], 'r');
  EXPECT_EQ(keep[1], 0x70);
  // Each cell is a character byte, then its attribute. Column 70 of the second row is cell 80 + 69
  // = 149, so its character is at byte 298 and its colour at 299.
  EXPECT_EQ(keep[2 * (80 + 69)], 'y');
  EXPECT_EQ(keep[2 * (80 + 69) + 1], 0x1E);
  // Both rows are wiped in another colour, so puttext has to bring back characters and attributes
  // alike.
  textattr(0x07);
  window(1, 24, 80, 25);
  clrscr();
  window(1, 1, 80, 25);
  ASSERT_EQ(puttext(1, 24, 80, 25, keep), 1);
  EXPECT_TEXT(hl::screen(), 1, 24, "row 24 as it was", 0x70);
  EXPECT_TEXT(hl::screen(), 70, 25, "yellow", 0x1E);
  // a block off the screen is refused
  EXPECT_EQ(gettext(1, 25, 80, 26, keep), 0);
  EXPECT_EQ(puttext(0, 1, 10, 1, keep), 0);
  EXPECT_EQ(puttext(5, 2, 4, 2, keep), 0);
}

}  // namespace
