// Key decoding for the terminal: what the terminal library reads (a byte of UTF-8, a character, a
// decoded key code, or a pause with nothing typed) becomes the key bytes a DOS program expects.
// Pure: no terminal, no clock, no environment; the reader tells it when the escape delay has
// passed.
#pragma once
#include <cstdint>
#include <string>

namespace console::keys {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key, unless
// the user's ESCDELAY says otherwise.
constexpr int kEscapeDelayMs = 25;

// The Esc wait in milliseconds from the value of ESCDELAY, the variable that programs using the
// terminal library share (a slow link needs longer): a plain decimal number of 0 or more, or
// kEscapeDelayMs when it is unset, empty or anything else.
int escape_delay(const char* escdelay);

enum class Kind {
  Char,   // a character typed: its Unicode value (ASCII controls included)
  Byte,   // a byte from a UTF-8 terminal: gathered here into characters
  Key,    // a key the terminal library decoded: its KEY_ code
  Pause,  // nothing arrived for kEscapeDelayMs
};

struct Event {
  Kind kind;
  int value;  // the character, the byte (0-255) or the KEY_ code; unused for Pause
};

// The DOS key of a decoded key code: -1 when it has none, else the scan code of an extended key
// (delivered as 0 and the scan code) or, with `plain` set, a one-byte key.
struct DosKey {
  int code = -1;
  bool plain = false;
};
DosKey dos_key(int curses_key);

class Decoder {
 public:
  // Feeds one event and appends the DOS key bytes it completes (none, one, an extended pair of 0
  // and its scan code, or the wide key of a character code page 437 lacks: widekey.h) to `out`. Unknown sequences are dropped whole, and so are bytes that
  // make no UTF-8 character (a Latin-1 terminal, an 8-bit Alt key): what follows them counts.
  void feed(const Event& ev, std::string& out);
  // True while an Esc or an escape sequence is unfinished: the reader should wait at most
  // the escape delay for more and then feed a Pause. An unfinished UTF-8 character does not
  // count: it waits for its next byte, and any other event drops it.
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State {
    Ground,  // between keys
    Escape,  // an Esc has arrived
    Csi,     // Esc [ and perhaps parameters: a control sequence until its final byte
    Ss3,     // Esc O: one more byte ends it
  };
  void ground(const Event& ev, std::string& out);
  void step(const Event& ev, std::string& out);
  void byte(int b, std::string& out);
  State state_ = State::Ground;
  // The UTF-8 character being gathered: its bits so far, the bytes still to come, and the range
  // the next byte must lie in (narrower after some first bytes, so that no character has two
  // spellings and none is a surrogate or beyond U+10FFFF).
  char32_t partial_ = 0;
  int need_ = 0;
  int lo_ = 0x80, hi_ = 0xBF;
};

}  // namespace console::keys
