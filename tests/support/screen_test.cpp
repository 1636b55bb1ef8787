/*
 * Reads console screens as UTF-8 text and checks them against expected text, and gives tests a
 * folder of their own, a program run in-process, shell output, text splitting and a checksum. Both
 * screen checks end in text_at, which cuts the expected text into glyphs and compares one glyph
 * with one cell. TempFolder moves the current folder of the whole process, so folders that overlap
 * must end in the reverse order of their making.
 */
#include "screen_test.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "cp437.h"
#include "headless.h"
#include "widekey.h"

namespace tallix_test {

std::string row_text(const console::Screen& s, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out += console::utf8(console::cp437_to_unicode(s.at(c, row).ch));
  return out;
}

std::string row_trimmed(const console::Screen& s, int row) {
  std::string out = row_text(s, row);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string cell_text(const console::Screen& s, int col, int row) {
  return console::utf8(console::cp437_to_unicode(s.at(col, row).ch));
}

namespace {

// Takes the length of each character from its first byte, so the text must be valid UTF-8: 0xC3
// 0xA9 is one glyph of two bytes and fills one cell.
std::vector<std::string> glyphs_of(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

::testing::AssertionResult text_at(const console::Screen& s, int col, int row,
                                   const std::string& text, int attr) {
  std::vector<std::string> g = glyphs_of(text);
  for (std::size_t k = 0; k < g.size(); ++k) {
    int c = col + static_cast<int>(k);
    // Tested before the cell is read, so that no column past the last is looked up. Five glyphs at
    // column 77 fail at the fifth, which would need column 81.
    if (c > console::kCols)
      return ::testing::AssertionFailure() << "\"" << text << "\" runs past column 80";
    if (cell_text(s, c, row) != g[k])
      return ::testing::AssertionFailure()
             << "at (" << col << "," << row << ") expected \"" << text << "\", found \""
             << row_text(s, row, col,
                         std::min(console::kCols, col + static_cast<int>(g.size()) - 1))
             << "\"";
    if (attr >= 0 && s.at(c, row).attr != attr)
      return ::testing::AssertionFailure()
             << "cell (" << c << "," << row << ") of \"" << text << "\" has attribute 0x"
             << std::hex << int(s.at(c, row).attr) << ", expected 0x" << attr;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult cell_is(const console::Screen& s, int col, int row,
                                   const std::string& glyph, int attr) {
  return text_at(s, col, row, glyph, attr);
}

// The zero byte is built by count, because a literal "\0" would convert to an empty string.
std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

std::string wide(const std::string& utf8) { return ext(console::kWideScan) + utf8; }

TempFolder::TempFolder() {
  old_ = std::filesystem::current_path();
  std::string tmpl = (std::filesystem::temp_directory_path() / "tallix-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so it needs a writable buffer that ends in a
  // zero byte.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Leaves the folder before removing it. The calls here take an error code because a destructor
  // must not throw.
  std::filesystem::current_path(old_, ec);
  // A test may have taken away the owner's rights to the folder, and without them its content
  // could not be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool TempFolder::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::string command_output(const std::string& cmd) {
  std::string out;
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

int on_console(const std::function<void()>& f, const std::string& keys) {
  // The console signals the end of a program by throwing, which unwinds `f` back to here; only an
  // `f` that returns by itself reaches the -2.
  console::headless::start(keys);
  try {
    f();
  } catch (const console::headless::ProgramExit& e) {
    return e.status;
  } catch (const console::headless::KeysExhausted&) {
    return -1;
  }
  return -2;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> ls;
  std::string cur;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      ls.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Text that ends in a line feed adds no empty last line: "a\r\nb" and "a\r\nb\r\n" both give two
  // lines.
  if (!cur.empty()) ls.push_back(cur);
  return ls;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Added even when empty, so "" gives one piece and "a,," gives three.
  out.push_back(cur);
  return out;
}

}  // namespace tallix_test

unsigned long tallix_test::file_crc(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::uint32_t crc = 0xFFFFFFFFu;
  char ch;
  while (in.get(ch)) {
    crc ^= static_cast<unsigned char>(ch);
    // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
    // polynomial is mixed in only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // An empty file also gives 0, as the start value is inverted back unchanged.
  return crc ^ 0xFFFFFFFFu;
}
