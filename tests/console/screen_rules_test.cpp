// The rules of the text console, through the conio calls on the headless console.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "conio.h"
#include "headless.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;

// A fresh screen filled with dots in 0x07, so that a test sees which cells a call touched.
class ScreenRules : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::start("");
    for (int i = 0; i < 80 * 25 - 1; ++i) putch('.');
    gotoxy(1, 1);
  }
  static text_info info() {
    text_info ti;
    gettextinfo(&ti);
    return ti;
  }
};

TEST_F(ScreenRules, WritingWrapsAtTheWindowsRightEdge) {
  window(10, 5, 14, 7);
  textattr(0x1E);
  cputs("ABCDEFG");
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 9, 5, ".ABCDE.", -1);
  EXPECT_TEXT(s, 10, 5, "ABCDE", 0x1E);
  EXPECT_TEXT(s, 9, 6, ".FG...", -1);
  EXPECT_TEXT(s, 10, 6, "FG", 0x1E);
  EXPECT_CELL(s, 12, 6, ".", 0x07);
  EXPECT_EQ(wherex(), 3);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ScreenRules, WritingTheWindowsLastCellScrollsItAtOnce) {
  window(10, 5, 14, 6);
  textattr(0x4F);
  cputs("ABCDEFGHIJ");
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 9, 4, ".......", 0x07);  // above the window: untouched
  EXPECT_TEXT(s, 9, 5, ".FGHIJ.", -1);    // the second line moved up
  EXPECT_TEXT(s, 10, 6, "     ", 0x4F);   // a new blank line in the current colours
  EXPECT_TEXT(s, 9, 7, ".......", 0x07);  // below the window: untouched
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ScreenRules, LineFeedOnTheBottomRowScrollsTheWindow) {
  window(10, 5, 14, 6);
  cputs("AB\r\nCD\n");
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 10, 5, "CD...", -1);
  EXPECT_TEXT(s, 10, 6, "     ", -1);
  EXPECT_EQ(wherex(), 3);  // line feed alone keeps the column
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ScreenRules, AWindowThatDoesNotFitIsNotSet) {
  struct Case {
    int l, t, r, b;
  } cases[] = {
      {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26},
      {10, 1, 9, 25}, {1, 10, 80, 9}, {-5, -5, 3, 3},
  };
  for (const Case& c : cases) {
    hl::start("");
    window(5, 6, 20, 12);
    gotoxy(3, 4);
    window(c.l, c.t, c.r, c.b);
    text_info ti = info();
    EXPECT_EQ(ti.winleft, 5) << c.l << "," << c.t << "," << c.r << "," << c.b;
    EXPECT_EQ(ti.wintop, 6);
    EXPECT_EQ(ti.winright, 20);
    EXPECT_EQ(ti.winbottom, 12);
    EXPECT_EQ(wherex(), 3);  // and the cursor stays where it was
    EXPECT_EQ(wherey(), 4);
  }
}

TEST_F(ScreenRules, WindowsThatFitAreSetWithTheCursorAtTheirTopLeft) {
  struct Case {
    int l, t, r, b;
  } cases[] = {{1, 1, 80, 25}, {5, 5, 5, 5}, {80, 25, 80, 25}};
  for (const Case& c : cases) {
    window(c.l, c.t, c.r, c.b);
    text_info ti = info();
    EXPECT_EQ(ti.winleft, c.l);
    EXPECT_EQ(ti.wintop, c.t);
    EXPECT_EQ(ti.winright, c.r);
    EXPECT_EQ(ti.winbottom, c.b);
    EXPECT_EQ(ti.curx, 1);
    EXPECT_EQ(ti.cury, 1);
  }
}

TEST_F(ScreenRules, AMoveOutsideTheWindowIsIgnored) {
  window(10, 5, 20, 10);  // 11 columns, 6 rows
  gotoxy(3, 2);
  int moves[][2] = {{0, 1}, {1, 0}, {12, 1}, {1, 7}, {-1, 3}, {200, 200}};
  for (auto& m : moves) {
    gotoxy(m[0], m[1]);
    EXPECT_EQ(wherex(), 3) << m[0] << "," << m[1];
    EXPECT_EQ(wherey(), 2) << m[0] << "," << m[1];
  }
  putch('X');  // goes where the cursor was
  EXPECT_CELL(hl::screen(), 12, 6, "X", -1);
  gotoxy(11, 6);  // the window's last cell is inside
  EXPECT_EQ(wherex(), 11);
  EXPECT_EQ(wherey(), 6);
}

TEST_F(ScreenRules, ClearingFillsTheWindowInTheCurrentColoursAndHomesTheCursor) {
  window(3, 3, 6, 4);
  gotoxy(2, 2);
  textcolor(YELLOW);
  textbackground(BLUE);
  clrscr();
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 2, 3, ".    .", -1);
  EXPECT_TEXT(s, 3, 3, "    ", 0x1E);
  EXPECT_TEXT(s, 3, 4, "    ", 0x1E);
  EXPECT_TEXT(s, 3, 5, "....", 0x07);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ScreenRules, OnlyTheLowThreeBitsOfABackgroundCount) {
  struct Case {
    int bg, attr;
  } cases[] = {
      {15, 0x7E}, {7, 0x7E}, {9, 0x1E}, {8, 0x0E}, {1, 0x1E}, {0, 0x0E}, {13, 0x5E},
  };
  for (const Case& c : cases) {
    textcolor(YELLOW);
    textbackground(c.bg);
    EXPECT_EQ(info().attribute, c.attr) << "background " << c.bg;
  }
}

TEST_F(ScreenRules, TextColourKeepsTheBackgroundAndTheBlinkBit) {
  textbackground(MAGENTA);
  struct Case {
    int fg, attr;
  } cases[] = {{YELLOW, 0x5E}, {WHITE + BLINK, 0xDF}, {BLACK, 0x50}};
  for (const Case& c : cases) {
    textcolor(c.fg);
    EXPECT_EQ(info().attribute, c.attr) << "colour " << c.fg;
  }
}

TEST_F(ScreenRules, TheControlCharactersActOnTheCursor) {
  struct Case {
    const char* text;
    const char* row3;  // columns 1-8 of the window's first row afterwards
    int x, y, bells;
  } cases[] = {
      {"ABC\bX", "ABX     ", 4, 1, 0},     // backspace steps back, erasing nothing
      {"AB\b\b\bC", "CB      ", 2, 1, 0},  // and stops at the first column
      {"ABC\rX", "XBC     ", 2, 1, 0},     // carriage return: first column
      {"AB\nC", "AB      ", 4, 2, 0},      // line feed: next row, same column
      {"A\aB\a", "AB      ", 3, 1, 2},     // the bell shows nothing and rings
  };
  for (const Case& c : cases) {
    hl::start("");
    window(1, 3, 8, 6);
    cputs(c.text);
    EXPECT_EQ(tallix_test::row_text(hl::screen(), 3, 1, 8), c.row3) << c.text;
    EXPECT_EQ(wherex(), c.x) << c.text;
    EXPECT_EQ(wherey(), c.y) << c.text;
    EXPECT_EQ(hl::bells(), c.bells) << c.text;
  }
}

TEST_F(ScreenRules, StandardOutputKeepsTheCellsColoursAndRingsForSeven) {
  textattr(0x1E);
  clrscr();
  textattr(0x70);
  std_puts("Hi\a");
  EXPECT_TEXT(hl::screen(), 1, 1, "Hi", 0x1E);
  EXPECT_EQ(hl::bells(), 1);
}

TEST_F(ScreenRules, TextModeSetsTheModeAndTheWidth) {
  struct Case {
    int mode, width;
  } cases[] = {{C40, 40}, {C80, 80}, {MONO, 80}, {BW40, 40}};
  for (const Case& c : cases) {
    textmode(c.mode);
    text_info ti = info();
    EXPECT_EQ(ti.currmode, c.mode);
    EXPECT_EQ(ti.screenwidth, c.width);
    EXPECT_EQ(ti.winright, c.width);
    EXPECT_EQ(ti.screenheight, 25);
  }
}

TEST_F(ScreenRules, TheStateRecordHasItsElevenByteFields) {
  static_assert(sizeof(text_info) == 11);
  static_assert(offsetof(text_info, winleft) == 0 && offsetof(text_info, wintop) == 1 &&
                offsetof(text_info, winright) == 2 && offsetof(text_info, winbottom) == 3 &&
                offsetof(text_info, attribute) == 4 && offsetof(text_info, normattr) == 5 &&
                offsetof(text_info, currmode) == 6 && offsetof(text_info, screenheight) == 7 &&
                offsetof(text_info, screenwidth) == 8 && offsetof(text_info, curx) == 9 &&
                offsetof(text_info, cury) == 10);
  auto bytes = [] {
    text_info ti = info();
    std::array<unsigned char, 11> b;
    std::memcpy(b.data(), &ti, 11);
    return b;
  };
  hl::start("");
  // At the start: the whole screen, light grey on black, mode 3 (80 x 25 colour), cursor home.
  EXPECT_EQ(bytes(), (std::array<unsigned char, 11>{1, 1, 80, 25, 0x07, 0x07, 3, 25, 80, 1, 1}));
  window(5, 6, 20, 12);
  textattr(0x1E);
  gotoxy(3, 4);
  EXPECT_EQ(bytes(), (std::array<unsigned char, 11>{5, 6, 20, 12, 0x1E, 0x07, 3, 25, 80, 3, 4}));
}

TEST_F(ScreenRules, TheCursorShapeCallTakesItsRegisterBlock) {
  static_assert(sizeof(WORDREGS) == 16 && sizeof(BYTEREGS) == 8);
  auto shape = [] { return hl::screen().cursor_shape(); };
  REGS in{}, out{};
  in.x.ax = 0x0100;  // AH = 01h, the high byte of AX
  in.x.cx = 0x0607;  // CH = 6, CL = 7
  int86(0x10, &in, &out);
  EXPECT_EQ(shape(), (console::CursorShape{6, 7}));
  EXPECT_FALSE(shape().hidden());
  in.h.ch = 0x20;  // bit 5 of the start line hides
  in.h.cl = 0x00;
  int86(0x10, &in, &out);
  EXPECT_TRUE(shape().hidden());
  EXPECT_EQ(out.x.cx, 0x2000);
  // Other functions and other interrupts leave the shape alone.
  REGS other{};
  other.h.ah = 0x02;
  other.x.cx = 0x0C0D;
  int86(0x10, &other, &out);
  other.h.ah = 0x01;
  int86(0x16, &other, &out);
  EXPECT_TRUE(shape().hidden());
  EXPECT_EQ(wherex(), 1);  // and the cursor's place too
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ScreenRules, KeysComeAsScriptedWithoutEchoAndGetcheEchoes) {
  hl::start(std::string("a\x03"
                        "b") +
            tallix_test::ext(75));
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 3);  // Ctrl-C is an ordinary key
  EXPECT_EQ(getche(), 'b');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 75);
  EXPECT_EQ(tallix_test::row_text(hl::screen(), 1, 1, 3), "b  ");  // only getche wrote
  EXPECT_THROW(getch(), hl::KeysExhausted);
}

// cprintf draws what the C library's printf makes of the format, cut to 511 characters, and
// gives the length printf gives; the formats the programs use most and some they do not.
TEST_F(ScreenRules, PrintedTextIsWhatTheCLibraryMakes) {
  const std::string longer(600, 'x');
  const char* title = "Choice 12 of a question whose title runs past its column";
  const char* nothing = std::getenv("TALLIX_NO_SUCH_VARIABLE");  // a null the compiler cannot see
  struct Case {
    const char* name;
    std::function<int(char*, std::size_t)> print;  // into a buffer, or on the screen for 0
  };
#define PRINTED(...) \
  [=](char* buf, std::size_t room) { \
    return buf ? std::snprintf(buf, room, __VA_ARGS__) : cprintf(__VA_ARGS__); \
  }
  const Case cases[] = {
      {"plain", PRINTED("Question text")},
      {"a text", PRINTED(" %s", title)},
      {"a text and a blank", PRINTED(" %s ", title)},
      {"cut by a precision", PRINTED("%.14s|", title)},
      {"cut by a star", PRINTED("%.*s|", 9, title)},
      {"a negative star precision", PRINTED("%.*s|", -3, title)},
      {"a precision past its end", PRINTED("%.*s|", 300, "short")},
      {"left in a star width", PRINTED("[%-*s]", 5, "ab")},
      {"right in a star width", PRINTED("[%*s]", 5, "ab")},
      {"a negative star width", PRINTED("[%*s]", -5, "ab")},
      {"a width and a precision", PRINTED("[%-76.76s]", title)},
      {"a width narrower than the text", PRINTED("[%3s]", title)},
      {"numbers", PRINTED("%3d %.*s", 7, 10, title)},
      {"a long", PRINTED("  Response %ld", 32767L)},
      {"negative numbers", PRINTED("%d %ld %6d|%-6d|", -1, -1234567L, -42, -42)},
      {"the extremes", PRINTED("%d %d %ld", INT_MIN, INT_MAX, LONG_MIN)},
      {"columns", PRINTED("%-30s%6ld", "Responses", 1234L)},
      {"a per cent sign", PRINTED("100%% of %d", 9)},
      {"two places", PRINTED("%2d. %.14s", 3, title)},
      {"a zero flag", PRINTED("%05d|%-5d", 42, 42)},
      {"a sign flag", PRINTED("%+d % d", 42, 42)},
      {"a flag after a minus", PRINTED("%-+4d|%- 4d|", 42, 42)},
      {"hexadecimal", PRINTED("%x %X %o", 255, 255, 8)},
      {"a precision of a number", PRINTED("%.3d", 7)},
      {"a character", PRINTED("%c%c", 'A', 'b')},
      {"unsigned", PRINTED("%u %lu", 7u, 8ul)},
      {"no text", PRINTED("[%s|%.3s|%.*s]", nothing, nothing, 6, nothing)},
      {"a bell in a text", PRINTED("%s|%-4s|", "a\ab", "\a")},
      {"longer than its room", PRINTED("%s", longer.c_str())},
      {"a width past its room", PRINTED("%-700s|", "x")},
  };
#undef PRINTED
  for (const Case& c : cases) {
    char want[512];
    const int wantn = c.print(want, sizeof want);
    hl::start("");
    const int got = c.print(nullptr, 0);
    EXPECT_EQ(got, wantn) << c.name;
    // a bell takes no cell and rings
    std::string text(want);
    const long bells = std::count(text.begin(), text.end(), '\a');
    text.erase(std::remove(text.begin(), text.end(), '\a'), text.end());
    std::string drawn;
    for (std::size_t i = 0; i < text.size(); ++i)
      drawn += static_cast<char>(hl::screen().at(1 + i % 80, 1 + i / 80).ch);
    EXPECT_EQ(drawn, text) << c.name;
    EXPECT_EQ(hl::bells(), bells) << c.name;
    EXPECT_EQ(wherex(), 1 + static_cast<int>(text.size() % 80)) << c.name;
    EXPECT_EQ(wherey(), 1 + static_cast<int>(text.size() / 80)) << c.name;
  }
}

// A text written at once is what its characters put one by one make, wherever a control or a low
// character stands in it, in a narrow window and at its last column, keeping the cells' colours
// or not.
TEST_F(ScreenRules, ATextAtOnceIsItsCharactersOneByOne) {
  const char specials[] = {'\a', '\b', '\r', '\n', '\x01', '\x0D' + 1, '\x0C', '\0'};
  for (int keep = 0; keep < 2; ++keep)
    for (int narrow = 0; narrow < 2; ++narrow)
      for (int at = 0; at < 40; ++at)
        for (const char* sp = specials; *sp; ++sp) {
          std::string text = "The quick brown fox jumps over the lazy dog 0123456789";
          text[static_cast<std::size_t>(at)] = *sp;
          auto run = [&](bool whole) {
            hl::start("");
            if (narrow) window(7, 3, 29, 6);
            textattr(0x1E);
            gotoxy(narrow ? 4 : 60, 2);
            if (whole) {
              if (keep) std_puts(text.c_str());
              else cputs(text.c_str());
            } else {
              for (char ch : text)
                if (keep) std_putc(static_cast<unsigned char>(ch));
                else putch(static_cast<unsigned char>(ch));
            }
            return std::make_tuple(hl::screen(), wherex(), wherey(), hl::bells());
          };
          auto one = run(false);
          auto whole = run(true);
          ASSERT_TRUE(std::get<0>(one) == std::get<0>(whole))
              << "at " << at << " char " << int(*sp) << " keep " << keep << " narrow " << narrow;
          ASSERT_EQ(std::get<1>(one), std::get<1>(whole)) << at;
          ASSERT_EQ(std::get<2>(one), std::get<2>(whole)) << at;
          ASSERT_EQ(std::get<3>(one), std::get<3>(whole)) << at;
        }
}

// A block of cells copied out is each cell's character and then its attribute, row by row, and
// copied back puts exactly those cells; a block not on the screen is refused.
TEST_F(ScreenRules, ABlockOfCellsGoesOutAndBackAsItIs) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      gotoxy(c, r);
      textattr((c + r) & 0x7F);
      if (c != 80 || r != 25) putch('A' + (c * 7 + r) % 26);
    }
  unsigned char block[2 * 5 * 3];
  ASSERT_EQ(gettext(76, 23, 80, 25, block), 1);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      const console::Cell& cell = hl::screen().at(76 + c, 23 + r);
      EXPECT_EQ(block[2 * (5 * r + c)], cell.ch) << c << "," << r;
      EXPECT_EQ(block[2 * (5 * r + c) + 1], cell.attr) << c << "," << r;
    }
  const console::Screen before = hl::screen();
  textattr(0x07);
  clrscr();
  ASSERT_EQ(puttext(76, 23, 80, 25, block), 1);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(hl::screen().at(c, r), c >= 76 && r >= 23 ? before.at(c, r) : console::Cell{})
          << c << "," << r;
  static unsigned char room[2 * 81 * 26];  // room for what a block past the edge would take
  EXPECT_EQ(gettext(76, 23, 81, 25, room), 0);
  EXPECT_EQ(gettext(1, 25, 80, 26, room), 0);
  EXPECT_EQ(puttext(0, 1, 4, 1, room), 0);
  EXPECT_EQ(puttext(5, 3, 4, 3, room), 0);
}

// Clearing to the end of the line blanks from the cursor to the window's right edge in the
// current colours, whatever the column, and leaves the cursor where it is.
TEST_F(ScreenRules, ClearingToTheLineEndStopsAtTheWindowsEdge) {
  struct Case {
    int left, right, x;
  } cases[] = {{1, 80, 1}, {1, 80, 37}, {1, 80, 80}, {10, 30, 1}, {10, 30, 5}, {10, 30, 21}};
  for (const Case& c : cases) {
    SetUp();
    window(c.left, 4, c.right, 9);
    gotoxy(c.x, 3);
    textattr(0x4E);
    clreol();
    const int from = c.left + c.x - 1;
    for (int col = 1; col <= 80; ++col) {
      const bool cleared = col >= from && col <= c.right;
      EXPECT_EQ(hl::screen().at(col, 6),
                (cleared ? console::Cell{' ', 0x4E} : console::Cell{'.', 0x07}))
          << "column " << col << " of the window " << c.left << "-" << c.right << " from " << c.x;
    }
    EXPECT_EQ(hl::screen().at(c.left, 5).ch, '.');  // the row above: untouched
    EXPECT_EQ(wherex(), c.x);
    EXPECT_EQ(wherey(), 3);
  }
}

}  // namespace
