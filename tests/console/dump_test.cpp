// The text form of headless screens: what a program run from outside leaves in TALLIX_SCREENS.
#include <gtest/gtest.h>

#include "headless.h"
#include "screen.h"

namespace {

namespace hl = console::headless;

// Every byte but 0 and every attribute, spread over the screen.
console::Screen varied(int seed) {
  console::Screen s;
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c) {
      // The cells are numbered row by row from the seed, so screens of different seeds hold
      // different content in the same place.
      int i = (r - 1) * console::kCols + (c - 1) + seed;
      // 1 + i % 255 runs through 1 to 255 and never gives 0, which would not come back unchanged.
      // 7 has no factor in common with 256, so 256 cells in a row take every attribute once.
      s.at(c, r) = console::Cell{static_cast<std::uint8_t>(1 + i % 255),
                                 static_cast<std::uint8_t>((i * 7) % 256)};
    }
  return s;
}

TEST(HeadlessDump, ScreensRoundTripThroughTheirTextForm) {
  console::Screen a = varied(0), b = varied(100);
  std::vector<console::Screen> back = hl::parse_dumps(hl::dump(a) + hl::dump(b));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(back[0] == a);
  EXPECT_TRUE(back[1] == b);
  for (int c = 1; c <= console::kCols; ++c) EXPECT_EQ(back[1].at(c, 25), b.at(c, 25));
}

TEST(HeadlessDump, ByteZeroShowsAsABlank) {
  console::Screen s;
  // The character changes to a blank, but its attribute must survive.
  s.at(1, 1) = console::Cell{0, 0x1E};
  std::vector<console::Screen> back = hl::parse_dumps(hl::dump(s));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].at(1, 1).ch, ' ');
  EXPECT_EQ(back[0].at(1, 1).attr, 0x1E);
}

TEST(HeadlessDump, AnUnfinishedScreenAtTheEndIsLeftOut) {
  std::string text = hl::dump(varied(3));
  // One whole screen followed by half of another: the half is dropped and the whole one before it
  // is still returned.
  std::string cut = text + text.substr(0, text.size() / 2);
  EXPECT_EQ(hl::parse_dumps(cut).size(), 1u);
  EXPECT_TRUE(hl::parse_dumps("").empty());
}

}  // namespace
