// The box windows, cell by cell with their attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MYBOXLIB.h"
#include "conio.h"
#include "headless.h"
#include "pictures.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::times;

constexpr int kBox = 0x70;     // black on light grey
constexpr int kHalf = 0x10;    // black over blue
constexpr int kScreen = 0x17;  // the blue screen under the box

text_info info() {
  text_info ti;
  gettextinfo(&ti);
  return ti;
}

void blue_screen() {
  hl::start("");
  textbackground(BLUE);
  clrscr();
}

void expect_full_window() {
  text_info ti = info();
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.wintop, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
}

// The picture mywindow1(20, 5, 62, 14) leaves on the blue screen.
void expect_install_box(const console::Screen& s) {
  EXPECT_TEXT(s, 19, 5, " ", kScreen);
  EXPECT_TEXT(s, 20, 5, "╔" + times("═", 40) + "╗█", kBox);
  EXPECT_TEXT(s, 63, 5, " ", kScreen);
  for (int r = 6; r <= 13; ++r) {
    EXPECT_TEXT(s, 19, r, " ", kScreen);
    EXPECT_TEXT(s, 20, r, "║" + times(" ", 40) + "║█", kBox);
    EXPECT_TEXT(s, 63, r, " ", kScreen);
  }
  EXPECT_TEXT(s, 20, 14, "╚" + times("═", 40) + "╝█", kBox);
  EXPECT_TEXT(s, 20, 15, " ", kScreen);
  EXPECT_TEXT(s, 21, 15, times("▀", 42), kHalf);
  EXPECT_TEXT(s, 63, 15, " ", kScreen);
  EXPECT_TEXT(s, 1, 4, times(" ", 80), kScreen);
  EXPECT_TEXT(s, 1, 16, times(" ", 80), kScreen);
}

TEST(Mywindow1, ShadowedBoxOnTheBlueScreen) {
  blue_screen();
  mywindow1(20, 5, 62, 14);
  expect_install_box(hl::screen());
  expect_full_window();
  EXPECT_EQ(info().attribute, kBox);
  EXPECT_EQ(wherex(), 63);  // just right of the last shadow cell
  EXPECT_EQ(wherey(), 15);
}

TEST(Mywindow1, DropsASmallerWindowThatWasSet) {
  blue_screen();
  window(5, 5, 30, 10);
  mywindow1(20, 5, 62, 14);
  expect_install_box(hl::screen());
  expect_full_window();
}

TEST(Mywindow1, TouchingCornersWhenTwoColumnsWide) {
  blue_screen();
  mywindow1(10, 3, 12, 6);
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 10, 3, "╔╗█", kBox);
  EXPECT_TEXT(s, 10, 4, "║║█", kBox);
  EXPECT_TEXT(s, 10, 5, "║║█", kBox);
  EXPECT_TEXT(s, 10, 6, "╚╝█", kBox);
  EXPECT_TEXT(s, 10, 7, " ", kScreen);
  EXPECT_TEXT(s, 11, 7, "▀▀", kHalf);
  EXPECT_TEXT(s, 13, 7, " ", kScreen);
}

TEST(Mywindow1, NoSideRowsWhenTwoRowsHigh) {
  blue_screen();
  mywindow1(10, 3, 20, 4);
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 10, 2, times(" ", 11), kScreen);
  EXPECT_TEXT(s, 10, 3, "╔" + times("═", 8) + "╗█", kBox);
  EXPECT_TEXT(s, 10, 4, "╚" + times("═", 8) + "╝█", kBox);
  EXPECT_TEXT(s, 11, 5, times("▀", 10), kHalf);
}

TEST(Mywindow1, AShadowInTheScreensLastCellScrollsTheScreen) {
  blue_screen();
  mywindow1(60, 10, 80, 24);
  const console::Screen& s = hl::screen();
  // Everything stands one row higher than drawn.
  EXPECT_TEXT(s, 60, 9, "╔" + times("═", 18) + "╗█", kBox);
  EXPECT_TEXT(s, 60, 15, "║" + times(" ", 18) + "║█", kBox);
  EXPECT_TEXT(s, 60, 23, "╚" + times("═", 18) + "╝█", kBox);
  EXPECT_TEXT(s, 60, 24, " ", kScreen);
  EXPECT_TEXT(s, 61, 24, times("▀", 20), kHalf);
  EXPECT_TEXT(s, 1, 25, times(" ", 80), kHalf);  // the new line, in the colours of the moment
  EXPECT_TEXT(s, 1, 8, times(" ", 80), kScreen);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 25);
}

// A box whose window does not fit (right beyond column 80): the window is not set, so the box is
// drawn relative to the window in force, and the cells placed by screen position land where the
// console's rules put them.
TEST(Mywindow1, AnUnfitWindowDrawsInTheWindowInForce) {
  blue_screen();
  window(11, 3, 50, 14);
  mywindow1(70, 5, 81, 10);
  const console::Screen& s = hl::screen();
  // The window in force is cleared in black on light grey; the box stands at its top left.
  EXPECT_TEXT(s, 11, 3, "╔" + times("═", 9) + "╗█" + times(" ", 28), kBox);
  for (int r = 4; r <= 7; ++r)
    EXPECT_TEXT(s, 11, r, "║" + times(" ", 9) + "║█" + times(" ", 28), kBox) << "row " << r;
  EXPECT_TEXT(s, 11, 8, "╚" + times("═", 9) + times(" ", 30), kBox);
  for (int r = 9; r <= 14; ++r) EXPECT_TEXT(s, 11, r, times(" ", 40), kBox) << "row " << r;
  EXPECT_TEXT(s, 1, 2, times(" ", 80), kScreen);
  EXPECT_TEXT(s, 1, 5, times(" ", 10), kScreen);
  EXPECT_TEXT(s, 51, 5, times(" ", 30), kScreen);
  // The bottom-right corner at screen column 79 and 80 of row 10; the shadow block after it wraps
  // to the next row, and so does the last half block.
  EXPECT_TEXT(s, 78, 10, " ", kScreen);
  EXPECT_TEXT(s, 79, 10, "═╝", kBox);
  EXPECT_TEXT(s, 1, 11, "█", kBox);
  EXPECT_TEXT(s, 2, 11, times(" ", 9), kScreen);
  EXPECT_TEXT(s, 51, 11, times(" ", 20), kScreen);
  EXPECT_TEXT(s, 71, 11, times("▀", 10), kHalf);
  EXPECT_TEXT(s, 1, 12, "▀", kHalf);
  EXPECT_TEXT(s, 2, 12, times(" ", 9), kScreen);
  expect_full_window();
  EXPECT_EQ(info().attribute, kBox);
}

TEST(Mywindow2, PlainBoxOnAClearedScreen) {
  hl::start("");
  textbackground(BLUE);
  clrscr();
  mywindow2(2, 1, 79, 24);
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 1, 1, " ╔" + times("═", 75) + "╗  ", kBox);
  for (int r = 2; r <= 23; ++r) EXPECT_TEXT(s, 1, r, " ║" + times(" ", 75) + "║  ", kBox);
  EXPECT_TEXT(s, 1, 24, " ╚" + times("═", 75) + "╝  ", kBox);
  EXPECT_TEXT(s, 1, 25, times(" ", 80), kBox);
  EXPECT_EQ(info().attribute, kBox);
  EXPECT_EQ(wherex(), 79);  // just right of the bottom-right corner
  EXPECT_EQ(wherey(), 24);
}

TEST(Mywindow2, SmallBoxes) {
  struct Case {
    int l, t, r, b;
    std::vector<std::string> rows;  // from row t, columns l to r-1
  } cases[] = {
      {10, 3, 12, 6, {"╔╗", "║║", "║║", "╚╝"}},
      {10, 3, 20, 4, {"╔" + times("═", 8) + "╗", "╚" + times("═", 8) + "╝"}},
  };
  for (const Case& c : cases) {
    hl::start("");
    mywindow2(c.l, c.t, c.r, c.b);
    const console::Screen& s = hl::screen();
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_TEXT(s, c.l, c.t + static_cast<int>(i), c.rows[i], kBox) << c.l << "," << c.t;
    EXPECT_TEXT(s, c.r, c.t, " ", kBox);  // column right stays blank
    EXPECT_TEXT(s, c.l, c.b + 1, " ", kBox);
  }
}

TEST(Mywindow2, KeepsTheWindow) {
  hl::start("");
  window(5, 3, 60, 20);
  mywindow2(2, 2, 20, 8);  // positions relative to the window
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 6, 4, "╔" + times("═", 16) + "╗", kBox);
  EXPECT_TEXT(s, 4, 3, " ", 0x07);  // outside the window: not cleared
  text_info ti = info();
  EXPECT_EQ(ti.winleft, 5);
  EXPECT_EQ(ti.wintop, 3);
  EXPECT_EQ(ti.winright, 60);
  EXPECT_EQ(ti.winbottom, 20);
}

}  // namespace
