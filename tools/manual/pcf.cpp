// An X11 bitmap font in the portable compiled format (PCF), as the X fonts ship it: the tables
// of metrics, bitmaps and encodings are read, the rest is passed over.
#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "MANPICS.h"

namespace manpics {
namespace {

// The tables a PCF file holds, by their type bits.
constexpr std::uint32_t kAccelerators = 1u << 1, kMetrics = 1u << 2, kBitmaps = 1u << 3,
                        kEncodings = 1u << 5;
// The format word of a table: byte order and bit order of its data, row padding, compression.
constexpr std::uint32_t kMsbByte = 1u << 2, kMsbBit = 1u << 3, kCompressedMetrics = 0x100;

std::string gunzip(const std::filesystem::path& file) {
  gzFile f = gzopen(file.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open the font " + file.string());
  std::string out;
  char buf[1 << 14];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  gzclose(f);
  if (n < 0) throw std::runtime_error("cannot read the font " + file.string());
  return out;
}

// The data of one table, read in its own byte order.
struct Reader {
  const std::string& s;
  std::size_t at;
  bool msb;
  void need(std::size_t n) const {
    if (at + n > s.size()) throw std::runtime_error("the font ends inside a table");
  }
  std::uint32_t u32() {
    need(4);
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    at += 4;
    return msb ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                  p[3])
               : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 |
                  p[0]);
  }
  std::int16_t i16() {
    need(2);
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
    at += 2;
    return static_cast<std::int16_t>(msb ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
  }
  std::uint8_t u8() {
    need(1);
    return static_cast<std::uint8_t>(s[at++]);
  }
};

struct Metric {
  int left, right, width, ascent, descent;
};

}  // namespace

Font read_font(const std::filesystem::path& pcf) {
  const std::string s = gunzip(pcf);  // gzread passes a file that is not compressed as it is
  if (s.size() < 8 || s.compare(0, 4, "\1fcp") != 0)
    throw std::runtime_error(pcf.string() + " is no PCF font");
  Reader head{s, 4, false};
  std::uint32_t ntables = head.u32();
  struct Table {
    std::uint32_t format, offset;
  };
  std::map<std::uint32_t, Table> tables;
  for (std::uint32_t i = 0; i < ntables; ++i) {
    std::uint32_t type = head.u32(), format = head.u32();
    head.u32();  // size
    std::uint32_t offset = head.u32();
    tables[type] = {format, offset};
  }
  for (std::uint32_t t : {kAccelerators, kMetrics, kBitmaps, kEncodings})
    if (!tables.count(t)) throw std::runtime_error(pcf.string() + " lacks a table it needs");

  // Each table repeats its format word, always least significant byte first.
  auto open = [&](std::uint32_t type) {
    Reader r{s, tables[type].offset, false};
    std::uint32_t format = r.u32();
    r.msb = (format & kMsbByte) != 0;
    return std::make_pair(r, format);
  };

  Font f;
  {
    auto [r, format] = open(kAccelerators);
    (void)format;
    r.at += 8;  // eight flag bytes
    f.ascent = static_cast<int>(r.u32());
    f.descent = static_cast<int>(r.u32());
  }
  std::vector<Metric> metrics;
  {
    auto [r, format] = open(kMetrics);
    if (format & kCompressedMetrics) {
      int n = r.i16();
      for (int i = 0; i < n; ++i) {
        Metric m;
        m.left = r.u8() - 0x80;
        m.right = r.u8() - 0x80;
        m.width = r.u8() - 0x80;
        m.ascent = r.u8() - 0x80;
        m.descent = r.u8() - 0x80;
        metrics.push_back(m);
      }
    } else {
      std::uint32_t n = r.u32();
      for (std::uint32_t i = 0; i < n; ++i) {
        Metric m;
        m.left = r.i16();
        m.right = r.i16();
        m.width = r.i16();
        m.ascent = r.i16();
        m.descent = r.i16();
        r.i16();  // attributes
        metrics.push_back(m);
      }
    }
  }
  std::vector<std::uint32_t> offsets;
  std::size_t bitmap_data = 0;
  int pad = 1;
  bool msb_bit = true;
  {
    auto [r, format] = open(kBitmaps);
    std::uint32_t n = r.u32();
    for (std::uint32_t i = 0; i < n; ++i) offsets.push_back(r.u32());
    r.at += 16;  // the four sizes of the bitmap data, one per padding
    bitmap_data = r.at;
    pad = 1 << (format & 3);
    msb_bit = (format & kMsbBit) != 0;
    if (((format >> 4) & 3) != 0 && !msb_bit)
      throw std::runtime_error(pcf.string() + ": a scan unit this reader does not take");
  }
  auto [enc, eformat] = open(kEncodings);
  (void)eformat;
  int min2 = enc.i16(), max2 = enc.i16(), min1 = enc.i16(), max1 = enc.i16();
  enc.i16();  // the default character
  for (int b1 = min1; b1 <= max1; ++b1)
    for (int b2 = min2; b2 <= max2; ++b2) {
      std::uint16_t idx = static_cast<std::uint16_t>(enc.i16());
      if (idx == 0xFFFF || idx >= metrics.size() || idx >= offsets.size()) continue;
      const Metric& m = metrics[idx];
      if (!f.width) f.width = m.width;
      Font::Glyph g;
      g.left = m.left;
      g.right = m.right;
      g.ascent = m.ascent;
      g.descent = m.descent;
      int w = m.right - m.left, h = m.ascent + m.descent;
      int stride = (w + 7) / 8, padded = ((stride + pad - 1) / pad) * pad;
      std::size_t at = bitmap_data + offsets[idx];
      if (w > 0 && at + static_cast<std::size_t>(padded) * h > s.size())
        throw std::runtime_error(pcf.string() + ": a glyph beyond the end of the font");
      for (int y = 0; y < h && w > 0; ++y)
        for (int x = 0; x < stride; ++x) {
          auto b = static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(y * padded + x)]);
          if (!msb_bit) {  // bits least significant first: turned round
            std::uint8_t t = 0;
            for (int k = 0; k < 8; ++k)
              if (b & (1 << k)) t = static_cast<std::uint8_t>(t | (0x80 >> k));
            b = t;
          }
          g.rows.push_back(b);
        }
      f.glyphs[static_cast<char32_t>(b1 << 8 | b2)] = std::move(g);
    }
  if (!f.width || f.ascent + f.descent <= 0)
    throw std::runtime_error(pcf.string() + " has no cell");
  return f;
}

std::filesystem::path picture_font() {
  for (const char* p :
       {"/usr/share/fonts/X11/misc/9x15.pcf.gz", "/usr/share/fonts/X11/misc/9x15.pcf"})
    if (std::filesystem::exists(p)) return p;
  throw std::runtime_error(
      "the font 9x15 of the X fonts is not there (Debian package xfonts-base)");
}

}  // namespace manpics
