// Code page 437: the character set of the DOS text screen, and its Unicode glyphs.
#pragma once
#include <cstdint>
#include <string>

namespace console {

char32_t cp437_to_unicode(std::uint8_t c);
// The code-page-437 byte of a Unicode character, or -1 when the code page has none.
int unicode_to_cp437(char32_t u);
std::string utf8(char32_t u);
std::string cp437_to_utf8(const std::string& bytes);
// The plain form in code page 437 of a character the code page cannot hold, as a typist means it:
// "-" for the dashes and the minus sign, "'" and "\"" for the curly quotes, "..." for the
// ellipsis, the letter without its accent for a Latin letter the code page lacks; "" when there
// is none (an emoji, a letter of another script). The one table of such forms.
const char* plain_form(char32_t u);

}  // namespace console
