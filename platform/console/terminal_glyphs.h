// How each code-page-437 byte is drawn on a terminal: its Unicode glyph on a UTF-8 terminal, or
// on one without UTF-8 a character of the terminal's line-drawing set or a plain substitute.
// Pure: the terminal's width of a character comes in as an argument.
#pragma once
#include <cstdint>
#include <cwchar>

namespace console::glyphs {

struct Glyph {
  wchar_t ch = L' ';
  bool acs = false;  // ch is a letter of the terminal's line-drawing set (l k m j q x ...)
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

// Without UTF-8 the lines and blocks come from the line-drawing set (single lines stand in for
// double ones), a 0 byte is a blank, ASCII is itself, and other characters show as '?'.
Glyph fallback_glyph(std::uint8_t b);

// The glyph of byte `b`: on a UTF-8 terminal its Unicode character, or '?' when the terminal
// would not give that character one cell (it would shift the rest of the row); `columns` is how
// the terminal counts a character's cells (wcwidth).
Glyph glyph(std::uint8_t b, bool utf8, int (*columns)(wchar_t) = ::wcwidth);

}  // namespace console::glyphs
