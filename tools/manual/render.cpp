// A text screen drawn as the colour text screen shows it, cell by cell in a bitmap font.
#include "MANPICS.h"
#include "cp437.h"

namespace manpics {

// The colour text screen's sixteen colours.
const std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Pixels hold colour numbers from 0 to 15, not RGB values. Each cell is filled with its background
// first, then only the glyph's set dots are laid over it.
Image draw_screen(const console::Screen& s, const Font& f) {
  const int cw = f.width, ch = f.ascent + f.descent;
  Image im;
  im.width = console::kCols * cw;
  im.height = console::kRows * ch;
  im.pixels.assign(static_cast<std::size_t>(im.width) * im.height, 0);
  for (int row = 1; row <= console::kRows; ++row)
    for (int col = 1; col <= console::kCols; ++col) {
      const console::Cell& c = s.at(col, row);
      const std::uint8_t fg = c.attr & 0x0F, bg = (c.attr >> 4) & 0x07;  // bit 7 blinks
      const int x0 = (col - 1) * cw, y0 = (row - 1) * ch;
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
          im.pixels[static_cast<std::size_t>(y0 + y) * im.width + x0 + x] = bg;
      auto g = f.glyphs.find(console::cp437_to_unicode(c.ch));
      if (g == f.glyphs.end() || c.ch == ' ') continue;
      const Font::Glyph& gl = g->second;
      // Rows are packed one bit a dot, leftmost in the high bit, and padded to whole bytes: a
      // glyph 9 wide has stride 2.
      const int w = gl.right - gl.left, stride = (w + 7) / 8;
      for (int y = 0; y < gl.ascent + gl.descent; ++y) {
        // Baselines are lined up: with a font ascent of 12, a glyph of ascent 9 starts 3 rows
        // down. Dots outside the cell are skipped, which also keeps writes inside the bitmap.
        const int py = y0 + f.ascent - gl.ascent + y;
        if (py < y0 || py >= y0 + ch) continue;
        for (int x = 0; x < w; ++x) {
          const int px = x0 + gl.left + x;
          if (px < x0 || px >= x0 + cw) continue;
          if (gl.rows[static_cast<std::size_t>(y * stride + x / 8)] & (0x80 >> (x % 8)))
            im.pixels[static_cast<std::size_t>(py) * im.width + px] = fg;
        }
      }
    }
  return im;
}

}  // namespace manpics
