// PNG files of palette images: written with 4 bits a pixel and the text screen's palette, read
// back for the tests (palette images of 1 to 8 bits a pixel, not interlaced; of any other PNG
// only the size).
#include <zlib.h>

#include <stdexcept>

#include "MANPICS.h"

namespace manpics {
namespace {

// Appends the value most significant byte first, the order PNG uses for its numbers: 0x0102 goes
// out as 00 00 01 02.
void put32(std::string& s, std::uint32_t v) {
  for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Reads back what put32 writes. The caller makes sure that four bytes are there; the cast through
// unsigned char keeps a byte of 0x80 or more from spreading its sign into the higher ones.
std::uint32_t get32(const std::string& s, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i]));
  };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The length counts the data alone, while the CRC covers type and data, so an empty chunk still
// takes 12 bytes.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

// The array also holds a terminating zero, so its users give the length 8 themselves.
const char kSignature[] = "\x89PNG\r\n\x1a\n";

}  // namespace

std::uint32_t crc32_of(const std::string& bytes) {
  return static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                            static_cast<uInt>(bytes.size())));
}

// Needs width * height entries in im.pixels; only the low four bits of each are kept.
std::string png_of(const Image& im) {
  std::string out(kSignature, 8), ihdr;
  put32(ihdr, static_cast<std::uint32_t>(im.width));
  put32(ihdr, static_cast<std::uint32_t>(im.height));
  // The length is given because the string holds zero bytes, at the first of which a plain
  // conversion would stop.
  ihdr += std::string("\x04\x03\x00\x00\x00",
                      5);  // 4 bits, palette, deflate, no filter set, no interlace
  chunk(out, "IHDR", ihdr);
  std::string plte;
  for (std::uint32_t c : kPalette) {
    plte += static_cast<char>(c >> 16);
    plte += static_cast<char>((c >> 8) & 0xFF);
    plte += static_cast<char>(c & 0xFF);
  }
  chunk(out, "PLTE", plte);
  // Each row: the filter byte 0 (none), then two pixels a byte, the left one in the high half.
  const int stride = (im.width + 1) / 2;
  std::string raw;
  raw.reserve(static_cast<std::size_t>(stride + 1) * im.height);
  for (int y = 0; y < im.height; ++y) {
    raw += '\0';
    for (int x = 0; x < im.width; x += 2) {
      // Pixels 7 and 12 become the byte 0x7C. With an odd width the last byte's low half is 0: 5
      // pixels take 3 bytes.
      int hi = im.pixels[static_cast<std::size_t>(y) * im.width + x] & 0x0F;
      int lo = x + 1 < im.width ? im.pixels[static_cast<std::size_t>(y) * im.width + x + 1] & 0x0F
                                : 0;
      raw += static_cast<char>(hi << 4 | lo);
    }
  }
  // An upper bound to begin with; compress2 puts the true length into n, and z is cut to it.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::string z(n, '\0');
  if (compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("cannot compress a picture");
  z.resize(n);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  return out;
}

// True with *palette false means that only the size was read. The pixels are palette indices; the
// colours of PLTE are not looked at.
bool read_png(const std::string& png, Image* im, bool* palette) {
  *palette = false;
  // 33 bytes are the signature and a whole IHDR chunk: 8 + 12 + 13.
  if (png.size() < 33 || png.compare(0, 8, kSignature, 8) != 0) return false;
  std::size_t at = 8;
  int depth = 0, type = -1, interlace = 0;
  std::string z;
  while (at + 12 <= png.size()) {
    std::uint32_t len = get32(png, at);
    // Tested before the data and its CRC are read, since len comes from the file.
    if (at + 12 + len > png.size()) return false;
    std::string kind = png.substr(at + 4, 4), data = png.substr(at + 8, len);
    if (get32(png, at + 8 + len) != crc32_of(kind + data)) return false;
    if (kind == "IHDR" && len == 13) {
      im->width = static_cast<int>(get32(data, 0));
      im->height = static_cast<int>(get32(data, 4));
      depth = static_cast<unsigned char>(data[8]);
      type = static_cast<unsigned char>(data[9]);
      interlace = static_cast<unsigned char>(data[12]);
    } else if (kind == "IDAT") {
      // The IDAT chunks together carry one zlib stream, so they are joined before unpacking.
      z += data;
    } else if (kind == "IEND") {
      break;
    }
    at += 12 + len;
  }
  if (im->width <= 0 || im->height <= 0) return false;
  if (type != 3 || depth > 8 || interlace) return true;  // a picture, but not one to read here
  const std::size_t stride = (static_cast<std::size_t>(im->width) * depth + 7) / 8;
  std::string raw((stride + 1) * im->height, '\0');
  uLongf n = static_cast<uLongf>(raw.size());
  // The stream must fill raw exactly; a longer or a shorter one is refused.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &n, reinterpret_cast<const Bytef*>(z.data()),
                 static_cast<uLong>(z.size())) != Z_OK ||
      n != raw.size())
    return false;
  im->pixels.assign(static_cast<std::size_t>(im->width) * im->height, 0);
  // The row above the first counts as zeros.
  std::string prev(stride, '\0');
  for (int y = 0; y < im->height; ++y) {
    const std::size_t base = y * (stride + 1);
    const int filter = static_cast<unsigned char>(raw[base]);
    std::string row = raw.substr(base + 1, stride);
    // The row is restored in place, so row[i - 1] is already a finished byte when the next one
    // needs it.
    for (std::size_t i = 0; i < stride; ++i) {  // undo the row's filter (the unit is a byte)
      int a = i ? static_cast<unsigned char>(row[i - 1]) : 0,
          b = static_cast<unsigned char>(prev[i]),
          c = i ? static_cast<unsigned char>(prev[i - 1]) : 0,
          x = static_cast<unsigned char>(row[i]);
      // Filter 4 takes the neighbour nearest to a + b - c, ties going to a, then b. With a = 10, b
      // = 20, c = 12, p is 18, the distances are 8, 2 and 6, and b is taken.
      int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p,
          pc = p > c ? p - c : c - p;
      int pred = filter == 1   ? a
                 : filter == 2 ? b
                 : filter == 3 ? (a + b) / 2
                 : filter == 4 ? (pa <= pb && pa <= pc ? a
                                  : pb <= pc           ? b
                                                       : c)
                               : 0;
      row[i] = static_cast<char>((x + pred) & 0xFF);
    }
    for (int x = 0; x < im->width; ++x) {
      // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 starts at bit 10: byte 1,
      // shifted right by 4, masked with 3.
      std::size_t bit = static_cast<std::size_t>(x) * depth;
      int byte = static_cast<unsigned char>(row[bit / 8]);
      im->pixels[static_cast<std::size_t>(y) * im->width + x] = static_cast<std::uint8_t>(
          (byte >> (8 - depth - bit % 8)) & ((1 << depth) - 1));
    }
    prev = row;
  }
  *palette = true;
  return true;
}

}  // namespace manpics
