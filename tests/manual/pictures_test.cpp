// The library that makes the manual's pictures: PNG files, the bitmap font, a screen drawn, the
// pictures found and replaced in rich text, the table of pictures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "MANPICS.h"

namespace fs = std::filesystem;

namespace {

// The colours step by 7 along a row, 0, 7, 14, 5 and so on, which meets all sixteen within 16
// pixels. Each row starts 3 further on, so rows or columns that change places are noticed.
manpics::Image pattern(int w, int h) {
  manpics::Image im;
  im.width = w;
  im.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      im.pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % 16));
  return im;
}

const manpics::Font& font() {
  static manpics::Font f = manpics::read_font(manpics::picture_font());
  return f;
}

}  // namespace

TEST(Png, RoundTripOfSixteenColours) {
  // Odd and even widths, down to a single pixel: where pixels share bytes, an odd row ends in a
  // byte that is only partly used.
  for (int w : {1, 2, 7, 80}) {
    manpics::Image im = pattern(w, 5), back;
    std::string png = manpics::png_of(im);
    ASSERT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n", 8), 0);
    bool palette = false;
    ASSERT_TRUE(manpics::read_png(png, &back, &palette)) << w;
    EXPECT_TRUE(palette);
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, im.pixels) << w;
  }
}

TEST(Png, ADamagedFileIsRefused) {
  std::string png = manpics::png_of(pattern(9, 4));
  manpics::Image back;
  bool palette;
  std::string bad = png;
  // The signature takes 8 bytes and the first chunk 25, so byte 40 is the last letter of the
  // second chunk's type, which its CRC covers.
  bad[40] = static_cast<char>(bad[40] ^ 0x55);  // inside a chunk: its CRC no longer holds
  EXPECT_FALSE(manpics::read_png(bad, &back, &palette));
  // Twenty bytes end inside the first chunk, after the width.
  EXPECT_FALSE(manpics::read_png(png.substr(0, 20), &back, &palette));
  EXPECT_FALSE(manpics::read_png("not a picture at all, not at all", &back, &palette));
}

TEST(Font, TheFixedFontHasTheScreensCharacters) {
  const manpics::Font& f = font();
  EXPECT_EQ(f.width, 9);
  // Nine by fifteen is one cell; 80 columns and 25 rows of them make the 720 x 375 pixels that the
  // drawing test expects.
  EXPECT_EQ(f.ascent + f.descent, 15);
  for (char32_t c :
       {U'A', U'z', U'\u2550', U'\u2554', U'\u2588', U'\u258C', U'\u2500', U'\u2502', U'\u00E9'})
    EXPECT_TRUE(f.glyphs.count(c)) << static_cast<unsigned>(c);
  // A full block fills its whole cell; a blank has no ink.
  const manpics::Font::Glyph& block = f.glyphs.at(U'\u2588');
  EXPECT_EQ(block.right - block.left, 9);
  EXPECT_EQ(block.ascent + block.descent, 15);
}

TEST(Draw, EachCellInItsColours) {
  console::Screen s;
  // The place is column, then row, from 1. The low half of the attribute is the ink and the high
  // half the ground: 0x1E is ink 14 on ground 1.
  s.at(3, 2) = {'A', 0x1E};  // yellow on blue
  // 0xF4 has ink 4; of its high half, the top bit is the blinking and the other three give ground
  // 7.
  s.at(5, 2) = {219, 0xF4};  // a full block, red, blinking on light grey: shown steady
  manpics::Image im = manpics::draw_screen(s, font());
  ASSERT_EQ(im.width, 720);
  ASSERT_EQ(im.height, 375);
  auto px = [&](int x, int y) { return im.pixels[static_cast<std::size_t>(y) * im.width + x]; };
  // The screen's first cell: a blank, light grey on black.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(px(x, y), 0);
  // The A: its cell blue with yellow ink, and nothing outside it.
  int yellow = 0, blue = 0;
  // Column 3 starts at 2 * 9 = 18 and row 2 at 15, so the cell has 9 * 15 = 135 pixels. The limits
  // on the counts below are loose and do not fix the letter's shape.
  for (int y = 15; y < 30; ++y)
    for (int x = 18; x < 27; ++x) {
      EXPECT_TRUE(px(x, y) == 14 || px(x, y) == 1) << x << "," << y;
      ++(px(x, y) == 14 ? yellow : blue);
    }
  EXPECT_GT(yellow, 10);
  EXPECT_GT(blue, 60);
  // The columns just left and right of the cell stay black, so no ink has run over.
  for (int y = 15; y < 30; ++y) {
    EXPECT_EQ(px(17, y), 0);
    EXPECT_EQ(px(27, y), 0);
  }
  // The block: all red.
  for (int y = 15; y < 30; ++y)
    for (int x = 36; x < 45; ++x) EXPECT_EQ(px(x, y), 4);
}

TEST(RichText, APictureIsPlacedAndFoundAgain) {
  std::string rtf =
      "{\\rtf1\\ansi\r\n\\pard{\\*\\tallixpicture one 0}\\par\r\n\\pard{\\*\\tallixpicture two 0}\\par\r\n}\r\n";
  const std::string a = manpics::png_of(pattern(20, 10)), b = manpics::png_of(pattern(30, 5));
  ASSERT_TRUE(manpics::place_picture(&rtf, "one", 0x1234abcd, a, 2000));
  ASSERT_TRUE(manpics::place_picture(&rtf, "two", 7, b, 3000));
  // "one" gets the other picture after "two" is in place: the new data must replace the old within
  // its own tag and leave the order as it was.
  ASSERT_TRUE(manpics::place_picture(&rtf, "one", 0xfeed, b, 1500));  // made anew, not added
  EXPECT_FALSE(manpics::place_picture(&rtf, "three", 0, a, 1000));
  std::vector<manpics::Placed> p = manpics::placed_pictures(rtf);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].name, "one");
  EXPECT_EQ(p[0].crc, 0xfeedu);
  EXPECT_EQ(p[0].png, b);
  EXPECT_EQ(p[0].picw, 30);
  EXPECT_EQ(p[0].pich, 5);
  EXPECT_EQ(p[0].wgoal, 1500);
  // 1500 * 5 / 30 = 250: the height goal comes from the new picture's shape, not from the old
  // one's.
  EXPECT_EQ(p[0].hgoal, 250);
  EXPECT_EQ(p[1].name, "two");
  EXPECT_EQ(p[1].png, b);
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\n') {
      EXPECT_EQ(rtf[i - 1], '\r') << "DOS line ends, at " << i;
    }
  }
  // A replacement that left part of the old picture's group behind would upset this balance.
  EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{'), std::count(rtf.begin(), rtf.end(), '}'));
}

TEST(Table, KeysAndLines) {
  // Keys without a character are a zero byte and a scan code, as the BIOS gives them: H for up, <
  // for F2. The length 9 is needed because the string would otherwise end at its first zero.
  EXPECT_EQ(manpics::keys_of("ab{ENTER}{UP}{F2}{SP}{ESC}"), std::string("ab\r\0H\0< \x1b", 9));
  EXPECT_THROW(manpics::keys_of("{NOKEY}"), std::runtime_error);

  // The process number keeps two runs at the same time from sharing the file.
  fs::path f = fs::temp_directory_path() / ("tallix-table-" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream closes at the end of the statement, so the text is on disk before
  // read_table opens it.
  std::ofstream(f)
      << "# a comment\r\npicture one screen 8000\r\n  run TLXRESP.EXE 31 {ENTER}x y\r\n  snapshot -2\r\n"
         "picture menu window 6000\r\n";
  std::vector<manpics::Picture> t = manpics::read_table(f);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].name, "one");
  ASSERT_EQ(t[0].runs.size(), 1u);
  EXPECT_EQ(t[0].runs[0].program, "TLXRESP.EXE");
  EXPECT_EQ(t[0].runs[0].code, 31);
  // The keys go on to the end of the line, blanks included.
  EXPECT_EQ(t[0].runs[0].keys, "\rx y");
  EXPECT_EQ(t[0].snapshot, -2);
  EXPECT_EQ(t[1].kind, "window");
  std::ofstream(f) << "picture one screen 8000\n  walk TLXRESP.EXE\n";
  try {
    manpics::read_table(f);
    ADD_FAILURE() << "an unknown line is taken";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(":2:"), std::string::npos) << e.what();
  }
  fs::remove(f);
}
