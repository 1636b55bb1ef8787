// The installer's dialogue on the headless console: the three fields, the confirmation, and the
// layout of each screen. Every run here ends before anything is copied, except where the test
// says otherwise, and the drives are temporary folders.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"
#include "headless.h"
#include "screen_test.h"

namespace install_test {
namespace {

using console::headless::bells;
using console::headless::snapshots;
using tallix_test::ext;

const std::string ENTER = "\r";
const std::string ESC = "\x1b";

// The highlighted text (yellow on magenta) that starts at (col,row).
std::string hilited(const console::Screen& s, int row, int col) {
  std::string out;
  for (int c = col; c <= console::kCols && s.at(c, row).attr == 0x5E; ++c)
    out += tallix_test::cell_text(s, c, row);
  return out;
}

// The answers shown on the confirmation screen.
std::string shown_from(const console::Screen& s) { return hilited(s, 8, 36); }
std::string shown_to(const console::Screen& s) { return hilited(s, 10, 36); }

bool is_confirmation(const console::Screen& s) {
  return tallix_test::row_text(s, 6, 30, 53) == "Directories and Paths = ";
}

class Fields : public Drives {};

// ---- the source field ------------------------------------------------------------------------

struct SourceCase {
  const char* name;
  std::string keys;    // typed into the source field before its Enter
  std::string source;  // the finished source location, as the confirmation shows it
  std::string field;   // the field on the screen when Enter is pressed, from (43,11)
};

// Named in test listings by its case name alone.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class SourceField : public Drives, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceField, FinishedTextAndScreen) {
  const SourceCase& c = GetParam();
  Outcome o = run(c.keys + ENTER + ENTER + ENTER + ESC);
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(o.status, 0);
  ASSERT_GT(snapshots().size(), c.keys.size());
  const console::Screen& at_enter = snapshots()[c.keys.size()];
  EXPECT_EQ(cols(at_enter, 11, 43, c.field.size() + 1), c.field + " ");
  const console::Screen& last = snapshots().back();
  ASSERT_TRUE(is_confirmation(last));
  EXPECT_EQ(shown_from(last), c.source);
  EXPECT_EQ(shown_to(last), "C:\\WTLX");
  EXPECT_EQ(bells(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SourceField,
    ::testing::Values(
        SourceCase{"Enter", "", "A:\\", "A:"}, SourceCase{"LoneLetter", "b", "B:\\", "B"},
        SourceCase{"SubFolder", "a:\\disk1", "A:\\DISK1\\", "A:\\DISK1"},
        SourceCase{"EndsInBackslash", "d:\\", "D:\\", "D:\\"},
        SourceCase{"FirstBackspaceErasesDefault", "\b", "\\", ""},
        SourceCase{"FirstDeleteErasesDefault", ext(83), "\\", ""},
        SourceCase{"FirstLeftErasesDefault", ext(75), "\\", ""},
        SourceCase{"BackspaceErasesOne", "d:\\xy\b", "D:\\X\\", "D:\\X"},
        SourceCase{"DeleteErasesOne", "d:\\xy" + ext(83), "D:\\X\\", "D:\\X"},
        SourceCase{"LeftErasesOne", "d:\\xy" + ext(75), "D:\\X\\", "D:\\X"},
        SourceCase{"EraseAllThenType", "ab\b\b\bq", "Q:\\", "Q"},
        SourceCase{"TwentyFourthIgnored", "abcdefghijklmnopqrstuvwx", "ABCDEFGHIJKLMNOPQRSTUVW\\",
                   "ABCDEFGHIJKLMNOPQRSTUVW"},
        SourceCase{"BlankStopHyphenBangIgnored", "a: .-!\\x", "A:\\X\\", "A:\\X"},
        SourceCase{"IgnoredFirstKeyKeepsDefault", " -", "A:\\", "A:"},
        SourceCase{"SlashIgnored", "a:/x", "A:X\\", "A:X"},
        SourceCase{"HighBytesIgnored", "\xE9\x80z", "Z:\\", "Z"},
        SourceCase{"OtherExtendedKeysIgnored", ext(77) + ext(71) + ext(59) + "q", "Q:\\", "Q"},
        SourceCase{"UpperCased", "c:\\abc", "C:\\ABC\\", "C:\\ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the drive field -------------------------------------------------------------------------

struct DriveCase {
  const char* name;
  std::string keys;
  std::string letter;  // the drive on the confirmation
  int bells;
};

// Named in test listings by its case name alone.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class DriveField : public Drives, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveField, LetterAndBell) {
  const DriveCase& c = GetParam();
  Outcome o = run(ENTER + c.keys + ENTER + ENTER + ESC);
  ASSERT_TRUE(o.exited);
  const console::Screen& last = snapshots().back();
  ASSERT_TRUE(is_confirmation(last));
  EXPECT_EQ(shown_to(last), c.letter + ":\\WTLX");
  EXPECT_EQ(bells(), c.bells);
  // The letter under the cursor is the one that counts, refused keys or not.
  const console::Screen& at_enter = snapshots()[1 + c.keys.size()];
  EXPECT_EQ(cols(at_enter, 11, 42, 3), " " + c.letter + " ");
  EXPECT_EQ(at_enter.cursor_col(), 43);
  EXPECT_EQ(at_enter.cursor_row(), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DriveField,
    ::testing::Values(
        DriveCase{"Enter", "", "C", 0}, DriveCase{"LowerA", "a", "C", 1},
        DriveCase{"LowerB", "b", "C", 1}, DriveCase{"UpperB", "B", "C", 1},
        DriveCase{"G", "g", "C", 1}, DriveCase{"Z", "z", "C", 1}, DriveCase{"Digit", "1", "C", 1},
        DriveCase{"Punctuation", "!", "C", 1}, DriveCase{"HighByte", "\xE9", "C", 1},
        DriveCase{"D", "d", "D", 0}, DriveCase{"E", "E", "E", 0}, DriveCase{"F", "f", "F", 0},
        DriveCase{"RefusedKeepsLast", "dabgz1", "D", 5}, DriveCase{"LastTaken", "def", "F", 0},
        DriveCase{"BackspaceNothing", "d\b", "D", 0},
        DriveCase{"ArrowsNothing", ext(75) + ext(77) + ext(83), "C", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the path field --------------------------------------------------------------------------

struct PathCase {
  const char* name;
  std::string keys;
  std::string target;  // dfds as the confirmation shows it
  std::string field;   // the field from (37,11) when Enter is pressed
};

// Named in test listings by its case name alone.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathField : public Drives, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathField, TargetAndScreen) {
  const PathCase& c = GetParam();
  Outcome o = run(ENTER + ENTER + c.keys + ENTER + ESC);
  ASSERT_TRUE(o.exited);
  const console::Screen& at_enter = snapshots()[2 + c.keys.size()];
  EXPECT_EQ(cols(at_enter, 11, 37, c.field.size() + 1), c.field + " ");
  const console::Screen& last = snapshots().back();
  ASSERT_TRUE(is_confirmation(last));
  EXPECT_EQ(shown_from(last), "A:\\");
  EXPECT_EQ(shown_to(last), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PathField,
    ::testing::Values(PathCase{"Enter", "", "C:\\WTLX", "\\WTLX"},
                      PathCase{"Typed", "data", "C:\\DATA", "\\DATA"},
                      PathCase{"FirstBackspaceErasesDefault", "\b", "C:\\", "\\"},
                      PathCase{"FirstDeleteErasesDefault", ext(83), "C:\\", "\\"},
                      PathCase{"FirstLeftErasesDefault", ext(75), "C:\\", "\\"},
                      PathCase{"LeadingBackslashStays", "ab\b\b\b\b", "C:\\", "\\"},
                      PathCase{"LeftErasesOne", "xy" + ext(75), "C:\\X", "\\X"},
                      PathCase{"TwentyThirdIgnored", "abcdefghijklmnopqrstuvw",
                               "C:\\ABCDEFGHIJKLMNOPQRSTUV", "\\ABCDEFGHIJKLMNOPQRSTUV"},
                      PathCase{"BlankStopHyphenBangIgnored", " .-!x", "C:\\X", "\\X"},
                      PathCase{"SubFolders", "sub\\dir", "C:\\SUB\\DIR", "\\SUB\\DIR"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the confirmation ------------------------------------------------------------------------

TEST_F(Fields, NoAsksAgainFromTheFinishedSource) {
  // First round: B, E and \X; after N the source shows B:\ and drive and path their defaults.
  Outcome o = run("b" + ENTER + "e" + ENTER + "x" + ENTER + "n" + ENTER + ENTER + ENTER + ESC);
  ASSERT_TRUE(o.exited);
  const auto& snaps = snapshots();
  // Key waits: b, Enter, e, Enter, x, Enter, n | Enter (source), Enter (drive), Enter (path), Esc.
  ASSERT_EQ(snaps.size(), 11u);
  EXPECT_EQ(shown_from(snaps[6]), "B:\\");
  EXPECT_EQ(shown_to(snaps[6]), "E:\\X");
  EXPECT_EQ(hilited(snaps[7], 11, 42), " B:\\ ");
  EXPECT_EQ(hilited(snaps[8], 11, 42), " C ");
  EXPECT_EQ(hilited(snaps[9], 11, 36), " \\WTLX ");
  EXPECT_EQ(shown_from(snaps[10]), "B:\\");
  EXPECT_EQ(shown_to(snaps[10]), "C:\\WTLX");
}

TEST_F(Fields, StrayKeyAtQuestionRingsAndWaits) {
  Outcome o = run(ENTER + ENTER + ENTER + "x" + "1" + " " + ESC);
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(bells(), 3);
  const auto& snaps = snapshots();
  ASSERT_EQ(snaps.size(), 7u);
  for (std::size_t k = 3; k < snaps.size(); ++k) EXPECT_TRUE(is_confirmation(snaps[k])) << k;
  EXPECT_TRUE(listing(drive('C')).empty());
}

TEST_F(Fields, StrayKeyThenYesGoesOn) {
  package();
  Outcome o = run(ENTER + ENTER + ENTER + "?" + "y" + ENTER + "n");
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(listing(drive('C') / "WTLX").size(), 12u);
}

// Esc on any field or at the question ends the program and leaves every drive as it was.
struct EscCase {
  const char* name;
  std::string keys;
};

// Named in test listings by its case name alone.
void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscAnywhere : public Drives, public ::testing::WithParamInterface<EscCase> {};

TEST_P(EscAnywhere, EndsCleanlyAndTouchesNothing) {
  package();
  Outcome o = run(GetParam().keys);
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(listing(drive('C')).empty());
  EXPECT_EQ(listing(drive('A')).size(), 12u);
  const console::Screen& s = console::headless::screen();
  for (int r = 1; r <= console::kRows; ++r) EXPECT_TEXT(s, 1, r, std::string(80, ' '), 0x07);
  EXPECT_FALSE(s.cursor_shape().hidden());
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.cursor_row(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EscAnywhere,
    ::testing::Values(EscCase{"Source", ESC}, EscCase{"SourceEdited", "d:" + ESC},
                      EscCase{"Drive", ENTER + ESC}, EscCase{"Path", ENTER + ENTER + "x" + ESC},
                      EscCase{"Question", ENTER + ENTER + ENTER + ESC}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the screens -----------------------------------------------------------------------------

TEST_F(Fields, SourceScreen) {
  run(ESC);
  const console::Screen& s = snapshots().at(0);
  EXPECT_EQ(s.at(1, 1).attr & 0x70, 0x10);  // blue around the box
  EXPECT_EQ(s.at(80, 25).attr & 0x70, 0x10);
  EXPECT_CELL(s, 20, 5, "╔", 0x70);
  EXPECT_CELL(s, 61, 5, "╗", 0x70);
  EXPECT_CELL(s, 62, 5, "█", 0x70);
  EXPECT_CELL(s, 61, 14, "╝", 0x70);
  std::string half;
  for (int k = 0; k < 42; ++k) half += "▀";
  EXPECT_TEXT(s, 21, 15, half, 0x10);
  EXPECT_TEXT(s, 23, 7, "Please specify the disk drive, plus", 0x70);
  EXPECT_TEXT(s, 23, 8, "any subdirectory path where you have", 0x70);
  EXPECT_TEXT(s, 23, 9, "your TALLIX files ready to load.", 0x70);
  EXPECT_TEXT(s, 23, 10, "(Usually just A: as indicated)", 0x70);
  std::string sep;
  for (int k = 0; k < 39; ++k) sep += "─";
  EXPECT_TEXT(s, 21, 12, sep + " ", 0x70);
  EXPECT_TEXT(s, 23, 13, "Change source location or ENTER if ok", 0x5E);
  EXPECT_TEXT(s, 23, 11, "(Source Location):", 0x70);
  EXPECT_TEXT(s, 42, 11, " A: ", 0x5E);
  EXPECT_EQ(s.cursor_col(), 43);
  EXPECT_EQ(s.cursor_row(), 11);
  EXPECT_FALSE(s.cursor_shape().hidden());
}

TEST_F(Fields, FirstKeyBlanksTheSourceField) {
  run("\b" + ESC);
  const console::Screen& s = snapshots().at(1);
  EXPECT_TEXT(s, 42, 11, std::string(17, ' '), 0x5E);
  EXPECT_CELL(s, 59, 11, " ", 0x70);
  EXPECT_EQ(s.cursor_col(), 43);
}

TEST_F(Fields, DriveScreen) {
  run(ENTER + "g" + ESC);
  const console::Screen& s = snapshots().at(1);
  EXPECT_CELL(s, 20, 5, "╔", 0x70);
  EXPECT_CELL(s, 60, 5, "╗", 0x70);  // one column narrower than the others
  EXPECT_CELL(s, 61, 5, "█", 0x70);
  EXPECT_EQ(s.at(62, 5).attr & 0x70, 0x10);
  EXPECT_TEXT(s, 22, 7, "Please specify the disk drive where", 0x70);
  EXPECT_TEXT(s, 22, 8, "TALLIX FOR WINDOWS will reside.", 0x70);
  EXPECT_TEXT(s, 22, 9, "(Usually C:)", 0x70);
  EXPECT_TEXT(s, 23, 13, " Change letter or ENTER to accept ", 0x5E);
  EXPECT_TEXT(s, 27, 11, "(target drive):", 0x70);  // its last blank is the field's first
  EXPECT_TEXT(s, 42, 11, " C ", 0x5E);
  EXPECT_EQ(s.cursor_col(), 43);
  // After a refused key the same letter stands, the cursor on it.
  const console::Screen& t = snapshots().at(2);
  EXPECT_TEXT(t, 42, 11, " C ", 0x5E);
  EXPECT_EQ(t.cursor_col(), 43);
}

TEST_F(Fields, PathScreen) {
  run(ENTER + ENTER + ESC);
  const console::Screen& s = snapshots().at(2);
  EXPECT_CELL(s, 61, 5, "╗", 0x70);
  EXPECT_CELL(s, 62, 5, "█", 0x70);
  EXPECT_TEXT(s, 22, 7, "Please specify the subdirectory where", 0x70);
  EXPECT_TEXT(s, 22, 8, "TALLIX files will reside.", 0x70);
  EXPECT_TEXT(s, 23, 9, "(No other files will be disturbed)", 0x70);
  std::string sep;
  for (int k = 0; k < 40; ++k) sep += "─";
  EXPECT_TEXT(s, 21, 12, sep, 0x70);
  EXPECT_TEXT(s, 24, 13, " Change Path or ENTER to accept ", 0x5E);
  EXPECT_TEXT(s, 22, 11, "(target path):", 0x70);
  EXPECT_TEXT(s, 36, 11, " \\WTLX ", 0x5E);
  EXPECT_EQ(s.cursor_col(), 42);
  EXPECT_EQ(s.cursor_row(), 11);
}

TEST_F(Fields, ConfirmationScreen) {
  run(ENTER + ENTER + ENTER + ESC);
  const console::Screen& s = snapshots().at(3);
  EXPECT_TEXT(s, 30, 6, "Directories and Paths = ", 0x70);
  EXPECT_TEXT(s, 30, 8, "From: ", 0x70);
  EXPECT_TEXT(s, 36, 8, "A:\\", 0x5E);
  EXPECT_TEXT(s, 34, 13, "(Esc = Exit)", 0x70);
  EXPECT_TEXT(s, 30, 10, "To:-  ", 0x70);
  EXPECT_TEXT(s, 36, 10, "C:\\WTLX", 0x5E);
  EXPECT_TEXT(s, 28, 12, "Is this correct? (", 0x70);
  EXPECT_CELL(s, 46, 12, "Y", 0x7E);
  EXPECT_TEXT(s, 47, 12, "/N)", 0x70);
  // The earlier screens' texts are gone under the fresh box.
  EXPECT_TEXT(s, 22, 11, std::string(15, ' '), 0x70);
}

}  // namespace
}  // namespace install_test
