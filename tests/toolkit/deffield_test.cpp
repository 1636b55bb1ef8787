// The field with a default value against tables of keys: the text it gives, the key that ended
// it, what it shows, when it rings and what it says.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MYFLDLIB.h"
#include "conio.h"
#include "headless.h"
#include "pictures.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::ext;
using tallix_test::times;

constexpr int kField = 0x5E;  // yellow on magenta
// The messages start in column 5, so a message row read from column 1 shows four blanks before the
// words. Row 22 is well clear of the fields, which start in row 5 or 7.
constexpr short kMsgX = 5, kMsgY = 22;

// A rule is handed the text held so far and the character offered, and answers nullptr to take it
// or the words to show when refusing it. This one ignores the text held.
const char* digitsonly(const char*, int ch) {
  return ch >= '0' && ch <= '9' ? nullptr : "Only the digits 0 to 9";
}

const char* nodot(const char*, int ch) { return ch == '.' ? "No full stop" : nullptr; }

// A number from 1 to 50, digit by digit; the message names the number the key would make.
const char* oneto50(const char* held, int ch) {
  // Static, so that the words outlive the call that returns them. Each refusal by range overwrites
  // the one before: with the default 6 and the key 0 the rule can be asked about 0 and about 60,
  // and the table expects "0 is not 1 to 50", so the first answer must not be lost to the second.
  static char why[40];
  if (ch < '0' || ch > '9') return "Only digits";
  // The number the text would become: held "4" and the key 0 give 40, which is taken, while an
  // empty text and 0 give 0, which is refused. The digit test has to come first, or ch - '0' would
  // not be a digit's value.
  int v = std::atoi(held) * 10 + (ch - '0');
  if (v >= 1 && v <= 50) return nullptr;
  std::snprintf(why, sizeof why, "%d is not 1 to 50", v);
  return why;
}

// One run of the field: its settings, the keys fed to it and what must come out. The table below
// fills it by position, so a member moved or added in the middle shifts every row.
struct Case {
  const char* name;
  std::string def;  // the default
  std::string keys;
  // Must be at least the length of result: the test pads with max - result.size() blanks, an
  // unsigned difference that would wrap to a huge number.
  short max;
  bool caps;
  fieldrule rule;
  const char* full;
  std::string result;
  short ended;
  // A message swallows the key after it, so the words change the count. With "abcde" in 3 places,
  // d rings and e only answers the message, one bell; without a message d and e both ring, two
  // bells.
  int bells;
  const char* said;  // the last refusal on the screen at a key wait, or nullptr
};

// Key strings are split after a hex escape such as \x1b when a letter like c follows, since the
// escape would otherwise take that letter as another hex digit. Where a message is expected, the
// key after it is there to be swallowed: in "x 3" over the default 12, x is refused, the blank
// answers the message, and 3 then replaces the default.
const Case kCases[] = {
    {"Enter takes the default", "DEMO", "\r", 8, false, nullptr, nullptr, "DEMO", FLD_ENTER, 0,
     nullptr},
    {"a character first replaces the default", "DEMO", "Xy\r", 8, false, nullptr, nullptr, "Xy",
     FLD_ENTER, 0, nullptr},
    {"Backspace first edits the default", "DEMO", "\bS\r", 8, false, nullptr, nullptr, "DEMS",
     FLD_ENTER, 0, nullptr},
    {"Left arrow and Del erase", "DEMO", ext(75) + ext(83) + "!\r", 8, false, nullptr, nullptr,
     "DE!", FLD_ENTER, 0, nullptr},
    {"empty default", "", "abc\r", 8, false, nullptr, nullptr, "abc", FLD_ENTER, 0, nullptr},
    {"Backspace in an empty field", "", "\b\bq\r", 8, false, nullptr, nullptr, "q", FLD_ENTER, 0,
     nullptr},
    {"Esc comes back with the text so far", "DEMO",
     "ab\x1b"
     "c",
     8, false, nullptr, nullptr, "ab", FLD_ESC, 0, nullptr},
    {"Up comes back", "x", ext(72) + "c", 8, false, nullptr, nullptr, "x", FLD_UP, 0, nullptr},
    {"PgUp comes back", "x", "\b" + ext(73), 8, false, nullptr, nullptr, "", FLD_PGUP, 0, nullptr},
    {"Down, Right, Home, F1 do nothing", "", "a" + ext(80) + ext(77) + ext(71) + ext(59) + "b\r", 8,
     false, nullptr, nullptr, "ab", FLD_ENTER, 0, nullptr},
    {"controls and 127 do nothing, silently", "",
     "a\t\x01\x7f"
     "b\r",
     8, false, nullptr, nullptr, "ab", FLD_ENTER, 0, nullptr},
    {"braces, tilde and code-page letters are text", "", "{|}~\x82\r", 8, false, nullptr, nullptr,
     "{|}~\x82", FLD_ENTER, 0, nullptr},
    {"capitals", "", "demo_1\r", 8, true, nullptr, nullptr, "DEMO_1", FLD_ENTER, 0, nullptr},
    {"a no-break space is a blank", "",
     "a\xff"
     "b\r",
     8, false, nullptr, nullptr, "a b", FLD_ENTER, 0, nullptr},
    // the key after a message answers it and does nothing else, silently
    {"a full field rings and says so", "", "abcde\r", 3, false, nullptr, "At most 3 characters",
     "abc", FLD_ENTER, 1, "At most 3 characters"},
    {"a full field without a message only rings", "", "abcde\r", 3, false, nullptr, nullptr, "abc",
     FLD_ENTER, 2, nullptr},
    {"a full default still gives way to a first character", "ABC", "x\r", 3, false, nullptr, "full",
     "x", FLD_ENTER, 0, nullptr},
    {"the rule refuses with its message", "",
     "1a3"
     "2\r",
     5, false, digitsonly, nullptr, "12", FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"a digit after the message only answers it", "", "1a2\r", 5, false, digitsonly, nullptr, "1",
     FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"Enter after the message only answers it", "", "1a\r\r", 5, false, digitsonly, nullptr, "1",
     FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"Up after the message only answers it", "", "1a" + ext(72) + "\r", 5, false, digitsonly,
     nullptr, "1", FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"Esc after the message only answers it", "", "1a\x1b\r", 5, false, digitsonly, nullptr, "1",
     FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"a refused first character leaves the default", "12", "x \r", 5, false, digitsonly, nullptr,
     "12", FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"after a refused first character the default still gives way", "12", "x 3\r", 5, false,
     digitsonly, nullptr, "3", FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"a refused character later", "", "a.?b\r", 8, false, nodot, nullptr, "ab", FLD_ENTER, 1,
     "No full stop"},
    {"the rule is asked before the room", "", "1234x5\r", 4, false, digitsonly, "At most 4", "1234",
     FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"a first key the rule refuses alone goes after the default", "4", "0\r", 3, false, oneto50,
     nullptr, "40", FLD_ENTER, 0, nullptr},
    {"refused after the default too, a first key is refused for its own reason", "6", "0x\r", 3,
     false, oneto50, nullptr, "6", FLD_ENTER, 1, "0 is not 1 to 50"},
    {"a default longer than the field is cut", "ABCDEFGHIJ", "\r", 4, false, nullptr, nullptr,
     "ABCD", FLD_ENTER, 0, nullptr},
};

// Runs each row on a screen of its own and checks the end key, the text, the bells, the cells of
// the field and the message row.
TEST(Inpdef, KeyTables) {
  for (const Case& c : kCases) {
    hl::start(c.keys);
    // clrscr fills the screen with the attribute in force, so the background is set before it and
    // the field's colours after it. The two differ, which lets the checks below see where the
    // field ends.
    textattr(0x70);
    clrscr();
    textattr(kField);
    // By position: column, row, cells in a row, places in all, capitals, rule, words for a full
    // field, and the message's column and row. With 40 cells to a row and at most 8 places, these
    // fields stay on one row.
    field fd{10, 5, 40, c.max, c.caps, c.rule, c.full, kMsgX, kMsgY};
    char buf[FIELDMAX + 1];
    // The whole default is copied even when it is longer than the field; cutting it to max is
    // inpdef's work. It must still fit in FIELDMAX characters.
    std::strcpy(buf, c.def.c_str());
    short k = inpdef(&fd, buf);
    EXPECT_EQ(k, c.ended) << c.name;
    EXPECT_EQ(std::string(buf), c.result) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    const console::Screen& s = hl::screen();
    std::string shown;
    for (int i = 0; i < c.max; ++i) shown += static_cast<char>(s.at(10 + i, 5).ch);
    // The places after the text must be blank, so a longer default or an erased character leaves
    // nothing behind: "DEMS" in 8 places is followed by four blanks.
    EXPECT_EQ(shown, c.result + std::string(c.max - c.result.size(), ' ')) << c.name;
    for (int i = 0; i < c.max; ++i) EXPECT_EQ(s.at(10 + i, 5).attr, kField) << c.name;
    EXPECT_EQ(s.at(10 + c.max, 5).ch, ' ') << c.name << ": nothing past the field";
    EXPECT_EQ(s.at(10 + c.max, 5).attr, 0x70) << c.name;
    EXPECT_EQ(s.attribute(), kField) << c.name << ": the field's colours stay";
    // The message is gone from the final screen, so it is looked for in the screens kept at the
    // key waits, in the background's colours and not the field's. c.said is tested first, so that
    // no null text is searched for.
    bool seen = false;
    for (const console::Screen& snap : hl::snapshots())
      if (c.said && tallix_test::text_at(snap, kMsgX, kMsgY, c.said, 0x70)) seen = true;
    EXPECT_EQ(seen, c.said != nullptr) << c.name;
    EXPECT_ROW(s, kMsgY, "") << c.name << ": the refusal goes with the next key";
  }
}

// The same field with its tenth setting true: Down, Home and F2, which do nothing in the table
// above, now end the input. Left and Del still erase: "ab", Left, Home gives back "a".
TEST(Inpdef, BesideAListEveryOtherExtendedKeyComesBack) {
  struct Case {
    std::string keys;
    short ended;
    std::string result;
  } cases[] = {{"ab" + ext(80), FLD_DOWN, "ab"}, {ext(81), FLD_PGDN, "x"},
               {ext(60), FLD_F2, "x"},           {"ab" + ext(75) + ext(71), FLD_HOME, "a"},
               {ext(83) + ext(79), FLD_END, ""}, {ext(72), FLD_UP, "x"}};
  for (const Case& c : cases) {
    hl::start(c.keys);
    field fd{10, 5, 40, 8, false, nullptr, nullptr, kMsgX, kMsgY, true};
    char buf[FIELDMAX + 1] = "x";
    EXPECT_EQ(inpdef(&fd, buf), c.ended) << c.keys.size();
    EXPECT_EQ(std::string(buf), c.result);
    // The key that ended the input was the last one read, and nothing of an extended key is left
    // for the next reader.
    EXPECT_EQ(hl::keys_left(), 0);
  }
}

// The one key is a Backspace with no Enter after it, so the field waits twice: once with the
// default shown, once after the erasure. The second wait finds no key and throws, which ends the
// call and leaves two snapshots to compare.
TEST(Inpdef, TheDefaultIsShownAndTheCursorFollowsTheText) {
  hl::start("\b");
  textattr(kField);
  field fd{10, 5, 40, 12, false, nullptr, nullptr, kMsgX, kMsgY};
  char buf[FIELDMAX + 1] = "DEMO";
  EXPECT_THROW(inpdef(&fd, buf), hl::KeysExhausted);
  // An ASSERT, because the lines below index both snapshots. The cursor stands just after the
  // text: column 10 + 4 = 14 for "DEMO", then 13 for "DEM".
  ASSERT_EQ(hl::snapshots().size(), 2u);
  EXPECT_TEXT(hl::snapshots()[0], 10, 5, "DEMO        ", kField);
  EXPECT_EQ(hl::snapshots()[0].cursor_col(), 14);
  EXPECT_TEXT(hl::snapshots()[1], 10, 5, "DEM         ", kField);
  EXPECT_EQ(hl::snapshots()[1].cursor_col(), 13);
}

TEST(Inpdef, ATextBeingTypedGoesOn) {
  hl::start("ab\r");
  field fd{10, 5, 40, 8, false, nullptr, nullptr, kMsgX, kMsgY};
  // Without this the first character would replace the text as it does a default, giving "ab"
  // instead of "xyab".
  fd.goon = true;
  char buf[FIELDMAX + 1] = "xy";
  EXPECT_EQ(inpdef(&fd, buf), FLD_ENTER);
  EXPECT_EQ(std::string(buf), "xyab");
}

TEST(Inptyped, TheFieldInItsColoursThenBlackOnLightGrey) {
  hl::start("\b\r");
  textattr(0x1F);  // whatever the screen had before
  field fd{10, 5, 40, 8, false, nullptr, nullptr, kMsgX, kMsgY};
  char buf[FIELDMAX + 1] = "DEMO";
  EXPECT_EQ(inptyped(&fd, buf), FLD_ENTER);
  EXPECT_EQ(std::string(buf), "DEM");
  EXPECT_TEXT(hl::screen(), 10, 5, "DEM     ", kField);
  // Writing one character shows which attribute is in force after the call; the field's own cells
  // could not tell.
  gotoxy(1, 1);
  cputs("x");
  EXPECT_EQ(hl::screen().at(1, 1).attr, 0x70) << "black on light grey after";
}

// Ten letters in a field of 8 places, 5 to a row: the text is cut to eight and laid out as five
// and three. Column 6 of row 8 would be the ninth place and keeps the screen's own colours.
TEST(Showdef, ShowsATextAsTheFieldWould) {
  hl::start("");
  textattr(kField);
  field fd{3, 7, 5, 8, false, nullptr, nullptr, kMsgX, kMsgY};
  showdef(&fd, "ABCDEFGHIJ");
  EXPECT_TEXT(hl::screen(), 3, 7, "ABCDE", kField);
  EXPECT_TEXT(hl::screen(), 3, 8, "FGH", kField);
  EXPECT_EQ(hl::screen().at(6, 8).attr, 0x07) << "eight places";
  // A shorter text must blank the places left over from the longer one, in the second row too.
  showdef(&fd, "x");
  EXPECT_TEXT(hl::screen(), 3, 7, "x    ", kField);
  EXPECT_TEXT(hl::screen(), 3, 8, "   ", kField);
}

// 42 characters are typed and one erased, leaving 41: two full rows of 20 and "c" alone in the
// third. The 50 places end after 10 cells of that row, so column 3 + 10 = 13 is the first one
// outside, and the cursor waits in column 4.
TEST(Inpdef, ALongTextGoesOnInTheRowsBelow) {
  std::string typed = times("a", 20) + times("b", 20) + "cd";
  hl::start(typed + "\b\r");
  textattr(kField);
  field fd{3, 7, 20, 50, false, nullptr, nullptr, kMsgX, kMsgY};
  char buf[FIELDMAX + 1] = "";
  EXPECT_EQ(inpdef(&fd, buf), FLD_ENTER);
  EXPECT_EQ(std::string(buf), times("a", 20) + times("b", 20) + "c");
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 3, 7, times("a", 20), kField);
  EXPECT_TEXT(s, 3, 8, times("b", 20), kField);
  EXPECT_TEXT(s, 3, 9, "c" + times(" ", 9), kField);
  EXPECT_EQ(s.at(13, 9).attr, 0x07) << "the field ends at its 50th place";
  EXPECT_EQ(s.at(23, 7).attr, 0x07) << "a row is 20 cells";
  EXPECT_EQ(s.cursor_col(), 4);
  EXPECT_EQ(s.cursor_row(), 9);
}

// The check of a field at Enter, Up and PgUp: a text it refuses is said with the bell; the key
// after the message answers it and does nothing else; the field is as it was, the text typed
// going on (not replaced by the next character), and the key that ended it comes when the text
// is put right.
const char* notseven(const char* text, short key) {
  // The check sees the whole text and the key that would end the input. Up has a test of its own
  // and skips the one for 7, so the same text can be refused at Enter and let go at Up.
  if (key == FLD_UP) return std::strcmp(text, "1") == 0 ? "Not up from 1" : nullptr;
  return std::strchr(text, '7') ? "No 7, please" : nullptr;
}

// The swallowed key is often one that would show if it acted: after "17" is refused at Enter, x
// would break the digits rule and ring again, so one bell proves that it only answered the
// message. Backspace and 8 then make "18", which passes.
TEST(Inpdef, TheCheckAtEnterUpAndPgUp) {
  struct Case {
    const char* name;
    std::string def, keys;
    std::string result;
    short ended;
    int bells;
    const char* said;
  } cases[] = {
      {"Enter takes a text the check takes", "", "12\r", "12", FLD_ENTER, 0, nullptr},
      {"a text refused at Enter stays, and goes on", "",
       "17\r"
       "x"
       "\b8\r",
       "18", FLD_ENTER, 1, "No 7, please"},
      {"Enter after the message only answers it", "", "17\r\r\b\r", "1", FLD_ENTER, 1,
       "No 7, please"},
      {"a default refused at Enter still gives way to a character", "7",
       "\r"
       "x"
       "5\r",
       "5", FLD_ENTER, 1, "No 7, please"},
      {"PgUp is checked as Enter is", "", "7" + ext(73) + " " + "\b" + ext(73), "", FLD_PGUP, 1,
       "No 7, please"},
      {"Up has its own check", "1", ext(72) + ext(72) + "\b2" + ext(72), "2", FLD_UP, 1,
       "Not up from 1"},
      {"Esc is never checked", "7", "\x1b", "7", FLD_ESC, 0, nullptr},
  };
  for (const Case& c : cases) {
    hl::start(c.keys);
    textattr(0x70);
    clrscr();
    textattr(kField);
    field fd{10, 5, 40, 8, false, digitsonly, nullptr, kMsgX, kMsgY};
    // Set by name, since it is not among the values listed above; the rule for single characters
    // stays in force beside it.
    fd.check = notseven;
    char buf[FIELDMAX + 1];
    std::strcpy(buf, c.def.c_str());
    EXPECT_EQ(inpdef(&fd, buf), c.ended) << c.name;
    EXPECT_EQ(std::string(buf), c.result) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    // Every key must be used up: a refusal that ended the input, or a message that did not wait
    // for its key, would leave some unread.
    EXPECT_EQ(hl::keys_left(), 0) << c.name;
    bool seen = false;
    for (const console::Screen& snap : hl::snapshots())
      if (c.said && tallix_test::text_at(snap, kMsgX, kMsgY, c.said, 0x70)) seen = true;
    EXPECT_EQ(seen, c.said != nullptr) << c.name;
    EXPECT_ROW(hl::screen(), kMsgY, "") << c.name << ": the message goes with the next key";
  }
}

// A message on the message row is said over a row cleared from its place: nothing of what stood
// there before shows beside it.
TEST(Inpdef, AMessageIsSaidOnARowOfItsOwn) {
  // The only key is refused, and the wait for an answer to the message finds no key and throws.
  // The message is therefore still on the screen to be examined.
  hl::start("x");
  textattr(0x70);
  clrscr();
  gotoxy(kMsgX, kMsgY);
  // Starts in the message's own column and is longer than the message, so its tail would show if
  // the row were not cleared first.
  cputs("Response 20 saved: T.DTA holds 20 responses");
  textattr(kField);
  field fd{10, 5, 40, 8, false, digitsonly, nullptr, kMsgX, kMsgY};
  char buf[FIELDMAX + 1] = "";
  EXPECT_THROW(inpdef(&fd, buf), hl::KeysExhausted);
  EXPECT_ROW(hl::screen(), kMsgY, "    Only the digits 0 to 9");
}

// A character typed that the survey files cannot hold goes in as its plain form when it has one
// and the field takes it; otherwise the bell and a message on the message row. Never dropped
// without a word.
TEST(Inpdef, CharactersTheCodePageLacks) {
  using tallix_test::wide;
  // All but the star have a plain form: a hyphen for both dashes, straight quotes, three full
  // stops, and A without its accent.
  const std::string dash = wide("\u2013"), emdash = wide("\u2014"), lq = wide("\u201c"),
                    rq = wide("\u201d"), apos = wide("\u2019"), dots = wide("\u2026"),
                    star = wide("\u2605"), acute = wide("\u00c1");
  // As the table's rows above, but with no end key, since each of these runs ends with Enter. A
  // plain form goes in whole or not at all: after "abcdef" in 8 places, three full stops would
  // need 9, so none is entered and the x that follows only answers the message.
  struct Case {
    const char* name;
    std::string def, keys;
    short max;
    bool caps;
    fieldrule rule;
    const char* full;
    std::string result;
    int bells;
    const char* said;
  } cases[] = {
      {"dashes become hyphens", "", "a" + dash + "b" + emdash + "c\r", 8, false, nullptr, nullptr,
       "a-b-c", 0, nullptr},
      {"curly quotes become straight ones", "", lq + "it" + apos + "s" + rq + "\r", 8, false,
       nullptr, nullptr, "\"it's\"", 0, nullptr},
      {"an ellipsis becomes three full stops", "", "so" + dots + "\r", 8, false, nullptr, nullptr,
       "so...", 0, nullptr},
      {"a plain form first replaces the default", "DEMO", dash + "x\r", 8, false, nullptr, nullptr,
       "-x", 0, nullptr},
      {"a letter without its accent, in capitals", "", "a" + acute + "\r", 8, true, nullptr,
       nullptr, "AA", 0, nullptr},
      {"no plain form: the bell and a message", "", "a" + star + "x" + "b\r", 8, false, nullptr,
       nullptr, "ab", 1, "A survey file cannot hold that character (U+2605)"},
      {"no plain form as the first key: the default stays", "DEMO", star + "x\r", 8, false, nullptr,
       nullptr, "DEMO", 1, "A survey file cannot hold that character (U+2605)"},
      {"a plain form with no room: the field's message", "", "abcdef" + dots + "x\r", 8, false,
       nullptr, "At most 8 characters", "abcdef", 1, "At most 8 characters"},
      {"a plain form with no room and no message of the field's", "", "abcdef" + dots + "x\r", 8,
       false, nullptr, nullptr, "abcdef", 1, "No room for \"...\" in the field"},
      {"a plain form the rule refuses: the rule's message", "", "1" + dash + "x2\r", 8, false,
       digitsonly, nullptr, "12", 1, "Only the digits 0 to 9"},
  };
  for (const Case& c : cases) {
    hl::start(c.keys);
    textattr(0x70);
    clrscr();
    textattr(kField);
    field fd{10, 5, 40, c.max, c.caps, c.rule, c.full, kMsgX, kMsgY};
    char buf[FIELDMAX + 1];
    std::strcpy(buf, c.def.c_str());
    EXPECT_EQ(inpdef(&fd, buf), FLD_ENTER) << c.name;
    EXPECT_EQ(std::string(buf), c.result) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    EXPECT_EQ(hl::keys_left(), 0) << c.name;
    // Compares the text, its padding and the colours at once, so a plain form refused for want of
    // room must leave no part of itself on the screen.
    EXPECT_TEXT(hl::screen(), 10, 5, c.result + std::string(c.max - c.result.size(), ' '), kField)
        << c.name;
    bool seen = false;
    for (const console::Screen& snap : hl::snapshots())
      if (c.said && tallix_test::text_at(snap, kMsgX, kMsgY, c.said, 0x70)) seen = true;
    EXPECT_EQ(seen, c.said != nullptr) << c.name;
  }
}

}  // namespace
