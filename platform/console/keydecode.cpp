// Key decoding: terminal keys to DOS key bytes.
#include "keydecode.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "cp437.h"
#include "widekey.h"

namespace console::keys {
namespace {

struct KeyRow {
  int curses_key;
  int code;
  bool plain;
};

// Keys the terminal library decodes, and what a DOS program reads for them. Extended keys arrive
// as 0 and then the scan code; a plain key is one byte.
constexpr KeyRow kKeys[] = {
    {KEY_UP, 72, false},       // Up arrow
    {KEY_DOWN, 80, false},     // Down arrow
    {KEY_LEFT, 75, false},     // Left arrow
    {KEY_RIGHT, 77, false},    // Right arrow
    {KEY_HOME, 71, false},     // Home
    {KEY_END, 79, false},      // End
    {KEY_PPAGE, 73, false},    // PgUp
    {KEY_NPAGE, 81, false},    // PgDn
    {KEY_IC, 82, false},       // Ins
    {KEY_DC, 83, false},       // Del
    {KEY_A1, 71, false},       // keypad 7 with Num Lock off: Home
    {KEY_A3, 73, false},       // keypad 9: PgUp
    {KEY_C1, 79, false},       // keypad 1: End
    {KEY_C3, 81, false},       // keypad 3: PgDn
    {KEY_FIND, 71, false},     // Home as some terminals send it (VT220 Find)
    {KEY_SELECT, 79, false},   // End as some terminals send it (VT220 Select)
    {KEY_F(1), 59, false},     // F1
    {KEY_F(2), 60, false},     // F2
    {KEY_F(3), 61, false},     // F3
    {KEY_F(4), 62, false},     // F4
    {KEY_F(5), 63, false},     // F5
    {KEY_F(6), 64, false},     // F6
    {KEY_F(7), 65, false},     // F7
    {KEY_F(8), 66, false},     // F8
    {KEY_F(9), 67, false},     // F9
    {KEY_F(10), 68, false},    // F10
    {KEY_ENTER, 13, true},     // keypad Enter
    {KEY_BACKSPACE, 8, true},  // Backspace, as the terminal's key description names it
};

constexpr int kEsc = 27;

}  // namespace

int escape_delay(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kEscapeDelayMs;
  long ms = 0;
  for (const char* p = escdelay; *p; ++p) {
    if (*p < '0' || *p > '9') return kEscapeDelayMs;
    ms = ms * 10 + (*p - '0');
    if (ms > 3600000) return kEscapeDelayMs;  // more than an hour is no wait but a slip
  }
  return static_cast<int>(ms);
}

DosKey dos_key(int curses_key) {
  for (const KeyRow& r : kKeys)
    if (r.curses_key == curses_key) return DosKey{r.code, r.plain};
  return DosKey{};
}

void Decoder::ground(const Event& ev, std::string& out) {
  if (ev.kind == Kind::Pause) return;
  if (ev.kind == Kind::Key) {
    DosKey k = dos_key(ev.value);
    if (k.code < 0) return;  // a key DOS programs never see: dropped
    if (!k.plain) out += '\0';
    out += static_cast<char>(k.code);
    return;
  }
  int c = ev.value;
  if (c == kEsc) {
    state_ = State::Escape;  // the Esc key, or the start of a sequence: the next event decides
  } else if (c == '\r' || c == '\n') {
    out += '\r';  // Enter, whether the terminal sends carriage return or line feed
  } else if (c == 8 || c == 127) {
    out += '\b';  // Backspace, whether the terminal sends 8 or 127
  } else if (c >= 1 && c < 127) {
    out += static_cast<char>(c);  // ASCII and its controls; Ctrl-C is the ordinary key 3
  } else if (c >= 0xA0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
    // A printable key beyond ASCII: its code-page-437 byte. A character the code page lacks, or
    // has only as the glyph of a control byte, is the wide key, so that the program can say what
    // it does with it.
    int b = unicode_to_cp437(static_cast<char32_t>(c));
    if (b >= 128 && b <= 255) {
      out += static_cast<char>(b);
    } else {
      out += '\0';
      out += static_cast<char>(kWideScan);
      out += utf8(static_cast<char32_t>(c));
    }
  }
  // The C1 controls (80-9F) are no keys, and a surrogate or a value past U+10FFFF no character:
  // dropped.
  // A 0 byte (Ctrl-Space) is dropped: it would read as the start of an extended key.
}

void Decoder::feed(const Event& ev, std::string& out) {
  if (ev.kind == Kind::Byte) {
    byte(ev.value & 0xFF, out);
    return;
  }
  need_ = 0;  // a character cut short by anything else is dropped
  step(ev, out);
}

// UTF-8: one byte below 0x80 is a character; C2-DF, E0-EF and F0-F4 begin one of two, three and
// four bytes, each further byte 80-BF. A byte that breaks a character off begins afresh.
void Decoder::byte(int b, std::string& out) {
  if (need_ > 0) {
    if (b >= lo_ && b <= hi_) {
      partial_ = (partial_ << 6) | static_cast<char32_t>(b & 0x3F);
      lo_ = 0x80;
      hi_ = 0xBF;
      if (--need_ == 0) step(Event{Kind::Char, static_cast<int>(partial_)}, out);
      return;
    }
    need_ = 0;
  }
  lo_ = 0x80;
  hi_ = 0xBF;
  if (b < 0x80) {
    step(Event{Kind::Char, b}, out);
  } else if (b >= 0xC2 && b <= 0xDF) {
    partial_ = static_cast<char32_t>(b & 0x1F);
    need_ = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    partial_ = static_cast<char32_t>(b & 0x0F);
    need_ = 2;
    if (b == 0xE0) lo_ = 0xA0;  // no shorter spelling of a two-byte character
    if (b == 0xED) hi_ = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    partial_ = static_cast<char32_t>(b & 0x07);
    need_ = 3;
    if (b == 0xF0) lo_ = 0x90;  // no shorter spelling of a three-byte character
    if (b == 0xF4) hi_ = 0x8F;  // nothing beyond U+10FFFF
  }
  // 80-BF alone, C0, C1 and F5-FF begin no character: dropped.
}

void Decoder::step(const Event& ev, std::string& out) {
  switch (state_) {
    case State::Ground: ground(ev, out); return;
    case State::Escape:
      if (ev.kind == Kind::Pause) {
        out += static_cast<char>(kEsc);  // nothing followed: the Esc key itself
        state_ = State::Ground;
      } else if (ev.kind == Kind::Char && ev.value == '[') {
        state_ = State::Csi;
      } else if (ev.kind == Kind::Char && ev.value == 'O') {
        state_ = State::Ss3;
      } else if (ev.kind == Kind::Char && ev.value == kEsc) {
        // Esc Esc: the first one is dropped, the second starts again.
      } else {
        state_ = State::Ground;  // Alt with a key, or Esc before a decoded key: dropped
      }
      return;
    case State::Csi:
      if (ev.kind == Kind::Char && ev.value >= 0x20 && ev.value <= 0x3F) return;  // parameters
      state_ = State::Ground;
      if (ev.kind == Kind::Char && ev.value >= 0x40 && ev.value <= 0x7E) return;  // final byte
      // Cut short by a pause, a control or a decoded key: the sequence is dropped and what cut
      // it short counts on its own.
      ground(ev, out);
      return;
    case State::Ss3:
      state_ = State::Ground;
      if (ev.kind == Kind::Char && ev.value >= 0x40 && ev.value <= 0x7E) return;  // final byte
      ground(ev, out);
      return;
  }
}

}  // namespace console::keys
