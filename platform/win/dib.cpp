// Decoding of .BMP and .ICO files (see dib.h).
#include "dib.h"

namespace win {
namespace {

// Turns the bytes of a .BMP or .ICO file into 0xRRGGBB pixels, top row first. Both entry points
// check their own file header, then hand the bitmap header behind it to one shared decoder, which
// checks sizes before it reads rows. For an icon the decoder also reports where the colour rows
// end, because the mask starts there.
std::uint32_t u16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t s32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }

// The pixels of a BITMAPINFOHEADER and what follows it: the colour table, then the rows.
// `rows` is the height of the colour image (an icon's header counts its mask too).
bool decode_dib(const std::uint8_t* d, std::size_t n, std::size_t bits_at, int rows, Pixels& out,
                std::size_t* end) {
  if (n < 40 || u32(d) < 40) return false;
  std::size_t hsize = u32(d);
  std::int32_t w = s32(d + 4);
  std::uint32_t bpp = u16(d + 14), comp = u32(d + 16), used = u32(d + 32);
  if (w <= 0 || w > 16384 || rows <= 0 || rows > 16384 || comp != 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  // A count of zero means a full table: 16 entries at 4 bits per pixel. At 24 bits the pixels hold
  // their own colours and no table is read.
  std::size_t ncol = bpp <= 8 ? (used ? used : (1u << bpp)) : 0;
  if (ncol > 256) return false;
  std::size_t table = hsize;
  if (table + ncol * 4 > n) return false;
  std::size_t at = bits_at ? bits_at : table + ncol * 4;
  // Rows are padded to whole 32-bit units: 5 pixels of 4 bits are 20 bits, so (20 + 31) / 32 = 1
  // unit, 4 bytes.
  std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
  if (at + stride * rows > n) return false;
  out.resize(w, rows, 0);
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* row = d + at + stride * (rows - 1 - y);  // bottom-up
    for (int x = 0; x < w; ++x) {
      std::uint32_t idx = 0;
      if (bpp == 24) {
        out.at(x, y) = row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
        continue;
      }
      if (bpp == 8) idx = row[x];
      // The high half of the byte is the left pixel: 0x3A gives 3, then 10.
      if (bpp == 4) idx = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
      if (bpp == 1) idx = (row[x / 8] >> (7 - x % 8)) & 1;
      // A short colour table can leave an index without an entry; the decode then fails with `out`
      // partly filled.
      if (idx >= ncol) return false;
      const std::uint8_t* q = d + table + idx * 4;  // blue, green, red, reserved
      out.at(x, y) = q[0] | (q[1] << 8) | (q[2] << 16);
    }
  }
  if (end) *end = at + stride * rows;
  return true;
}

}  // namespace

bool decode_bmp(const std::uint8_t* data, std::size_t size, Pixels& out) {
  if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
  // This offset counts from the start of the file, so 14 is taken off below to count from the
  // bitmap header.
  std::size_t off = u32(data + 10);
  if (off < 14 || off >= size) return false;
  std::int32_t h = s32(data + 14 + 8);
  if (h <= 0) return false;  // top-down files are not resource bitmaps
  return decode_dib(data + 14, size - 14, off - 14, h, out, nullptr);
}

bool decode_ico(const std::uint8_t* data, std::size_t size, Pixels& out,
                std::vector<bool>& opaque) {
  if (size < 6 + 16 || u16(data) != 0 || u16(data + 2) != 1 || u16(data + 4) < 1) return false;
  std::size_t len = u32(data + 6 + 8), off = u32(data + 6 + 12);
  // Testing `off` first keeps `size - off` from wrapping.
  if (off >= size || len > size - off) return false;
  const std::uint8_t* d = data + off;
  std::int32_t h2 = s32(d + 8);
  if (len < 40 || h2 <= 0 || h2 % 2) return false;
  // A height of 64 means 32 colour rows and 32 mask rows.
  int rows = h2 / 2;
  std::size_t end = 0;
  if (!decode_dib(d, len, 0, rows, out, &end)) return false;
  std::size_t stride = ((static_cast<std::size_t>(out.w) + 31) / 32) * 4;
  if (end + stride * rows > len) return false;
  opaque.assign(static_cast<std::size_t>(out.w) * rows, true);
  for (int y = 0; y < rows; ++y) {
    // The mask is bottom-up too, at one bit per pixel; a set bit marks a transparent pixel.
    const std::uint8_t* row = d + end + stride * (rows - 1 - y);
    for (int x = 0; x < out.w; ++x)
      opaque[static_cast<std::size_t>(y) * out.w + x] = ((row[x / 8] >> (7 - x % 8)) & 1) == 0;
  }
  return true;
}

}  // namespace win
