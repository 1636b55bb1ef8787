// Frames of single and double lines: only the border is written, in the colours in force.
#include <gtest/gtest.h>

#include <string>

#include "FRAMELIB.h"
#include "conio.h"
#include "headless.h"
#include "pictures.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::times;

// The line pieces are strings rather than chars because each glyph takes several bytes in UTF-8.
// The two functions share a signature, so one test body serves both.
struct Style {
  const char* name;
  void (*draw)(short, short, short, short);
  std::string tl, hz, tr, vt, bl, br;
};

const Style kStyles[] = {
    {"frame", frame, "┌", "─", "┐", "│", "└", "┘"},
    {"frame2", frame2, "╔", "═", "╗", "║", "╚", "╝"},
};

// A screen of dots in light grey on black, then the combiner's frame colours: blue on light grey.
void dotted_screen() {
  hl::start("");
  // One cell short of the full 2000: writing the last cell would scroll the screen. The cell at
  // column 80, row 25 therefore holds no dot.
  for (int i = 0; i < 80 * 25 - 1; ++i) putch('.');
  // The colours change only after the dots are written, so attribute 0x71 (7 * 16 + 1) marks what
  // the frame drew and 0x07 what it left alone.
  textcolor(BLUE);
  textbackground(LIGHTGRAY);
}

TEST(Frames, TheCombinersLargeFrame) {
  for (const Style& st : kStyles) {
    dotted_screen();
    // The arguments are top, bottom, left and right. Columns 3 to 78 are 76 cells: two corners and
    // 74 line pieces. The sides fill rows 6 to 15.
    st.draw(5, 16, 3, 78);
    const console::Screen& s = hl::screen();
    EXPECT_TEXT(s, 2, 5, ".", 0x07) << st.name;
    EXPECT_TEXT(s, 3, 5, st.tl + times(st.hz, 74) + st.tr, 0x71) << st.name;
    EXPECT_TEXT(s, 79, 5, ".", 0x07) << st.name;
    for (int r = 6; r <= 15; ++r) {
      EXPECT_TEXT(s, 2, r, ".", 0x07) << st.name << " row " << r;
      EXPECT_TEXT(s, 3, r, st.vt, 0x71) << st.name << " row " << r;
      EXPECT_TEXT(s, 4, r, times(".", 74), 0x07) << st.name << " row " << r;  // inside kept
      EXPECT_TEXT(s, 78, r, st.vt, 0x71) << st.name << " row " << r;
      EXPECT_TEXT(s, 79, r, ".", 0x07) << st.name << " row " << r;
    }
    EXPECT_TEXT(s, 3, 16, st.bl + times(st.hz, 74) + st.br, 0x71) << st.name;
    EXPECT_TEXT(s, 1, 4, times(".", 80), 0x07) << st.name;
    EXPECT_TEXT(s, 1, 17, times(".", 80), 0x07) << st.name;
  }
}

TEST(Frames, NoSideRowsWhenTheBottomIsUnderTheTop) {
  for (const Style& st : kStyles) {
    dotted_screen();
    // Rows 5 and 6 touch, so there is no row between for the sides. Columns 10 to 20 give 9 line
    // pieces between the corners.
    st.draw(5, 6, 10, 20);
    const console::Screen& s = hl::screen();
    // The text runs over dots in 0x07 and frame pieces in 0x71, so no single attribute fits and -1
    // is passed instead.
    EXPECT_TEXT(s, 9, 5, "." + st.tl + times(st.hz, 9) + st.tr + ".", -1) << st.name;
    EXPECT_TEXT(s, 9, 6, "." + st.bl + times(st.hz, 9) + st.br + ".", -1) << st.name;
    EXPECT_TEXT(s, 10, 4, times(".", 11), 0x07) << st.name;
    EXPECT_TEXT(s, 10, 7, times(".", 11), 0x07) << st.name;
  }
}

}  // namespace
