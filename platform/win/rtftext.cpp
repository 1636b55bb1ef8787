// A document as plain text (see rtftext.h).
#include "rtftext.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "cp437.h"

namespace win {
namespace {

// Text stays as whole code points until wrap has measured it, so one element counts as one
// character; to_utf8 encodes the finished lines.
void utf8(std::u32string& s, char32_t c) { s += c; }

std::string to_utf8(const std::u32string& s) {
  std::string o;
  for (char32_t c : s) o += console::utf8(c);
  return o;
}

// Code page 1252: its bytes 0x80 to 0x9F differ from Latin-1 (0: unused).
char32_t cp1252(unsigned char b) {
  // Indexed by the byte less 0x80: 0x93 gives entry 19, 0x201C, the left double quote.
  static const char32_t high[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
  };
  if (b >= 0x80 && b < 0xA0) return high[b - 0x80] ? high[b - 0x80] : U'?';
  return b;
}

// A paragraph as it is gathered, with the settings that shape it.
struct Para {
  std::u32string text;
  int left = 0, first = 0;  // indents in characters (first: of the first line, from `left`)
  bool centred = false;
  bool space_before = false, space_after = false;
};

// Wraps a paragraph into lines of at most `width` characters; a tab goes to the next multiple
// of four; an empty paragraph is one empty line.
void wrap(const Para& p, int width, std::vector<std::string>& out) {
  // A blank line is added only after a line with text, so the output never starts with one, and
  // space after one paragraph and before the next makes a single blank line.
  if (p.space_before && !out.empty() && !out.back().empty()) out.emplace_back();
  std::vector<std::u32string> lines;
  // A negative `first` makes a hanging indent: left 4 and first -2 start the first line at column
  // 2 and the later ones at 4.
  int indent = std::max(0, p.left + p.first);
  // Capping the indent at width - 1 leaves at least one column for text; without it the splitting
  // loop below could make no progress.
  std::u32string line(static_cast<std::size_t>(std::min(indent, width - 1)), U' ');
  std::u32string word;
  auto room = [&] { return width; };
  auto flush_word = [&] {
    if (word.empty()) return;
    // A line holding only its indent is not pushed here, or a word too wide for it would leave a
    // blank line behind. With width 10, "abcde " and "fghij" need 11, so "abcde" is pushed and the
    // word starts the next line.
    if (line.size() + word.size() > static_cast<std::size_t>(room()) &&
        line.find_first_not_of(U' ') != std::u32string::npos) {
      while (!line.empty() && line.back() == U' ') line.pop_back();
      lines.push_back(line);
      line.assign(static_cast<std::size_t>(std::min(std::max(0, p.left), width - 1)), U' ');
    }
    // The subtraction is unsigned and relies on the line never being longer than `width`, which
    // the caps on indents, spaces and tabs keep. With width 10 and indent 2, a word of 20
    // characters is cut into 8, 8 and 4.
    while (word.size() >
           static_cast<std::size_t>(room()) - line.size()) {  // a word wider than the line
      std::size_t fit = static_cast<std::size_t>(room()) - line.size();
      line += word.substr(0, fit);
      word.erase(0, fit);
      lines.push_back(line);
      line.assign(static_cast<std::size_t>(std::min(std::max(0, p.left), width - 1)), U' ');
    }
    line += word;
    word.clear();
  };
  for (char32_t c : p.text) {
    if (c == U' ') {
      flush_word();
      if (line.size() < static_cast<std::size_t>(room())) line += U' ';
    } else if (c == U'\t') {
      flush_word();
      std::size_t to = (line.size() / 4 + 1) * 4;
      // A stop at or past the edge shrinks the tab to one space: with width 10, a line of 9 would
      // go to 12 and goes to 10 instead.
      if (to >= static_cast<std::size_t>(room())) to = line.size() + 1;
      line.resize(std::min(to, static_cast<std::size_t>(room())), U' ');
    } else if (c == U'\n') {
      flush_word();
      while (!line.empty() && line.back() == U' ') line.pop_back();
      lines.push_back(line);
      line.assign(static_cast<std::size_t>(std::min(std::max(0, p.left), width - 1)), U' ');
    } else {
      word += c;
    }
  }
  // The last word has no separator after it to flush it.
  flush_word();
  while (!line.empty() && line.back() == U' ') line.pop_back();
  lines.push_back(line);
  for (std::u32string& l : lines) {
    if (p.centred) {
      // The indent is dropped first, so centring counts the words alone: 7 characters in a width
      // of 20 get 6 spaces before them.
      std::size_t a = l.find_first_not_of(U' ');
      l = a == std::u32string::npos ? U"" : l.substr(a);
      int pad = (width - static_cast<int>(l.size())) / 2;
      l.insert(0, static_cast<std::size_t>(std::max(0, pad)), U' ');
    }
    out.push_back(to_utf8(l));
  }
  if (p.space_after) out.emplace_back();
}

// The destinations whose text is not the document's: fonts, colours, styles, the description,
// headers and footers, pictures, field instructions, and every ignorable one (\*).
bool skipped(const std::string& word) {
  static const char* const names[] = {
      "fonttbl", "colortbl", "stylesheet", "info",      "header",           "headerl",
      "headerr", "headerf",  "footer",     "footerl",   "footerr",          "footerf",
      "pict",    "fldinst",  "object",     "listtable", "listoverridetable"};
  for (const char* n : names)
    if (word == n) return true;
  return false;
}

// Reads the Rich Text in one pass: characters gather in `para`, control words change its settings
// or the current group, and each paragraph end hands it to wrap.
std::vector<std::string> rich_text(const std::string& s, int width) {
  std::vector<std::string> out;
  struct Group {
    bool skip;
    int uc;
  };
  // The bottom entry is never popped, so back() stays valid when the braces do not balance.
  std::vector<Group> groups{{false, 1}};
  Para para;
  int skip_chars = 0;  // fallback characters still to drop after \uN
  auto emit = [&](char32_t c) {
    if (groups.back().skip) return;
    if (skip_chars > 0) {
      --skip_chars;
      return;
    }
    utf8(para.text, c);
  };
  // Indents and centring carry over to the next paragraph until \pard or their own control words
  // change them.
  auto end_para = [&] {
    wrap(para, width, out);
    para.text.clear();
    para.space_before = false;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '{') {
      // The copy lets an inner group inherit `skip` and `uc`; popping it brings back the outer
      // values.
      groups.push_back(groups.back());
      ++i;
    } else if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      ++i;
    } else if (c == '\r' || c == '\n') {
      // Raw line ends only break up the file; paragraphs end at \par.
      ++i;
    } else if (c != '\\') {
      emit(cp1252(static_cast<unsigned char>(c)));
      ++i;
    } else if (i + 1 >= s.size()) {
      ++i;
    } else if (!std::isalpha(static_cast<unsigned char>(s[i + 1]))) {
      char sym = s[i + 1];
      i += 2;
      if (sym == '\\' || sym == '{' || sym == '}') {
        emit(static_cast<unsigned char>(sym));
      } else if (sym == '~') {
        emit(U' ');
      } else if (sym == '_') {
        emit(U'-');
      } else if (sym == '*') {
        groups.back().skip = true;
      } else if (sym == '\'' && i + 2 <= s.size()) {
        // Two hex digits name a byte of the code page: \'e9 becomes é.
        emit(cp1252(static_cast<unsigned char>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16))));
        i += 2;
      } else if ((sym == '\r' || sym == '\n') && !groups.back().skip) {
        end_para();  // a backslash at a line end is a paragraph
      }
    } else {
      std::size_t a = ++i;
      while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
      std::string word = s.substr(a, i - a);
      bool has_num = false;
      long num = 0;
      std::size_t n0 = i;
      if (i < s.size() && (s[i] == '-' || std::isdigit(static_cast<unsigned char>(s[i])))) {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        num = std::strtol(s.substr(n0, i - n0).c_str(), nullptr, 10);
        has_num = true;
      }
      // Just one space belongs to the control word; a second one is text.
      if (i < s.size() && s[i] == ' ') ++i;  // the delimiter
      bool skip = groups.back().skip;
      if (skipped(word)) {
        groups.back().skip = true;
      } else if (word == "par") {
        // A \par inside a skipped group must not end the paragraph being gathered outside it.
        if (!skip) end_para();
      } else if (word == "line") {
        emit(U'\n');
      } else if (word == "tab") {
        emit(U'\t');
      } else if (word == "page") {
        if (!skip) {
          if (!para.text.empty()) end_para();
          if (!out.empty() && !out.back().empty()) out.emplace_back();
        }
      } else if (word == "pard") {
        para.left = para.first = 0;
        para.centred = false;
        para.space_after = false;
      } else if (word == "li") {
        // 180 units count as one character, so \li720 indents by 4.
        para.left = static_cast<int>(num / 180);
      } else if (word == "fi") {
        para.first = static_cast<int>(num / 180);
      } else if (word == "qc") {
        para.centred = true;
      } else if (word == "ql" || word == "qj" || word == "qr") {
        para.centred = false;
      } else if (word == "sb") {
        para.space_before = num > 0;
      } else if (word == "sa") {
        para.space_after = num >= 120;
      } else if (word == "bullet") {
        emit(U'•');
      } else if (word == "endash") {
        emit(U'–');
      } else if (word == "emdash") {
        emit(U'—');
      } else if (word == "lquote") {
        emit(U'‘');
      } else if (word == "rquote") {
        emit(U'’');
      } else if (word == "ldblquote") {
        emit(U'“');
      } else if (word == "rdblquote") {
        emit(U'”');
      } else if (word == "uc" && has_num) {
        groups.back().uc = static_cast<int>(num);
      } else if (word == "u" && has_num) {
        emit(static_cast<char32_t>(num < 0 ? num + 65536 : num));
        if (!skip) skip_chars = groups.back().uc;
      }
    }
  }
  // The last paragraph may lack its \par.
  if (!para.text.empty()) end_para();
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// Each line is wrapped as a paragraph of its own with no indents, so empty lines are kept.
std::vector<std::string> plain_text(const std::string& s, int width) {
  std::vector<std::string> out;
  Para p;
  for (unsigned char b : s) {
    if (b == 0x1A) break;  // the end-of-file byte
    if (b == '\r') continue;
    if (b == '\n') {
      wrap(p, width, out);
      p.text.clear();
    } else {
      utf8(p.text, cp1252(b));
    }
  }
  if (!p.text.empty()) wrap(p, width, out);
  return out;
}

}  // namespace

std::vector<std::string> document_text(const std::string& bytes, int width) {
  // The minimum also keeps wrap's width - 1 positive.
  if (width < 8) width = 8;
  if (bytes.rfind("{\\rtf", 0) == 0) return rich_text(bytes, width);
  return plain_text(bytes, width);
}

}  // namespace win
