// The shell's resources: the title picture and the icon as files (size, depth, palette,
// content), compiled in and found by name without regard to case, and the menu's pop-ups and
// items with their exact texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bmpfile.h"
#include "core.h"
#include "shell_run.h"

using namespace shell_test;

namespace {

// Checks the shell's resources in two forms: as files, read byte by byte or through read_bmp4, and
// as compiled into the module, loaded by name through the window calls. The picture tests look at
// measured areas and pixel counts rather than at an exact image, so the drawing may change within
// those limits. The menu test is strict and compares the order, ids and texts of all entries with
// a table.
constexpr std::uint32_t kWhite = 0xFFFFFF, kNavy = 0x000080, kYellow = 0xFFFF00;

TEST(TitlePicture, Is551By377FourBitsUncompressedWithTheStandardPalette) {
  // The file is read from the source tree, so this test needs neither a window backend nor a
  // loaded module.
  BmpFile b = read_bmp4(file_bytes(title_picture_path()));
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.width, 551);
  EXPECT_EQ(b.height, 377);
  EXPECT_EQ(b.planes, 1);
  EXPECT_EQ(b.bpp, 4);
  EXPECT_EQ(b.compression, 0);
  EXPECT_EQ(b.palette, kStandardPalette);
}

TEST(TitlePicture, IsWhiteWithABluePanelFramedInWhiteAndLettering) {
  BmpFile b = read_bmp4(file_bytes(title_picture_path()));
  ASSERT_TRUE(b.ok);
  for (int y = 0; y < b.height; ++y)
    for (int x = 470; x < b.width; ++x)
      ASSERT_EQ(b.rgb(x, y), kWhite) << "column " << x << " row " << y;
  // The panel: the bounds of the blue pixels.
  int l = b.width, t = b.height, r = -1, bt = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.rgb(x, y) == kNavy) {
        // The bounds start inside out, left and top at the far edge and right and bottom at -1, so
        // the first blue pixel sets all four.
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), bt = std::max(bt, y);
      }
  EXPECT_LT(l, 40);
  EXPECT_LT(t, 40);
  // The third argument is a tolerance: a width from 430 to 470 pixels passes, and below a height
  // from 255 to 295.
  EXPECT_NEAR(r - l + 1, 450, 20);
  EXPECT_NEAR(bt - t + 1, 275, 20);
  EXPECT_EQ(b.rgb(0, 0), kWhite);
  EXPECT_EQ(b.rgb(b.width / 2, b.height - 1), kWhite) << "white below the panel";
  // A white frame line runs inside the panel along its top, with blue on both sides of it.
  int frame_row = -1;
  for (int y = t + 1; y < t + 20 && frame_row < 0; ++y) {
    int run = 0;
    for (int x = l; x <= r; ++x) run += b.rgb(x, y) == kWhite;
    // White must fill more than nine tenths of the row, so lettering does not pass for the frame:
    // at a width of 450 the limit is 449 * 9 / 10 = 404, and 405 white pixels are needed.
    if (run > (r - l) * 9 / 10) frame_row = y;
  }
  // This also stops the test when no line was found, as -1 is below any t; the next check reads
  // the pixel above that row.
  ASSERT_GT(frame_row, t);
  EXPECT_EQ(b.rgb(l + (r - l) / 2, frame_row - 1), kNavy);
  // Lettering: yellow and white inside the frame.
  int yellow = 0, white = 0;
  // Counting starts 4 rows below the frame line and keeps away from the other edges, so that the
  // white of the frame is not taken for lettering.
  for (int y = frame_row + 4; y < bt - 12; ++y)
    for (int x = l + 14; x < r - 14; ++x) {
      yellow += b.rgb(x, y) == kYellow;
      white += b.rgb(x, y) == kWhite;
    }
  EXPECT_GT(yellow, 1000);
  EXPECT_GT(white, 1000);
}

TEST(Icon, IsOne32By32SixteenColourImageAndShipsAsAFile) {
  std::vector<std::uint8_t> ico = file_bytes(source_dir() + "/shell/resources/WTALLIX.ICO");
  // 22 bytes are the 6-byte file header and one 16-byte entry, 40 the image header; with fewer,
  // the fixed offsets read below would lie outside the file.
  ASSERT_GE(ico.size(), 22u + 40u);
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u) << "an icon";
  EXPECT_EQ(le(ico, 4, 2), 1u) << "one image";
  EXPECT_EQ(ico[6], 32);
  EXPECT_EQ(ico[7], 32);
  EXPECT_EQ(ico[8], 16) << "16 colours";
  // The last field of the entry, at 6 + 12 = 18, tells where the image header starts; the checks
  // that follow count from there.
  std::size_t off = le(ico, 18, 4);
  EXPECT_EQ(le(ico, off + 4, 4), 32u);
  EXPECT_EQ(le(ico, off + 8, 4), 64u) << "the image and its mask";
  EXPECT_EQ(le(ico, off + 14, 2), 4u) << "4 bits per pixel";
  EXPECT_EQ(le(ico, off + 16, 4), 0u) << "uncompressed";
  // After the 40-byte header come 16 colours of 4 bytes, 32 rows of 16 bytes (32 pixels at 4 bits)
  // and 32 mask rows of 4 bytes: 744 bytes after off, with nothing left over.
  EXPECT_EQ(off + 40 + 64 + 32 * 16 + 32 * 4, ico.size());
  EXPECT_EQ(file_bytes(dist_dir() + "/WTALLIX.ICO"), ico);
}

TEST(Resources, AreCompiledInAndFoundByNameWithoutRegardToCase) {
  win::headless::start({});
  HINSTANCE h = win::instance(wtallix_module);
  for (const char* n : {"Bitmap", "BITMAP", "bitmap"}) {
    HBITMAP b = LoadBitmap(h, n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(b->pixels.w, 551);
    EXPECT_EQ(b->pixels.h, 377);
    DeleteObject(b);
  }
  for (const char* n : {"Icon", "ICON", "icon"}) {
    HICON i = LoadIcon(h, n);
    ASSERT_NE(i, nullptr) << n;
    EXPECT_EQ(i->pixels.w, 32);
    EXPECT_EQ(i->pixels.h, 32);
  }
  for (const char* n : {"wtallix", "WTALLIX", "WTallix"}) EXPECT_NE(LoadMenu(h, n), nullptr) << n;
  // Names are looked up within one kind of resource, so the icon's name finds no bitmap.
  EXPECT_EQ(LoadBitmap(h, "Icon"), nullptr);
  EXPECT_EQ(LoadMenu(h, "Menu"), nullptr);
  EXPECT_STREQ(wtallix_module.name, "wtallix");
  EXPECT_STREQ(wtallix_module.description, "Tallix v2.0 for Windows");
}

TEST(Menu, HasTheFivePopUpsAndTheirItemsWithTheirExactTexts) {
  win::headless::start({});
  HMENU m = LoadMenu(win::instance(wtallix_module), "wtallix");
  ASSERT_NE(m, nullptr);
  struct Pop {
    std::string text;
    std::vector<std::pair<int, std::string>> items;
  };
  const std::vector<Pop> want = {
      {"&File",
       {{11, "&Make New Survey"},
        {12, "&Duplicate Survey with New Name"},
        {13, "&Files Combined"},
        {14, "&Save and Exit"}}},
      {"&Edit",
       {{21, "&Title of Survey"},
        {22, "&Summary Statement"},
        {23, "&Choice Title"},
        {24, "&Question Text"},
        {25, "&Add a Question"},
        {26, "&Delete a Question"},
        {27, "&One Choice Added"},
        {28, "&Remove Question Choice"}}},
      {"&Input Data",
       {{31, "&Add Data 1st Time"}, {32, "&More Data Added"}, {33, "&Delete Response"}}},
      {"&View/Print",
       {{41, "&View a Report"},
        {42, "P&rint a Survey Form"},
        {43, "&Print a Report"},
        {44, "&Send Rept. to Disk"},
        {45, "&Crosstab Print"},
        {46, "&Instructions View/Print"}}},
      {"&Help/Tutorial",
       {{51, "&Overview of Program"},
        {52, "&Demographic Groups"},
        {53, "&Profile File"},
        {54, "&Response Headings"},
        {55, "&Choice Titles"},
        {56, "&Sample Survey"},
        {57, "Designing a Survey"},
        {58, "Register Please"}}},
  };
  // The sizes are asserted before the loops because both lists are then read with the same index.
  ASSERT_EQ(m->items.size(), want.size());
  int count = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const auto& pop = m->items[i];
    EXPECT_TRUE(pop.popup);
    EXPECT_EQ(pop.text, want[i].text);
    ASSERT_EQ(pop.items.size(), want[i].items.size()) << want[i].text;
    for (std::size_t j = 0; j < pop.items.size(); ++j) {
      EXPECT_FALSE(pop.items[j].popup);
      EXPECT_EQ(pop.items[j].id, want[i].items[j].first);
      // The ampersand is part of the text compared: it marks the letter that picks the item, and
      // the last two help items have none.
      EXPECT_EQ(pop.items[j].text, want[i].items[j].second);
      ++count;
    }
  }
  // 4 + 8 + 3 + 6 + 8 items over the five pop-ups.
  EXPECT_EQ(count, 29);
}

}  // namespace
