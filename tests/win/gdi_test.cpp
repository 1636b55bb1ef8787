// Painting under the headless backend: erasing with the class brush, the block copy from a
// memory device context and its clipping, deleted objects, resources by name and the decoding
// of .BMP and .ICO files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win_headless.h"
#include "windows.h"

namespace {

// A 4-bit .BMP file of w x h pixels whose pixel (x, y) has the colour index f(x, y).
template <class F>
std::vector<std::uint8_t> bmp4(int w, int h, F f) {
  // Colours are written as 0xRRGGBB. Index 9 is red and index 12 is blue, the two that the test
  // picture uses.
  static const std::uint32_t pal[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  // Each row is padded to a multiple of 4 bytes. For w = 6 there are 24 bits, and (24 + 31) / 32 =
  // 1 unit, so 4 bytes.
  int stride = ((w * 4 + 31) / 32) * 4;
  std::vector<std::uint8_t> b;
  // The format is little-endian: the low byte goes first, and u32 below likewise writes its low
  // half first.
  auto u16 = [&](unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  // The pixels start after the 14-byte file header, the 40-byte info header and 16 palette entries
  // of 4 bytes: offset 118.
  unsigned off = 14 + 40 + 64;
  b.push_back('B');
  b.push_back('M');
  u32(off + stride * h);
  u16(0);
  u16(0);
  u32(off);
  // The info header begins here with its own size. The order and width of the fields that follow
  // are fixed by the format.
  u32(40);
  u32(w);
  // A positive height means that the rows are stored from the bottom up, which the pixel loop has
  // to match.
  u32(h);
  u16(1);
  u16(4);
  // Compression 0 means plain pixels. This field lies at byte 30 of the file, where the
  // malformed-file test changes it.
  u32(0);
  u32(stride * h);
  u32(0);
  u32(0);
  u32(16);
  u32(16);
  // A palette entry is stored as blue, green, red and a zero byte.
  for (std::uint32_t c : pal) {
    b.push_back(c & 0xFF);
    b.push_back((c >> 8) & 0xFF);
    b.push_back(c >> 16);
    b.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    // Two pixels share a byte, with the even x in the high half. In the picture's row 2, indices 9
    // and 12 make the first byte 0x9C.
    for (int x = 0; x < w; ++x) row[x / 2] |= static_cast<std::uint8_t>(f(x, y) << (x % 2 ? 0 : 4));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// A picture of 6 x 4: red with a blue pixel at (1, 2).
const std::vector<std::uint8_t> small = bmp4(6, 4, [](int x, int y) {
  return x == 1 && y == 2 ? 12 : 9;
});
// The table points into small's bytes, so small must be built first and outlive it. A zero entry
// ends the list.
const RESOURCEDEF resources[] = {{RT_BITMAP, 1, small.data(), small.size()}, {0, 0, nullptr, 0}};
// The name leads to number 1, under which the table above holds the data.
const RESNAMEDEF names[] = {{RT_BITMAP, "PICTURE", 1}, {0, nullptr, 0}};
const MODULEDEF module = {"test", "test module", resources, names};

LRESULT CALLBACK plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class Gdi : public ::testing::Test {
 protected:
  // The backend is started afresh for each test, so paints and blits are counted from zero. The
  // class must be registered before CreateWindow can use it.
  void SetUp() override {
    win::headless::start({});
    WNDCLASS wc{};
    wc.lpfnWndProc = plain;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "Plain";
    RegisterClass(&wc);
    inst = win::instance(module);
    hwnd = CreateWindow("Plain", "", WS_OVERLAPPEDWINDOW, 0, 0, 40, 30, NULL, NULL, inst, NULL);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // The first paint is finished here, so every test begins with a white client area.
    UpdateWindow(hwnd);
  }
  HINSTANCE inst = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(Gdi, FirstPaintErasesWithTheClassBrush) {
  ASSERT_EQ(win::headless::client_width(hwnd), 40);
  EXPECT_EQ(win::headless::pixel(hwnd, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(win::headless::pixel(hwnd, 39, 29), 0xFFFFFFu);
  EXPECT_EQ(win::headless::paints().size(), 1u);
}

TEST_F(Gdi, BitmapsAreFoundByNameWithoutRegardToCase) {
  // A # followed by digits is the number written as text, so #1 finds the same bitmap without its
  // name.
  for (const char* n : {"PICTURE", "picture", "Picture", "#1"}) {
    HBITMAP b = LoadBitmap(inst, n);
    EXPECT_NE(b, nullptr) << n;
    DeleteObject(b);
  }
  EXPECT_EQ(LoadBitmap(inst, "Pictures"), nullptr);
  EXPECT_EQ(LoadBitmap(inst, MAKEINTRESOURCE(2)), nullptr);
  EXPECT_EQ(LoadMenu(inst, "PICTURE"), nullptr) << "a name of one kind does not find another kind";
}

// Copies the picture to (x, y) of the window in a block of w x h through a memory DC.
void copy(HWND hwnd, HBITMAP b, int x, int y, int w, int h, int sx = 0, int sy = 0) {
  PAINTSTRUCT ps;
  // BeginPaint clips drawing to the invalid area, so the whole window is invalidated first. FALSE
  // keeps what is already drawn from being erased.
  InvalidateRect(hwnd, NULL, FALSE);
  HDC dc = BeginPaint(hwnd, &ps);
  HDC mem = CreateCompatibleDC(dc);
  // The old bitmap is kept so that it can be put back before the DC is deleted, leaving b selected
  // nowhere.
  HGDIOBJ old = SelectObject(mem, b);
  EXPECT_TRUE(BitBlt(dc, x, y, w, h, mem, sx, sy, SRCCOPY));
  SelectObject(mem, old);
  DeleteDC(mem);
  EndPaint(hwnd, &ps);
}

TEST_F(Gdi, BlockCopyPutsThePictureAtItsPlaceAndCopiesOnlyWhatExists) {
  HBITMAP b = LoadBitmap(inst, "Picture");
  copy(hwnd, b, 10, 5, 20, 20);  // larger than the picture
  using win::headless::pixel;
  EXPECT_EQ(pixel(hwnd, 10, 5), 0xFF0000u);
  // The blue pixel (1, 2) moves by (10, 5) to (11, 7).
  EXPECT_EQ(pixel(hwnd, 11, 7), 0x0000FFu);
  EXPECT_EQ(pixel(hwnd, 15, 8), 0xFF0000u);
  EXPECT_EQ(pixel(hwnd, 16, 5), 0xFFFFFFu) << "right of the picture the window keeps its white";
  EXPECT_EQ(pixel(hwnd, 10, 9), 0xFFFFFFu) << "below the picture the window keeps its white";
  EXPECT_EQ(pixel(hwnd, 9, 5), 0xFFFFFFu);
  ASSERT_EQ(win::headless::blits().size(), 1u);
  const auto& bl = win::headless::blits()[0];
  EXPECT_EQ(bl.window, hwnd);
  EXPECT_EQ(bl.source, "Picture");
  // The record holds the size asked for, 20 x 20, although only 6 x 4 pixels existed to copy.
  EXPECT_EQ((std::vector<int>{bl.x, bl.y, bl.w, bl.h, bl.sx, bl.sy}),
            (std::vector<int>{10, 5, 20, 20, 0, 0}));
}

TEST_F(Gdi, BlockCopyIsClippedAtTheWindowEdgeAndTakesTheSourceOffset) {
  HBITMAP b = LoadBitmap(inst, "Picture");
  // Source pixel (1, 2), the blue one, lands on (38, 28) and red (2, 3) on (39, 29). The 40 x 30
  // window has room for only those two columns and rows.
  copy(hwnd, b, 38, 28, 6, 4, 1, 2);
  EXPECT_EQ(win::headless::pixel(hwnd, 38, 28), 0x0000FFu);
  EXPECT_EQ(win::headless::pixel(hwnd, 39, 29), 0xFF0000u);
}

TEST_F(Gdi, DeletedBitmapCannotBeSelected) {
  HBITMAP b = LoadBitmap(inst, "Picture");
  HDC mem = CreateCompatibleDC(NULL);
  EXPECT_TRUE(DeleteObject(b));
  // The second delete fails because the first one already removed the object.
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_EQ(SelectObject(mem, b), nullptr);
  EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects stay";
  DeleteDC(mem);
}

TEST_F(Gdi, InvalidatingWithEraseWhitensOnlyThatArea) {
  HBITMAP b = LoadBitmap(inst, "Picture");
  copy(hwnd, b, 0, 0, 6, 4);
  // The right and bottom edges are not included, so this covers columns 0 to 2. Column 2 turns
  // white and column 3 keeps the picture's red.
  RECT r{0, 0, 3, 4};
  InvalidateRect(hwnd, &r, TRUE);
  UpdateWindow(hwnd);
  EXPECT_EQ(win::headless::pixel(hwnd, 2, 0), 0xFFFFFFu);
  EXPECT_EQ(win::headless::pixel(hwnd, 3, 0), 0xFF0000u);
}

TEST(Dib, MalformedFilesAreNotBitmaps) {
  win::headless::start({});
  // Each bad file is the good picture with one thing wrong, so a refusal can only come from that
  // change.
  std::vector<std::uint8_t> bad = small;
  bad[0] = 'X';
  // At 100 bytes the file ends inside the palette, before the pixels at offset 118.
  std::vector<std::uint8_t> cut(small.begin(), small.begin() + 100);
  std::vector<std::uint8_t> rle = small;
  rle[14 + 16] = 2;  // compressed
  const RESOURCEDEF res[] = {{RT_BITMAP, 1, bad.data(), bad.size()},
                             {RT_BITMAP, 2, cut.data(), cut.size()},
                             {RT_BITMAP, 3, rle.data(), rle.size()},
                             {0, 0, nullptr, 0}};
  // With no name table, these bitmaps can be found by number only.
  const MODULEDEF m = {"bad", "", res, nullptr};
  HINSTANCE h = win::instance(m);
  for (WORD n : {1, 2, 3}) EXPECT_EQ(LoadBitmap(h, MAKEINTRESOURCE(n)), nullptr) << n;
}

}  // namespace
