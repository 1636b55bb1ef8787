// A plain reader of uncompressed .BMP files for the tests: the header fields and the colour of
// each pixel, written apart from the window layer's own decoder so that each checks the other.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"

namespace shell_test {

struct BmpFile {
  bool ok = false;
  std::int32_t width = 0, height = 0;
  int planes = 0, bpp = 0, compression = -1, colours = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::vector<std::uint8_t> index;     // top-down, one colour index per pixel
  std::uint32_t rgb(int x, int y) const {
    return palette[index[static_cast<std::size_t>(y) * width + x]];
  }
};

inline std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline BmpFile read_bmp4(const std::vector<std::uint8_t>& b) {
  BmpFile r;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return r;
  std::uint32_t off = le(b, 10, 4);
  r.width = static_cast<std::int32_t>(le(b, 18, 4));
  r.height = static_cast<std::int32_t>(le(b, 22, 4));
  r.planes = static_cast<int>(le(b, 26, 2));
  r.bpp = static_cast<int>(le(b, 28, 2));
  r.compression = static_cast<int>(le(b, 30, 4));
  r.colours = static_cast<int>(le(b, 46, 4));
  if (r.bpp != 4 || r.width <= 0 || r.height <= 0) return r;
  for (int i = 0; i < 16; ++i) {
    std::size_t p = 14 + 40 + i * 4;
    r.palette.push_back((b[p + 2] << 16) | (b[p + 1] << 8) | b[p]);
  }
  std::size_t stride = ((static_cast<std::size_t>(r.width) * 4 + 31) / 32) * 4;
  if (off + stride * r.height > b.size()) return r;
  r.index.resize(static_cast<std::size_t>(r.width) * r.height);
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      std::uint8_t byte = b[off + stride * (r.height - 1 - y) + x / 2];
      r.index[static_cast<std::size_t>(y) * r.width + x] = x % 2 ? byte & 0x0F : byte >> 4;
    }
  r.ok = true;
  return r;
}

// The standard 16-colour palette.
inline const std::vector<std::uint32_t> kStandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The repository and the distribution folder (tests/support/program_run.h), as texts.
inline std::string source_dir() { return tallix_test::source_dir().string(); }
inline std::string dist_dir() { return tallix_test::dist_dir().string(); }

inline std::string title_picture_path() { return source_dir() + "/shell/resources/WTALLIX.BMP"; }

}  // namespace shell_test
