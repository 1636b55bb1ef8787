// Key decoding for the terminal: what the terminal library reads (a character, a decoded key
// code, or a pause with nothing typed) becomes the key bytes a DOS program expects. Pure: no
// terminal, no clock; the reader tells it when the escape delay has passed.
#pragma once
#include <cstdint>
#include <string>

namespace console::keys {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key.
constexpr int kEscapeDelayMs = 25;

enum class Kind {
  Char,   // a character typed: its Unicode value (ASCII controls included)
  Key,    // a key the terminal library decoded: its KEY_ code
  Pause,  // nothing arrived for kEscapeDelayMs
};

struct Event {
  Kind kind;
  int value;  // the character or the KEY_ code; unused for Pause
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
  // Feeds one event and appends the DOS key bytes it completes (none, one, or an extended pair
  // of 0 and its scan code) to `out`. Unknown sequences are dropped whole.
  void feed(const Event& ev, std::string& out);
  // True while an Esc or an escape sequence is unfinished: the reader should wait at most
  // kEscapeDelayMs for more and then feed a Pause.
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State {
    Ground,  // between keys
    Escape,  // an Esc has arrived
    Csi,     // Esc [ and perhaps parameters: a control sequence until its final byte
    Ss3,     // Esc O: one more byte ends it
  };
  void ground(const Event& ev, std::string& out);
  State state_ = State::Ground;
};

}  // namespace console::keys
