/*
 * Turns the manual and the programs' sources into UTF-8 text and tells whether a quote from the
 * one is a text of the other. Rich text is first read into plain text, because the curly marks
 * that enclose a quote may be control words until then. From the sources come the string literals,
 * joined and unescaped, and from a text file its lines, each with the place where it was found. A
 * quote is then tried against a literal cut into fixed texts and printf conversions, or against a
 * pattern with stars. Nothing found is kept between calls.
 */
#include "texts.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "cp437.h"

namespace mantest {
namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Code page 1252, where its bytes 0x80 to 0x9F differ from Latin-1.
char32_t cp1252(unsigned char b) {
  // Five places that the code page leaves open, such as 0x81, keep their own number. For example
  // 0x93 is entry 19, the opening curly quote U+201C.
  static const char32_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
}

// The destinations whose text is not the document's.
bool skipped(const std::string& w) {
  static const char* const names[] = {
      "fonttbl", "colortbl", "stylesheet", "info",      "header",           "footer",
      "pict",    "fldinst",  "object",     "listtable", "listoverridetable"};
  for (const char* n : names)
    if (w == n) return true;
  return false;
}

}  // namespace

// One pass over the bytes with a stack of groups. Braces change the stack, control words change
// its top entry or give a character, and every character goes out through put.
std::string rtf_text(const std::string& s) {
  std::string out;
  struct Group {
    bool skip;
    int uc;
  };
  // The bottom entry stands for the text outside any group and is never popped, so back() holds
  // even after a closing brace too many.
  std::vector<Group> groups{{false, 1}};
  int drop = 0;  // fallback characters still to pass over after \uN
  auto put = [&](char32_t c) {
    // Hidden text returns before the countdown, so it uses up no fallback characters.
    if (groups.back().skip) return;
    if (drop > 0) {
      --drop;
      return;
    }
    out += console::utf8(c);
  };
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '{') {
      groups.push_back(groups.back());
      ++i;
    } else if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      ++i;
    } else if (c == '\r' || c == '\n') {
      // Line ends in the file are layout only; the text's own come from words such as \par.
      ++i;
    } else if (c != '\\') {
      put(cp1252(static_cast<unsigned char>(c)));
      ++i;
    } else if (i + 1 < s.size() && !std::isalpha(static_cast<unsigned char>(s[i + 1]))) {
      // A backslash before anything but a letter is a control symbol, one character long and
      // without a number or a closing blank. Those not named below give no text.
      char sym = s[i + 1];
      i += 2;
      if (sym == '\\' || sym == '{' || sym == '}') put(static_cast<unsigned char>(sym));
      else if (sym == '~') put(U'\u00A0');
      else if (sym == '_') put(U'-');
      else if (sym == '*') groups.back().skip = true;
      else if (sym == '\'' && i + 2 <= s.size()) {
        put(cp1252(static_cast<unsigned char>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16))));
        i += 2;
      }
    } else {
      // A control word is its letters, then perhaps a number with a sign, then perhaps one blank.
      std::size_t a = ++i;
      while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
      std::string w = s.substr(a, i - a);
      long num = 0;
      bool has = false;
      std::size_t n0 = i;
      if (i < s.size() && (s[i] == '-' || std::isdigit(static_cast<unsigned char>(s[i])))) {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        num = std::strtol(s.substr(n0, i - n0).c_str(), nullptr, 10);
        has = true;
      }
      // This single blank ends the word and is not text; a second one would be.
      if (i < s.size() && s[i] == ' ') ++i;
      if (skipped(w)) groups.back().skip = true;
      else if (w == "par" || w == "line" || w == "page" || w == "row") put(U'\n');
      else if (w == "tab" || w == "cell") put(U'\t');
      else if (w == "ldblquote") put(U'\u201C');
      else if (w == "rdblquote") put(U'\u201D');
      else if (w == "lquote") put(U'\u2018');
      else if (w == "rquote") put(U'\u2019');
      else if (w == "endash") put(U'\u2013');
      else if (w == "emdash") put(U'\u2014');
      else if (w == "bullet") put(U'\u2022');
      else if (w == "uc" && has) groups.back().uc = static_cast<int>(num);
      else if (w == "u" && has) {
        // The number is a signed 16-bit one, so characters from 0x8000 up come as negatives: -3913
        // + 65536 = 61623, which is 0xF0B7.
        put(static_cast<char32_t>(num < 0 ? num + 65536 : num));
        // Set after put, which would otherwise drop the character itself. In a hidden group
        // nothing counts it down, so setting it there would eat visible text after the group.
        if (!groups.back().skip) drop = groups.back().uc;
      }
    }
  }
  return out;
}

// Straight quotation marks are not looked at. A second opening mark before the closing one stays
// part of the quote, and an opening mark that is never closed ends the search.
std::vector<std::string> quotes(const std::string& text) {
  std::vector<std::string> out;
  const std::string open = "\u201C", close = "\u201D";
  for (std::size_t a = text.find(open); a != std::string::npos; a = text.find(open, a + 1)) {
    std::size_t b = text.find(close, a);
    if (b == std::string::npos) break;
    out.push_back(text.substr(a + open.size(), b - a - open.size()));
    // Going on from the closing mark keeps an opening mark inside this quote from starting
    // another.
    a = b;
  }
  return out;
}

// A small scanner, not a compiler: it knows just enough of comments and character literals not to
// take a quotation mark in them for the start of a string.
std::vector<Literal> source_literals(const std::filesystem::path& file) {
  const std::string s = slurp(file);
  std::vector<Literal> out;
  int line = 1;
  bool joining = false;  // the last token was a literal: the next one joins it
  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t e = s.find("*/", i + 2);
      // Lines inside the comment are counted as well, or the places of all later literals would be
      // too low.
      for (std::size_t k = i; k < (e == std::string::npos ? s.size() : e); ++k)
        line += s[k] == '\n';
      i = e == std::string::npos ? s.size() : e + 2;
    } else if (c == '\'') {  // a character literal
      // Passed over so that '"' does not open a string; a backslash takes the next character with
      // it, as in '\''.
      ++i;
      while (i < s.size() && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
      ++i;
      joining = false;
    } else if (c == '"') {
      if (i > 0 && s[i - 1] == 'R') {  // a raw literal R"(...)": passed over
        std::size_t e = s.find(")\"", i);
        i = e == std::string::npos ? s.size() : e + 2;
        joining = false;
        continue;
      }
      std::string t;
      // The line where the literal opens, which stays its place when others join it.
      int at = line;
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] != '\\') {
          t += s[i];  // the source's own bytes: UTF-8
          continue;
        }
        char e = s[++i];
        switch (e) {
          case 'n': t += '\n'; break;
          case 't': t += '\t'; break;
          case 'r': t += '\r'; break;
          case 'x': {
            // At most two digits are read. Values from 0x80 are code page 437 as the screen shows
            // it, so \xC9 becomes U+2554 in UTF-8, the form the manual's text has too.
            std::size_t k = i + 1;
            int v = 0;
            while (k < s.size() && std::isxdigit(static_cast<unsigned char>(s[k])) && k < i + 3)
              v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[k]))
                                ? s[k] - '0'
                                : (std::tolower(s[k]) - 'a' + 10)),
              ++k;
            // Back to the last digit, since the loop's own step moves past it.
            i = k - 1;
            t += v < 0x80 ? std::string(1, static_cast<char>(v))
                          : console::utf8(console::cp437_to_unicode(static_cast<std::uint8_t>(v)));
            break;
          }
          default:
            if (e >= '0' && e <= '7') {
              // Up to three octal digits: \333 is 3 * 64 + 3 * 8 + 3 = 219, the full block. The
              // loop runs one past the last digit, hence the step back after it.
              int v = 0, k = 0;
              while (k < 3 && s[i] >= '0' && s[i] <= '7') v = v * 8 + (s[i++] - '0'), ++k;
              --i;
              t += v < 0x80
                       ? std::string(1, static_cast<char>(v))
                       : console::utf8(console::cp437_to_unicode(static_cast<std::uint8_t>(v)));
            } else {
              t += e;  // \" \\ \'
            }
        }
      }
      ++i;
      // Literals side by side are one text to the compiler, so they are one here. Blanks, line
      // ends and comments between them leave joining as it is.
      if (joining && !out.empty()) out.back().text += t;
      else out.push_back({t, file.filename().string() + ":" + std::to_string(at)});
      joining = true;
      continue;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      // Any other character, such as a comma, parts two literals.
      joining = false;
      ++i;
    } else {
      ++i;
    }
  }
  // The folder goes in front, as in "combiner/tlxadd.cpp:12", because files in different folders
  // may share a name.
  for (Literal& l : out) l.where = file.parent_path().filename().string() + "/" + l.where;
  return out;
}

std::vector<Literal> text_lines(const std::filesystem::path& file) {
  std::vector<Literal> out;
  std::istringstream in(slurp(file));
  std::string l;
  int n = 0;
  while (std::getline(in, l)) {
    ++n;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // The file is in code page 437 and is turned into UTF-8 to compare with the manual. Empty
    // lines are kept too, though no quote can match them.
    out.push_back({console::cp437_to_utf8(l), file.filename().string() + ":" + std::to_string(n)});
  }
  return out;
}

namespace {

// Takes off blanks only, not tabs or line ends; a text of nothing but blanks becomes empty.
std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The pieces of a literal: its fixed texts and its printf conversions, in order.
struct Piece {
  bool conv;
  std::string text;
};
// "Choice %d of 5%%" gives the fixed "Choice ", the conversion %d and the fixed " of 5%". Two
// fixed pieces never stand side by side, as each is added to a fixed one before it; two
// conversions may.
std::vector<Piece> pieces(const std::string& lit) {
  static const std::regex conv(
      R"(%[-+ #0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|z)?[diuxXcsfg%])");
  std::vector<Piece> out;
  std::size_t at = 0;
  for (std::sregex_iterator m(lit.begin(), lit.end(), conv), e; m != e; ++m) {
    std::string fixed = lit.substr(at, m->position() - at);
    // %% writes a plain percent sign, so it belongs to the fixed text.
    if (m->str() == "%%") {
      fixed += "%";
      if (!out.empty() && !out.back().conv) out.back().text += fixed;
      else out.push_back({false, fixed});
    } else {
      if (!fixed.empty()) {
        if (!out.empty() && !out.back().conv) out.back().text += fixed;
        else out.push_back({false, fixed});
      }
      out.push_back({true, m->str()});
    }
    at = m->position() + m->length();
  }
  if (at < lit.size()) {
    if (!out.empty() && !out.back().conv) out.back().text += lit.substr(at);
    else out.push_back({false, lit.substr(at)});
  }
  return out;
}

std::string escaped(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  // $& stands for the character found, so each special one gets a backslash before it.
  return std::regex_replace(s, special, R"(\$&)");
}

// What a printf conversion writes: a number for d, i, u, x and f, one character for c, any text
// for s (one word at an edge of a run of the literal).
std::string conversion(const std::string& c, bool edge) {
  // The last letter alone decides; width and precision set no limit. The blanks allowed before a
  // number are the padding that a width may write.
  switch (c.back()) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X': return " *-?[0-9a-fA-F]+";
    case 'f':
    case 'g': return " *-?[0-9.]+";
    case 'c': return ".";
    default: return edge ? "[^ ]+" : ".*";
  }
}

// Whether the quote is the run of pieces [from, to] of a literal, each conversion standing for
// any text, blanks at the run's ends aside. Its fixed text must be most of the quote (a literal
// "%s %s." would be anything at all), and each fixed piece must stand in the quote.
bool run_of(const std::string& q, const std::vector<Piece>& ps, std::size_t from, std::size_t to) {
  // The fixed texts are looked for before any regex is built, which turns most wrong literals away
  // cheaply.
  std::size_t fixed = 0;
  for (std::size_t k = from; k <= to; ++k) {
    if (ps[k].conv) continue;
    std::string t = trim(ps[k].text);
    if (!t.empty() && q.find(t) == std::string::npos) return false;
    fixed += t.size();
  }
  // At least six bytes of fixed text and two fifths of the quote. "There is no choice 5: the
  // choices are 1 to 4" has 44, of which 18 + 22 = 40 are fixed, and 200 is well over 88.
  if (fixed < 6 || 5 * fixed < 2 * q.size()) return false;
  std::string re;
  for (std::size_t k = from; k <= to; ++k) {
    std::string t = ps[k].text;
    if (!ps[k].conv) {
      // A piece of blanks alone becomes empty: the missing position is cut to the size here, and
      // in the next line adding 1 to it gives 0.
      if (k == from) t = t.substr(std::min(t.size(), t.find_first_not_of(' ')));
      if (k == to) t = t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // A conversion at an end of the run that is not an end of the literal stands for one word
    // (a number, a name): the quote stops there.
    bool edge = (k == from && k > 0) || (k == to && k + 1 < ps.size());
    re += ps[k].conv ? conversion(ps[k].text, edge) : escaped(t);
  }
  return std::regex_match(q, std::regex(re));
}

bool one(const std::string& quote, const std::string& lit) {
  const std::string q = trim(quote);
  // A single character would be found in nearly any literal, so it is never a match.
  if (q.size() < 2) return false;
  std::vector<Piece> ps = pieces(lit);
  for (const Piece& p : ps)  // the literal, or a piece of it between conversions
    if (!p.conv && p.text.find(q) != std::string::npos) return true;
  // Every run of neighbouring pieces is tried, since a quote may start or stop in the middle of a
  // message. Four pieces make ten runs.
  for (std::size_t from = 0; from < ps.size(); ++from)
    for (std::size_t to = from; to < ps.size(); ++to)
      if (run_of(q, ps, from, to)) return true;
  return false;
}

}  // namespace

bool quote_of(const std::string& quote, const Literal& lit) {
  // The literal is tried as it stands first, so a quote with a real ampersand can match it.
  if (one(quote, lit.text)) return true;
  std::string plain;  // a menu item without the ampersand of its letter
  for (char c : lit.text)
    if (c != '&') plain += c;
  // Without an ampersand the second try would only repeat the first.
  return plain != lit.text && one(quote, plain);
}

// "Can't find * in this directory" gives "Can't find" and "in this directory". Empty parts, as
// before a star at the start, are left out.
std::vector<std::string> pattern_pieces(const std::string& pattern) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The loop has no condition of its own: it ends at the break, once the part after the last mark
  // is taken.
  for (std::size_t star = pattern.find_first_of("*|");; star = pattern.find_first_of("*|", at)) {
    std::string p = trim(pattern.substr(at,
                                        star == std::string::npos ? std::string::npos : star - at));
    if (!p.empty()) out.push_back(p);
    if (star == std::string::npos) break;
    at = star + 1;
  }
  return out;
}

// A star needs at least one character and does not cross a line end; a bar stands for nothing and
// only marks where two texts meet. The quote loses its outer blanks but the pattern does not, so a
// pattern with a blank at either end never matches.
bool matches_pattern(const std::string& quote, const std::string& pattern) {
  std::string re;
  for (char c : pattern)
    re += c == '*' ? std::string("(.+)") : c == '|' ? std::string() : escaped(std::string(1, c));
  return std::regex_match(trim(quote), std::regex(re));
}

}  // namespace mantest
