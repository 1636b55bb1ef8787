// The glyphs of the terminal backend.
#include "terminal_glyphs.h"

#include "cp437.h"

namespace console::glyphs {

Glyph fallback_glyph(std::uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return {static_cast<wchar_t>(b), false};
  switch (b) {
    case 0x00: return {L' ', false};
    case 0xC9:
    case 0xDA:
    case 0xD5:
    case 0xD6: return {L'l', true};  // top-left corners
    case 0xBB:
    case 0xBF:
    case 0xB7:
    case 0xB8: return {L'k', true};  // top-right corners
    case 0xC8:
    case 0xC0:
    case 0xD3:
    case 0xD4: return {L'm', true};  // bottom-left corners
    case 0xBC:
    case 0xD9:
    case 0xBD:
    case 0xBE: return {L'j', true};  // bottom-right corners
    case 0xCD:
    case 0xC4: return {L'q', true};  // horizontal lines
    case 0xBA:
    case 0xB3: return {L'x', true};  // vertical lines
    case 0xC5:
    case 0xCE: return {L'n', true};  // crossings
    case 0xC3:
    case 0xCC: return {L't', true};  // tees pointing right
    case 0xB4:
    case 0xB9: return {L'u', true};  // tees pointing left
    case 0xC1:
    case 0xCA: return {L'v', true};  // tees pointing up
    case 0xC2:
    case 0xCB: return {L'w', true};  // tees pointing down
    case 0xB0:
    case 0xB1:
    case 0xB2: return {L'a', true};  // shades
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return {L'0', true};  // blocks
    default: return {L'?', false};
  }
}

Glyph glyph(std::uint8_t b, bool utf8, int (*columns)(wchar_t)) {
  if (!utf8) return fallback_glyph(b);
  wchar_t u = static_cast<wchar_t>(cp437_to_unicode(b));
  if (columns(u) != 1) u = L'?';
  return {u, false};
}

}  // namespace console::glyphs
