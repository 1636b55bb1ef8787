// The program's end: files closed with their data, light grey on black, cleared, cursor shown,
// status 0.
#include <gtest/gtest.h>

#include "MYCSRLIB.h"
#include "MYENDLIB.h"
#include "conio.h"
#include "dosfile.h"
#include "headless.h"
#include "pictures.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::times;

TEST(Progend, ClosesFilesAndLeavesTheScreenAsTheDosPromptExpectsIt) {
  tallix_test::TempFolder dir;
  hl::start("");
  window(10, 5, 40, 12);  // a small window and odd colours are dropped
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs("something on the screen");
  cursoff();
  dos::Stream* f = dos::fopen("OPEN.TXT", "w");
  ASSERT_NE(f, nullptr);
  dos::fputs("kept\n", f);  // still in the stream's buffer
  try {
    progend();
  } catch (const hl::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(dir.read("OPEN.TXT"), "kept\r\n");
  const console::Screen& s = hl::screen();
  text_info ti;
  gettextinfo(&ti);
  for (int r = 1; r <= 25; ++r) EXPECT_TEXT(s, 1, r, times(" ", 80), 0x07) << "row " << r;
  EXPECT_EQ(ti.attribute, 0x07);
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.winbottom, 25);
  EXPECT_FALSE(s.cursor_shape().hidden());
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.cursor_row(), 1);
}

TEST(Progend, ClearsTheWholeScreenInTheUsualCase) {
  hl::start("");
  textbackground(LIGHTGRAY);
  clrscr();
  gotoxy(30, 20);
  cputs("x");
  cursoff();
  EXPECT_THROW(progend(), hl::ProgramExit);
  for (int r = 1; r <= 25; ++r) EXPECT_TEXT(hl::screen(), 1, r, times(" ", 80), 0x07) << r;
  EXPECT_FALSE(hl::screen().cursor_shape().hidden());
  EXPECT_EQ(hl::bells(), 0);
}

}  // namespace
