// The cursor shape through the video BIOS call.
#include <gtest/gtest.h>

#include "MYCSRLIB.h"
#include "conio.h"
#include "headless.h"

namespace {

namespace hl = console::headless;

// The sizes are the first and last scan lines of the cursor: the 40-column colour mode expects 12
// to 13, the other four modes 6 to 7.
TEST(Cursor, CursonGivesTheTwoLineUnderlineOfEachMode) {
  struct Case {
    int mode, start, end;
  } cases[] = {
      {C80, 6, 7}, {C40, 12, 13}, {MONO, 6, 7}, {BW80, 6, 7}, {BW40, 6, 7},
  };
  for (const Case& c : cases) {
    hl::start("");
    cursoff();
    // The mode changes between cursoff and curson, so the shape must suit the mode now set, not
    // the one the screen started in.
    textmode(c.mode);
    curson();
    console::CursorShape sh = hl::screen().cursor_shape();
    EXPECT_EQ(sh.start, c.start) << "mode " << c.mode;
    EXPECT_EQ(sh.end, c.end) << "mode " << c.mode;
    EXPECT_FALSE(sh.hidden()) << "mode " << c.mode;
  }
}

TEST(Cursor, CursoffHidesAndCursonShowsAtTheSamePlace) {
  hl::start("");
  // A place away from the corner, so a call that moved the cursor home would show.
  gotoxy(33, 12);
  cursoff();
  EXPECT_TRUE(hl::screen().cursor_shape().hidden());
  EXPECT_EQ(wherex(), 33);
  EXPECT_EQ(wherey(), 12);
  curson();
  EXPECT_FALSE(hl::screen().cursor_shape().hidden());
  EXPECT_EQ(hl::screen().cursor_col(), 33);
  EXPECT_EQ(hl::screen().cursor_row(), 12);
}

}  // namespace
