// A highlighted piece, a message with the bell and a key, a Y/N question.
#include <gtest/gtest.h>

#include <string>

#include "MYMSGLIB.h"
#include "conio.h"
#include "headless.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::ext;

// The colours are set before clrscr because it fills the screen with those in force: black on
// light grey, 7 * 16 + 0 = 0x70.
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
  // The six characters take columns 10 to 15. The exclamation mark landing at 16 in 0x70 shows
  // that the cursor moved on and the colours came back.
  hilite(" DEMO ");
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
    // An extended key returns 256 plus its scan code, so Up gives 328 and cannot be confused with
    // the letter H, code 72.
    short key;
  } cases[] = {{"x", 'x'}, {"\r", 13}, {ext(72), 256 + 72}, {"\x1b", 27}};
  for (const Case& c : cases) {
    // The extra z must stay unread, which shows that msgkey takes one key and no more.
    grey(c.keys + "z");
    gotoxy(12, 9);
    short k = msgkey(8, 20, "Only letters. Press a key");
    EXPECT_EQ(k, c.key);
    EXPECT_EQ(hl::bells(), 1);
    EXPECT_EQ(hl::keys_left(), 1) << "an extended key is one key";
    ASSERT_FALSE(hl::snapshots().empty());
    // The message is gone by the time msgkey returns, so it is looked for in the last snapshot.
    EXPECT_TEXT(hl::snapshots().back(), 8, 20, "Only letters. Press a key", 0x70);
    EXPECT_ROW(hl::screen(), 20, "");
    // The message is 25 characters long, and as many blanks must replace it in the same colours.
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
  for (const Case& c : cases) {
    grey(c.keys);
    short a = yesno(25, 19, " IS THIS CORRECT? (Y/N) ");
    EXPECT_EQ(a, c.answer) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    EXPECT_EQ(hl::keys_left(), c.left) << c.name;
    // The question stays on the screen after the answer, in white on blue: 1 * 16 + 15 = 0x1F.
    EXPECT_TEXT(hl::screen(), 25, 19, " IS THIS CORRECT? (Y/N) ", 0x1F) << c.name;
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.attribute, 0x70) << c.name;
  }
}

}  // namespace
