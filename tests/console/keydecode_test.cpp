// Key decoding: what the terminal library reads becomes the DOS key bytes.
#include "keydecode.h"

#include "cp437.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// curses.h reads this macro to decide whether to declare its wide-character interface, so the
// definition has to stay above that include.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace {

using console::keys::Decoder;
using console::keys::Event;
using console::keys::Kind;

// The code is a whole character number, not a byte: 0x20AC is a single event here, while the same
// character as raw bytes would be three Kind::Byte events.
Event ch(int c) { return Event{Kind::Char, c}; }
Event key(int k) { return Event{Kind::Key, k}; }
const Event pause{Kind::Pause, 0};

// One decoder takes the whole list, so what an earlier event left unfinished affects the later
// ones. No pause is added at the end: a case that wants a lone Esc to come out must list the pause
// itself.
std::string decode(const std::vector<Event>& events) {
  Decoder d;
  std::string out;
  for (const Event& e : events) d.feed(e, out);
  return out;
}

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
// The wide key of a character the code page lacks, given in UTF-8.
std::string wide(const std::string& utf8) { return ext(0xFF) + utf8; }

// Characters, in the order a terminal sends them (an Esc sequence the library did not know
// arrives as its single characters).
std::vector<Event> chars(const std::string& s) {
  std::vector<Event> ev;
  // Through unsigned char a byte such as 0xE9 becomes 233; a plain char could be signed and give a
  // negative code.
  for (unsigned char c : s) ev.push_back(ch(c));
  return ev;
}

TEST(KeyDecode, DecodedKeysGiveTheirDosCodes) {
  // Function keys follow scan = 58 + n, so F1 is 59 and F10 is 68. The run ends there: F11 must
  // give nothing rather than 69. An empty string means that the key is swallowed without leaving a
  // byte behind.
  struct Case {
    int curses_key;
    std::string dos;
    const char* name;
  } cases[] = {
      {KEY_UP, ext(72), "Up"},
      {KEY_DOWN, ext(80), "Down"},
      {KEY_LEFT, ext(75), "Left"},
      {KEY_RIGHT, ext(77), "Right"},
      {KEY_HOME, ext(71), "Home"},
      {KEY_END, ext(79), "End"},
      {KEY_PPAGE, ext(73), "PgUp"},
      {KEY_NPAGE, ext(81), "PgDn"},
      {KEY_IC, ext(82), "Ins"},
      {KEY_DC, ext(83), "Del"},
      {KEY_A1, ext(71), "keypad Home"},
      {KEY_C3, ext(81), "keypad PgDn"},
      {KEY_F(1), ext(59), "F1"},
      {KEY_F(5), ext(63), "F5"},
      {KEY_F(10), ext(68), "F10"},
      {KEY_ENTER, "\r", "keypad Enter"},
      {KEY_BACKSPACE, "\b", "Backspace"},
      {KEY_F(11), "", "F11"},
      {KEY_SLEFT, "", "Shift-Left"},
      {KEY_MOUSE, "", "mouse"},
      {KEY_B2, "", "keypad centre"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode({key(c.curses_key)}), c.dos) << c.name;
}

TEST(KeyDecode, CharactersGiveTheirDosBytes) {
  struct Case {
    std::vector<Event> in;
    std::string dos;
    const char* name;
  } cases[] = {
      {{ch('\r')}, "\r", "Enter as carriage return"},
      {{ch('\n')}, "\r", "Enter as line feed"},
      {{ch(127)}, "\b", "Backspace as DEL"},
      {{ch(8)}, "\b", "Backspace as BS"},
      {{ch(3)}, "\x03", "Ctrl-C"},
      {{ch('a'), ch('Z'), ch('~'), ch(' ')}, "aZ~ ", "ASCII"},
      {{ch(0)}, "", "Ctrl-Space, a 0 byte"},
      {{ch(0x00E9)}, "\x82", "e acute"},
      {{ch(0x00C4)}, "\x8E", "A umlaut"},
      {{ch(0x00DF)}, "\xE1", "sharp s"},
      {{ch(0x00A3)}, "\x9C", "pound sign"},
      // a character the code page lacks is the wide key and the character in UTF-8
      {{ch(0x20AC)}, wide("\u20ac"), "euro sign: not in the code page"},
      {{ch(0x2013)}, wide("\u2013"), "en dash: not in the code page"},
      {{ch(0x263A)}, wide("\u263a"), "smiling face: the glyph of byte 1, not a key"},
      {{ch(0x2190)}, wide("\u2190"), "left arrow sign: the glyph of byte 1B, not Esc"},
      {{ch(0x2302)}, wide("\u2302"), "house: the glyph of byte 7F, not Backspace"},
      {{ch(0x0085)}, "", "a C1 control"},
      {{ch(0x1F600)}, wide("\U0001F600"), "an emoji"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.dos) << c.name;
}

TEST(KeyDecode, EscIsTheEscKeyOnlyWhenNothingFollows) {
  // The event after code 27 settles its meaning. A pause makes it the Esc key, while a character
  // or a decoded key uses it up. In Esc [ 1 2 Enter, the Enter cannot belong to the sequence, so
  // the part read so far is dropped and the Enter still counts; Esc or Del cuts a sequence short
  // in the same way. After Esc O a pause gives nothing, since the Esc is already spent.
  struct Case {
    std::vector<Event> in;
    std::string dos;
    const char* name;
  } cases[] = {
      {{ch(27), pause}, "\x1b", "Esc alone"},
      {{ch(27), pause, ch('a')},
       "\x1b"
       "a",
       "Esc, then a"},
      {{ch(27), ch('a')}, "", "Alt-a"},
      {{ch(27), ch(27), pause}, "\x1b", "Esc Esc: one Esc"},
      {{ch(27), key(KEY_LEFT)}, "", "Esc running into a decoded key"},
      {chars("\x1b[99~"), "", "unknown CSI sequence"},
      {chars("\x1b[1;5A"), "", "Ctrl-Up, not in the key table"},
      {chars("\x1b[?1;2c"), "", "a terminal's answer"},
      {chars("\x1bOx"), "", "unknown SS3 sequence"},
      {chars("\x1b[99~a"), "a", "a key after an unknown sequence"},
      {chars("\x1b[12\r"), "\r", "a sequence cut short by Enter"},
      {{ch(27), ch('['), ch('1'), pause, ch('b')}, "b", "a sequence cut short by a pause"},
      {{ch(27), ch('O'), pause}, "", "Alt-O"},
      {{ch(27), ch('['), ch(27), pause}, "\x1b", "a sequence cut short by Esc"},
      {{ch(27), ch('['), key(KEY_DC)}, ext(83), "a sequence cut short by Del"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.dos) << c.name;
}

// A UTF-8 terminal's bytes, as the library hands them over.
std::vector<Event> bytes(const std::string& s) {
  std::vector<Event> ev;
  for (unsigned char c : s) ev.push_back(Event{Kind::Byte, c});
  return ev;
}

// The left list is taken by value and extended, which lets a case put a key or a pause behind raw
// bytes; bytes() alone can express neither.
std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Bytes are gathered into UTF-8 characters; a byte that makes no character (a Latin-1 terminal,
// an 8-bit Alt key) is dropped, and the key after it counts whole.
TEST(KeyDecode, BytesAreGatheredIntoCharactersAndBadOnesDropped) {
  struct Case {
    std::vector<Event> in;
    std::string dos;
    const char* name;
  } cases[] = {
      {bytes("aZ\r\x7f"), "aZ\r\b", "ASCII"},
      {bytes("\xc3\xa9"), "\x82", "e acute, two bytes"},
      {bytes("\xe2\x96\x91"), "\xb0", "light shade, three bytes"},
      {bytes("\xf0\x9f\x98\x80"), wide("\xf0\x9f\x98\x80"),
       "an emoji, four bytes: not in the code page, the wide key"},
      {bytes("\xe9") + std::vector<Event>{key(KEY_LEFT)}, ext(75), "Latin-1 e acute, then Left"},
      {bytes("\xe9") + std::vector<Event>{key(KEY_DC)}, ext(83), "Latin-1 e acute, then Del"},
      {bytes("\xe9\x1b[D"), "", "Latin-1 e acute, then Left undecoded: an unknown sequence"},
      {bytes("\xe9\x1b") + std::vector<Event>{pause}, "\x1b", "Latin-1 e acute, then Esc"},
      {bytes("\xe9"
             "a"),
       "a", "Latin-1 e acute, then a"},
      {bytes("\xc3"
             "a\xc3\xa9"),
       "a\x82", "a character cut short by a letter"},
      {bytes("\xe2\x96") + std::vector<Event>{key(KEY_UP)}, ext(72), "cut short by a key"},
      {bytes("\xc3") + std::vector<Event>{ch('b')}, "b", "cut short by a character"},
      {bytes("\xc3\xc3\xa9"), "\x82", "a first byte cut short by another"},
      {bytes("\x80\xbf"
             "c"),
       "c", "lone continuation bytes"},
      {bytes("\xc0\xaf\xc1\x81"
             "d"),
       "d", "two-byte spellings of ASCII"},
      {bytes("\xe0\x80\xaf"
             "e"),
       "e", "a three-byte spelling of ASCII"},
      {bytes("\xf0\x80\x80\xaf"
             "f"),
       "f", "a four-byte spelling of ASCII"},
      {bytes("\xed\xa0\x80"
             "g"),
       "g", "a surrogate"},
      {bytes("\xf4\x90\x80\x80"
             "h"),
       "h", "beyond U+10FFFF"},
      {bytes("\xf5\xff\xfe"
             "i"),
       "i", "bytes that begin nothing"},
      {bytes("\x1b\xc3\xa9"), "", "Alt with e acute"},
      {bytes("\x1b\xe9") + std::vector<Event>{pause}, "\x1b", "Esc, then a Latin-1 byte"},
      {bytes("\x00"), "", "a 0 byte"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.dos) << c.name;
}

// An unfinished UTF-8 character waits for its next byte however long it takes: it is not an
// unfinished Esc.
TEST(KeyDecode, AnUnfinishedCharacterIsNotPending) {
  // The output stays empty after C3 and becomes 82 once A9 completes the character, so the first
  // byte is kept although pending() denies it. The last step shows that an Esc arriving as a raw
  // byte counts as pending just like one arriving as a character.
  Decoder d;
  std::string out;
  d.feed(Event{Kind::Byte, 0xC3}, out);
  EXPECT_FALSE(d.pending());
  d.feed(Event{Kind::Byte, 0xA9}, out);
  EXPECT_EQ(out, "\x82");
  d.feed(Event{Kind::Byte, 0x1B}, out);
  EXPECT_TRUE(d.pending());
}

// ESCDELAY as programs using the terminal library read it, in milliseconds.
TEST(KeyDecode, TheEscWaitComesFromEscdelay) {
  using console::keys::escape_delay;
  using console::keys::kEscapeDelayMs;
  // A null value means that the variable is unset. Only a plain number from 0 to 3600000, one
  // hour, is taken; anything else gives the default as a whole, so "100ms" is not read as 100. The
  // last value is too large even for 64 bits and must not wrap into the accepted range.
  struct Case {
    const char* value;
    int ms;
  } cases[] = {
      {nullptr, kEscapeDelayMs},
      {"", kEscapeDelayMs},
      {"300", 300},
      {"0", 0},
      {"1000", 1000},
      {"25", 25},
      {"-5", kEscapeDelayMs},
      {"abc", kEscapeDelayMs},
      {"100ms", kEscapeDelayMs},
      {" 100", kEscapeDelayMs},
      {"3600000", 3600000},
      {"3600001", kEscapeDelayMs},
      {"99999999999999999999", kEscapeDelayMs},
  };
  for (const Case& c : cases)
    EXPECT_EQ(escape_delay(c.value), c.ms) << (c.value ? c.value : "unset");
}

TEST(KeyDecode, PendingWhileAnEscapeIsUnfinished) {
  Decoder d;
  std::string out;
  EXPECT_FALSE(d.pending());
  d.feed(ch(27), out);
  EXPECT_TRUE(d.pending());
  d.feed(ch('['), out);
  EXPECT_TRUE(d.pending());
  // A digit is a parameter and keeps the sequence open; the ~ is a final character and closes it.
  // Many terminals send this very sequence for PgUp, yet nothing comes out: single characters are
  // not matched against known keys here.
  d.feed(ch('5'), out);
  EXPECT_TRUE(d.pending());
  d.feed(ch('~'), out);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(out, "");
}

// Random input of every kind must never produce anything but well-formed DOS keys: a 0 byte only
// as the first of an extended pair whose scan code is one of the known keys, or of the wide key
// followed by one whole UTF-8 character beyond ASCII.
TEST(KeyDecode, RandomInputGivesOnlyWellFormedKeys) {
  const std::string scans = "\x3B\x3C\x3D\x3E\x3F\x40\x41\x42\x43\x44\x47\x48\x49\x4B\x4D"
                            "\x4F\x50\x51\x52\x53";
  std::mt19937 rng(20240601);
  for (int run = 0; run < 200; ++run) {
    Decoder d;
    std::string out;
    for (int n = 0; n < 500; ++n) {
      Event e;
      switch (rng() % 7) {
        case 0: e = pause; break;
        case 6: e = Event{Kind::Byte, static_cast<int>(rng() % 256)}; break;
        case 1: e = key(static_cast<int>(KEY_MIN + rng() % (KEY_MAX - KEY_MIN + 1))); break;
        case 2: e = ch(static_cast<int>(rng() % 0x110000)); break;
        case 3: e = ch(27); break;
        case 4: e = ch("[O;0123456789~ABCDPQRS"[rng() % 22]); break;
        default: e = ch(static_cast<int>(rng() % 256)); break;
      }
      d.feed(e, out);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] != '\0') continue;
      ASSERT_LT(i + 1, out.size()) << "a 0 byte without its scan code";
      if (static_cast<unsigned char>(out[i + 1]) == 0xFF) {
        ASSERT_LT(i + 2, out.size()) << "a wide key without its character";
        unsigned char b = static_cast<unsigned char>(out[i + 2]);
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        ASSERT_NE(len, 0u) << "a wide key whose character begins with " << int(b);
        ASSERT_LE(i + 2 + len, out.size()) << "a wide key's character cut short";
        for (std::size_t k = 1; k < len; ++k)
          ASSERT_EQ(static_cast<unsigned char>(out[i + 2 + k]) & 0xC0, 0x80) << "a cut character";
        i += 1 + len;
        continue;
      }
      ASSERT_NE(scans.find(out[i + 1]), std::string::npos)
          << "unknown scan code " << int(static_cast<unsigned char>(out[i + 1]));
      ++i;
    }
  }
}

// The plain forms of characters the code page lacks: what a typist means by them, in printable
// ASCII; none for a character the code page holds (it arrives as its own byte) or has no plain
// form of.
TEST(PlainForm, WhatATypistMeans) {
  struct Case {
    char32_t u;
    const char* plain;
  } cases[] = {
      {0x2013, "-"},  {0x2014, "-"},  {0x2212, "-"},   {0x2018, "'"},   {0x2019, "'"},
      {0x201C, "\""}, {0x201D, "\""}, {0x2026, "..."}, {0x20AC, "EUR"}, {0x00C1, "A"},
      {0x0159, "r"},  {0x0152, "OE"}, {0x0142, "l"},   {0x2605, ""},    {0x1F600, ""},
      {0x0416, ""},   {0x05D0, ""},   {0x00E9, ""},    {0x00C4, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(console::plain_form(c.u), c.plain) << std::hex << static_cast<long>(c.u);
  for (char32_t u = 0x80; u < 0x10000; ++u) {
    std::string p = console::plain_form(u);
    if (p.empty()) continue;
    EXPECT_LT(console::unicode_to_cp437(u), 128) << "U+" << std::hex << static_cast<long>(u)
                                                 << " is in the code page: it needs no plain form";
    for (char ch : p) EXPECT_TRUE(ch >= ' ' && ch < 127) << std::hex << static_cast<long>(u);
  }
}

}  // namespace
