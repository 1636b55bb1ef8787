// The field with a default value against tables of keys: the text it gives, the key that ended
// it, what it shows, when it rings and what it says.
#include <gtest/gtest.h>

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
constexpr short kMsgX = 5, kMsgY = 22;

const char* digitsonly(const char*, int ch) {
  return ch >= '0' && ch <= '9' ? nullptr : "Only the digits 0 to 9";
}

const char* nodot(const char*, int ch) { return ch == '.' ? "No full stop" : nullptr; }

struct Case {
  const char* name;
  std::string def;  // the default
  std::string keys;
  short max;
  bool caps;
  fieldrule rule;
  const char* full;
  std::string result;
  short ended;
  int bells;
  const char* said;  // the last refusal on the screen at a key wait, or nullptr
};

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
    {"a full field rings and says so", "", "abcd\r", 3, false, nullptr, "At most 3 characters",
     "abc", FLD_ENTER, 1, "At most 3 characters"},
    {"a full field without a message only rings", "", "abcde\r", 3, false, nullptr, nullptr, "abc",
     FLD_ENTER, 2, nullptr},
    {"a full default still gives way to a first character", "ABC", "x\r", 3, false, nullptr, "full",
     "x", FLD_ENTER, 0, nullptr},
    {"the rule refuses with its message", "", "1a2\r", 5, false, digitsonly, nullptr, "12",
     FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"a refused first character leaves the default", "12", "x\r", 5, false, digitsonly, nullptr,
     "12", FLD_ENTER, 1, "Only the digits 0 to 9"},
    {"a refused character later", "", "a.b\r", 8, false, nodot, nullptr, "ab", FLD_ENTER, 1,
     "No full stop"},
    {"a default longer than the field is cut", "ABCDEFGHIJ", "\r", 4, false, nullptr, nullptr,
     "ABCD", FLD_ENTER, 0, nullptr},
};

TEST(Inpdef, KeyTables) {
  for (const Case& c : kCases) {
    hl::start(c.keys);
    textattr(0x70);
    clrscr();
    textattr(kField);
    field fd{10, 5, 40, c.max, c.caps, c.rule, c.full, kMsgX, kMsgY};
    char buf[FIELDMAX + 1];
    std::strcpy(buf, c.def.c_str());
    short k = inpdef(&fd, buf);
    EXPECT_EQ(k, c.ended) << c.name;
    EXPECT_EQ(std::string(buf), c.result) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    const console::Screen& s = hl::screen();
    std::string shown;
    for (int i = 0; i < c.max; ++i) shown += static_cast<char>(s.at(10 + i, 5).ch);
    EXPECT_EQ(shown, c.result + std::string(c.max - c.result.size(), ' ')) << c.name;
    for (int i = 0; i < c.max; ++i) EXPECT_EQ(s.at(10 + i, 5).attr, kField) << c.name;
    EXPECT_EQ(s.at(10 + c.max, 5).ch, ' ') << c.name << ": nothing past the field";
    EXPECT_EQ(s.at(10 + c.max, 5).attr, 0x70) << c.name;
    EXPECT_EQ(s.attribute(), kField) << c.name << ": the field's colours stay";
    bool seen = false;
    for (const console::Screen& snap : hl::snapshots())
      if (c.said && tallix_test::text_at(snap, kMsgX, kMsgY, c.said, 0x70)) seen = true;
    EXPECT_EQ(seen, c.said != nullptr) << c.name;
    EXPECT_ROW(s, kMsgY, "") << c.name << ": the refusal goes with the next key";
  }
}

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
    EXPECT_EQ(hl::keys_left(), 0);
  }
}

TEST(Inpdef, TheDefaultIsShownAndTheCursorFollowsTheText) {
  hl::start("\b");
  textattr(kField);
  field fd{10, 5, 40, 12, false, nullptr, nullptr, kMsgX, kMsgY};
  char buf[FIELDMAX + 1] = "DEMO";
  EXPECT_THROW(inpdef(&fd, buf), hl::KeysExhausted);
  ASSERT_EQ(hl::snapshots().size(), 2u);
  EXPECT_TEXT(hl::snapshots()[0], 10, 5, "DEMO        ", kField);
  EXPECT_EQ(hl::snapshots()[0].cursor_col(), 14);
  EXPECT_TEXT(hl::snapshots()[1], 10, 5, "DEM         ", kField);
  EXPECT_EQ(hl::snapshots()[1].cursor_col(), 13);
}

TEST(Inpdef, ATextBeingTypedGoesOn) {
  hl::start("ab\r");
  field fd{10, 5, 40, 8, false, nullptr, nullptr, kMsgX, kMsgY};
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
  gotoxy(1, 1);
  cputs("x");
  EXPECT_EQ(hl::screen().at(1, 1).attr, 0x70) << "black on light grey after";
}

TEST(Showdef, ShowsATextAsTheFieldWould) {
  hl::start("");
  textattr(kField);
  field fd{3, 7, 5, 8, false, nullptr, nullptr, kMsgX, kMsgY};
  showdef(&fd, "ABCDEFGHIJ");
  EXPECT_TEXT(hl::screen(), 3, 7, "ABCDE", kField);
  EXPECT_TEXT(hl::screen(), 3, 8, "FGH", kField);
  EXPECT_EQ(hl::screen().at(6, 8).attr, 0x07) << "eight places";
  showdef(&fd, "x");
  EXPECT_TEXT(hl::screen(), 3, 7, "x    ", kField);
  EXPECT_TEXT(hl::screen(), 3, 8, "   ", kField);
}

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

}  // namespace
