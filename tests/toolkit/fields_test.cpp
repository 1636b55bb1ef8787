// The input fields against tables of keys: what they return, what they show, when they ring.
#include <gtest/gtest.h>

#include <string>

#include "MYINPLIB.h"
#include "conio.h"
#include "headless.h"
#include "pictures.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using tallix_test::ext;
using tallix_test::times;

// The attribute is the background times 16 plus the foreground: magenta 5 and yellow 14 give 5 *
// 16 + 14 = 0x5E.
constexpr int kField = 0x5E;  // yellow on magenta
constexpr int kCol = 10, kRow = 5;

// The caller's part: the field's colours and the cursor at its first column.
void field(const std::string& keys) {
  // Starting comes first, because each case counts its bells and keys left from zero and the
  // colours and cursor below must apply to the new screen.
  hl::start(keys);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  gotoxy(kCol, kRow);
}

// One row of the table. The keys must hold an Enter, since that is what makes inpstr return. A row
// without one would run out of keys.
struct StrCase {
  const char* name;
  int max;
  std::string keys;
  std::string result;  // also what the field shows
  int bells;
};

// Twelve letters fill a field of 12 exactly, so the key after them is the first one too many.
const std::string k12 = "ABCDEFGHIJKL";

// Extended keys are a 0 followed by a scan code. In the Del and Left row, abc loses c, gains d and
// loses it again, which leaves ab. Characters that are silently ignored while there is room do
// ring once the field is full: the four after k12 in the fifth row give four bells. Keys with a 0
// inside need std::string with an explicit length, as a plain literal would end at the 0. In the
// last row the S after two zeros is code 83, Del, so ab becomes a.
const StrCase kStrCases[] = {
    {"plain text", 12, "Hello, 42!\r", "Hello, 42!", 0},
    {"case is kept", 12, "aBc\r", "aBc", 0},
    {"full field rings", 12, k12 + "x\r", k12, 1},
    {"full field, then Backspace", 12, k12 + "x\b\r", "ABCDEFGHIJK", 1},
    {"full field rings for controls and high bytes", 12, k12 + "{\x01\xe9~\r", k12, 4},
    {"full field: extended keys, Backspace never ring", 12, k12 + ext(77) + "\b\r", "ABCDEFGHIJK",
     0},
    {"Del and Left arrow erase", 12, "abc" + ext(83) + "d" + ext(75) + "\r", "ab", 0},
    {"right arrow, Home, function keys ignored", 12,
     "ab" + ext(77) + ext(71) + ext(59) + ext(68) + ext(72) + "c\r", "abc", 0},
    {"braces, bar, tilde and high bytes ignored", 12, "a{|}~\x80\xff\x01\tb\r", "ab", 0},
    {"Backspace in an empty field", 12, "\b\b" + ext(75) + ext(83) + "x\r", "x", 0},
    {"Enter in an empty field", 12, "\r", "", 0},
    {"field of one", 1, "ab\r", "a", 1},
    {"space to z", 80, " z\r", " z", 0},
    {"a 0 and then Enter's code: Enter", 12, "ab" + std::string("\0\r", 2), "ab", 0},
    {"scan codes equal to Esc, Backspace or a letter are ignored", 12,
     "ab" + ext(27) + ext(8) + ext('c') + "\r", "ab", 0},
    {"a second 0 keeps the scan code due", 12, "ab" + std::string("\0\0S", 3) + "\r", "a", 0},
};

TEST(Inpstr, KeyTables) {
  for (const StrCase& c : kStrCases) {
    field(c.keys);
    std::string got = inpstr(static_cast<short>(c.max));
    EXPECT_EQ(got, c.result) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    // Nothing may be left over: the Enter is consumed too.
    EXPECT_EQ(hl::keys_left(), 0) << c.name;
    const console::Screen& s = hl::screen();
    // Columns 10 to 23 are 14 cells, two more than a field of 12, so a character written past the
    // end would show up here.
    EXPECT_EQ(tallix_test::row_text(s, kRow, kCol, kCol + 13),
              c.result + times(" ", 14 - static_cast<int>(c.result.size())))
        << c.name;
    // The cursor rests just after the text: ten characters from column 10 put it at column 20.
    EXPECT_EQ(wherex(), kCol + static_cast<int>(c.result.size())) << c.name;
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.attribute, kField) << c.name << ": the colours stay";
  }
}

TEST(Inpstr, ErasedCharactersAreBlankedInTheFieldColours) {
  // KeyTables compares characters only. Here the attribute counts as well: the erased c must
  // become a blank in 0x5E, not in some other colour.
  field("abc\b\r");
  inpstr(12);
  EXPECT_TEXT(hl::screen(), kCol, kRow, "ab ", kField);
}

TEST(Inpstr, EscEndsTheProgramOnAClearedLightGreyScreen) {
  for (const std::string& typed : {std::string("ab"), k12}) {  // a full field does not ring
    // The literal is split because a hex escape takes in every hex digit that follows, and c and d
    // are hex digits.
    field(typed + "\x1b"
                  "cd");
    try {
      // The headless console reports the program's end by throwing ProgramExit, so the line after
      // this call runs only if inpstr returned.
      inpstr(12);
      ADD_FAILURE() << "Esc did not end the program";
    } catch (const hl::ProgramExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    const console::Screen& s = hl::screen();
    for (int r = 1; r <= 25; ++r) EXPECT_TEXT(s, 1, r, times(" ", 80), 0x07) << "row " << r;
    // Only c and d remain, so reading stopped at the Esc.
    EXPECT_EQ(hl::keys_left(), 2) << typed;
    EXPECT_EQ(hl::bells(), 0) << typed;
  }
}

// The result and the text shown are kept apart because they can differ: 007 gives 7, and large
// numbers wrap to 16 bits.
struct NumCase {
  const char* name;
  int max;
  std::string keys;
  int result;
  std::string shown;
  int bells;
};

// The value is cut to a signed 16-bit number: 70000 - 65536 = 4464, and 32768 becomes -32768. For
// 9999999 the remainder after 152 * 65536 is 38527, which reads as -27009.
const NumCase kNumCases[] = {
    {"digits", 7, "123\r", 123, "123", 0},
    {"empty field gives 0", 7, "\r", 0, "", 0},
    {"only digits are taken", 7, "1a2 3-4.\r", 1234, "1234", 0},
    {"full field rings", 3, "1234\r", 123, "123", 1},
    {"Del and Left arrow erase", 7, "12" + ext(83) + "3" + ext(75) + "4\r", 14, "14", 0},
    {"low 16 bits: 70000", 7, "70000\r", 4464, "70000", 0},
    {"low 16 bits: 32768", 7, "32768\r", -32768, "32768", 0},
    {"low 16 bits: 9999999", 7, "9999999\r", -27009, "9999999", 0},
    {"leading zeros", 7, "007\r", 7, "007", 0},
    {"full field rings for every key", 3,
     "123a \x01"
     "9\r",
     123, "123", 4},
    {"a digit's scan code is ignored", 7, "1" + ext('2') + "3\r", 13, "13", 0},
};

TEST(Inpnum, KeyTables) {
  for (const NumCase& c : kNumCases) {
    field(c.keys);
    short got = inpnum(static_cast<short>(c.max));
    EXPECT_EQ(got, c.result) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    // Eight cells, one more than the widest field of 7.
    EXPECT_EQ(tallix_test::row_text(hl::screen(), kRow, kCol, kCol + 7),
              c.shown + times(" ", 8 - static_cast<int>(c.shown.size())))
        << c.name;
  }
}

TEST(Inpnum, EscEndsTheProgramLeavingTheScreenAsItWas) {
  // The two digits leave room in a field of 7 and exactly fill a field of 2.
  for (int max : {7, 2}) {  // with room left and with a full field, which does not ring
    field("12\x1b");
    try {
      inpnum(static_cast<short>(max));
      ADD_FAILURE() << "Esc did not end the program";
    } catch (const hl::ProgramExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    // The check must stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(hl::snapshots().empty());
    EXPECT_TRUE(hl::screen() == hl::snapshots().back()) << max;
    EXPECT_TEXT(hl::screen(), kCol, kRow, "12", kField);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.attribute, kField) << max;
    EXPECT_EQ(hl::bells(), 0) << max;
  }
}

}  // namespace
