// The pictures in the rich text of the manual: each {\pict} group with its PNG in hexadecimal,
// after the tag {\*\tallixpicture NAME CRC} that names it. Word processors pass over the tag (an
// ignorable destination); the tool finds each picture by it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MANPICS.h"

namespace manpics {
namespace {

const char kTag[] = "{\\*\\tallixpicture ";

// The end of the group that opens at `at` (the place after its closing brace), or npos.
std::size_t group_end(const std::string& s, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    if (s[i] == '{') ++depth;
    if (s[i] == '}' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

// The number after a control word in the group, or 0.
int word_value(const std::string& group, const char* word) {
  std::string w = std::string("\\") + word;
  for (std::size_t at = group.find(w); at != std::string::npos; at = group.find(w, at + 1)) {
    std::size_t v = at + w.size();
    if (v < group.size() && (std::isdigit(static_cast<unsigned char>(group[v])) || group[v] == '-'))
      return std::atoi(group.c_str() + v);
  }
  return 0;
}

// The hexadecimal data of a {\pict} group: its text after the last control word, line ends left out.
std::string hex_bytes(const std::string& group) {
  std::size_t last = group.rfind('\\');
  std::size_t at = group.find_first_of(" \r\n", last);
  std::string out;
  int hi = -1;
  for (std::size_t i = at; i + 1 < group.size(); ++i) {
    char c = group[i];
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) continue;
    if (hi < 0) {
      hi = v;
    } else {
      out += static_cast<char>(hi << 4 | v);
      hi = -1;
    }
  }
  return out;
}

}  // namespace

std::vector<Placed> placed_pictures(const std::string& rtf) {
  std::vector<Placed> out;
  for (std::size_t at = rtf.find(kTag); at != std::string::npos; at = rtf.find(kTag, at + 1)) {
    Placed p;
    std::size_t end = rtf.find('}', at);
    if (end == std::string::npos) break;
    char name[64] = "";
    unsigned long crc = 0;
    if (std::sscanf(rtf.c_str() + at + sizeof kTag - 1, "%63s %lx", name, &crc) != 2) continue;
    p.name = name;
    p.crc = static_cast<std::uint32_t>(crc);
    std::size_t g = rtf.find_first_not_of(" \r\n", end + 1);
    if (g != std::string::npos && rtf.compare(g, 6, "{\\pict") == 0) {
      std::size_t ge = group_end(rtf, g);
      if (ge != std::string::npos) {
        std::string group = rtf.substr(g, ge - g);
        if (group.find("\\pngblip") != std::string::npos) p.png = hex_bytes(group);
        p.picw = word_value(group, "picw");
        p.pich = word_value(group, "pich");
        p.wgoal = word_value(group, "picwgoal");
        p.hgoal = word_value(group, "pichgoal");
      }
    }
    out.push_back(p);
  }
  return out;
}

bool place_picture(std::string* rtf, const std::string& name, std::uint32_t crc,
                   const std::string& png, int width_twips) {
  Image im;
  bool palette;
  if (!read_png(png, &im, &palette)) return false;
  std::string tag = kTag + name + " ";
  std::size_t at = rtf->find(tag);
  if (at == std::string::npos) return false;
  std::size_t tag_end = rtf->find('}', at);
  std::size_t g = rtf->find_first_not_of(" \r\n", tag_end + 1);
  std::size_t ge = g;
  if (g != std::string::npos && rtf->compare(g, 6, "{\\pict") == 0) ge = group_end(*rtf, g);
  if (ge == std::string::npos) return false;

  // The height in proportion to the width on the page; hexadecimal lines of 128 digits, DOS line ends.
  const int height_twips = static_cast<int>(static_cast<long>(width_twips) * im.height / im.width);
  char head[160];
  std::snprintf(head, sizeof head, "{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\r\n",
                im.width, im.height, width_twips, height_twips);
  std::string group = head;
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < png.size(); ++i) {
    const auto b = static_cast<unsigned char>(png[i]);
    group += digits[b >> 4];
    group += digits[b & 15];
    if (i % 64 == 63 || i + 1 == png.size()) group += "\r\n";
  }
  group += "}";
  char tagtext[96];
  std::snprintf(tagtext, sizeof tagtext, "%s%s %08lx}", kTag, name.c_str(),
                static_cast<unsigned long>(crc));
  rtf->replace(at, (g == ge ? tag_end + 1 : ge) - at, std::string(tagtext) + group);
  return true;
}

}  // namespace manpics
