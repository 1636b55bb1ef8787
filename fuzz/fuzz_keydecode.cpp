// The key decoder on any input, read as events: FE is a pause, FF and two bytes a key the
// terminal library decoded, FD and three bytes a character of a terminal that is not UTF-8, and
// every other byte a byte of a UTF-8 terminal (FD to FF are never bytes of UTF-8). Whatever comes
// in, only well-formed DOS keys may come out: a 0 byte only as the first of an extended pair
// whose scan code is one of the keys the decoder knows.
#include <cstring>
#include <string>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using console::keys::Event;
  using console::keys::Kind;
  static const char scans[] = "\x3B\x3C\x3D\x3E\x3F\x40\x41\x42\x43\x44\x47\x48\x49\x4B\x4D"
                              "\x4F\x50\x51\x52\x53";
  console::keys::Decoder d;
  std::string out;
  std::size_t events = 0;
  for (std::size_t i = 0; i < size; ++events) {
    unsigned char b = data[i++];
    Event e{Kind::Byte, b};
    if (b == 0xFE) {
      e = Event{Kind::Pause, 0};
    } else if (b == 0xFF && i + 2 <= size) {
      e = Event{Kind::Key, KEY_MIN + ((data[i] << 8 | data[i + 1]) % (KEY_MAX - KEY_MIN + 1))};
      i += 2;
    } else if (b == 0xFD && i + 3 <= size) {
      e = Event{Kind::Char, (data[i] << 16 | data[i + 1] << 8 | data[i + 2]) % 0x110000};
      i += 3;
    }
    d.feed(e, out);
  }
  if (out.size() > 2 * events) __builtin_trap();
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\0') continue;
    if (i + 1 >= out.size() || std::strchr(scans, out[i + 1]) == nullptr) __builtin_trap();
    ++i;
  }
  return 0;
}
