// What the manual's tests read: the manual as text, the texts it quotes, and the texts of the
// programs' sources those quotes must be.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace mantest {

// The body text of a rich-text document in UTF-8: paragraphs on lines of their own, the groups
// of fonts, styles, pictures, fields' instructions and ignorable destinations left out, \'hh read
// in code page 1252, \uN as its character. \ldblquote and \rdblquote become U+201C and U+201D.
std::string rtf_text(const std::string& rtf);

// The texts between the manual's double quotes (U+201C ... U+201D) in the text of rtf_text.
std::vector<std::string> quotes(const std::string& text);

// A text of a program: a string literal of C++ source (adjacent literals joined, escapes
// undone, bytes 128 to 255 read in code page 437), or a line of the sample profile.
struct Literal {
  std::string text;   // UTF-8
  std::string where;  // "maker/makenew.cpp:123"
};
std::vector<Literal> source_literals(const std::filesystem::path& file);
std::vector<Literal> text_lines(const std::filesystem::path& file);

// Whether a quote is the text of a literal: the literal, or a run of it, blanks at its ends aside,
// each printf conversion (%d, %ld, %s, %.60s, %3d, %c, %.3f ...) standing for any text; or a
// piece of it between conversions. An ampersand marking a menu item's letter may be left out.
bool quote_of(const std::string& quote, const Literal& lit);

// A quote made of several texts of the programs (a name put between two texts): `pattern` with
// `*` for each part that comes from elsewhere and `|` between two texts that follow each other;
// the pieces between them must each be found in a literal. Whether the quote is the pattern.
bool matches_pattern(const std::string& quote, const std::string& pattern);
std::vector<std::string> pattern_pieces(const std::string& pattern);

}  // namespace mantest
