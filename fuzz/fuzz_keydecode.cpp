// The key decoder on any input, read as events: FE is a pause, FF and two bytes a key the
// terminal library decoded, FD and three bytes a character of a terminal that is not UTF-8, and
// every other byte a byte of a UTF-8 terminal (FD to FF are never bytes of UTF-8). Whatever comes
// in, each event adds at most one well-formed DOS key: one byte other than 0, 0 and the scan code
// of a key the decoder knows, or the wide key (0, kWideScan, then one character beyond ASCII that
// code page 437 cannot hold as a key, in its one UTF-8 spelling).
#include <cstring>
#include <string>

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "cp437.h"
#include "fuzz_support.h"
#include "keydecode.h"
#include "widekey.h"

namespace {

// The scan codes of the extended keys the decoder knows: F1 to F10 and the cursor block.
constexpr char kScans[] = "\x3B\x3C\x3D\x3E\x3F\x40\x41\x42\x43\x44\x47\x48\x49\x4B\x4D"
                          "\x4F\x50\x51\x52\x53";

// The character of a wide key, given its UTF-8 bytes: a faulty run when they are not one whole
// character in its shortest spelling, or when the character is one the code page has as a key.
void check_wide(const std::string& bytes) {
  if (bytes.empty()) tallix_fuzz::fault("a wide key without its character");
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (len == 0 || bytes.size() != len) tallix_fuzz::fault("a wide key whose character is cut");
  char32_t u = lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) u = u << 6 | (static_cast<unsigned char>(bytes[k]) & 0x3F);
  if (console::utf8(u) != bytes) tallix_fuzz::fault("a wide key whose character is no UTF-8");
  if (u < 0xA0 || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
    tallix_fuzz::fault("a wide key whose character is a control, a surrogate or none");
  int b = console::unicode_to_cp437(u);
  if (b >= 128 && b <= 255) tallix_fuzz::fault("a wide key for a character of the code page");
}

// What one event added to the key bytes.
void check_key(const std::string& key) {
  if (key.empty()) return;
  if (key.size() == 1) {
    if (key[0] == '\0') tallix_fuzz::fault("a 0 byte without its scan code");
    return;
  }
  if (key[0] != '\0') tallix_fuzz::fault("more than one key from one event");
  if (static_cast<unsigned char>(key[1]) == console::kWideScan) {
    check_wide(key.substr(2));
    return;
  }
  if (key[1] == '\0' || std::memchr(kScans, key[1], sizeof kScans - 1) == nullptr)
    tallix_fuzz::fault("an extended key of an unknown scan code");
  if (key.size() != 2) tallix_fuzz::fault("more than one key from one event");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using console::keys::Event;
  using console::keys::Kind;
  console::keys::Decoder d;
  std::string out;
  for (std::size_t i = 0; i < size;) {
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
    std::size_t before = out.size();
    d.feed(e, out);
    check_key(out.substr(before));
  }
  return 0;
}
