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

}  // namespace console
