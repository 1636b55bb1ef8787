// TLXINFO on the headless console: which pages each hand-off file gives, how keys move through
// them, and what every page looks like (frame, prompt, highlighted pieces, hints, margins).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TLXINFO.h"
#include "headless.h"
#include "screen_test.h"

namespace {

using console::Screen;
using tallix_test::ext;
using tallix_test::row_text;

constexpr int kNormal = 0x70;  // black on light grey
constexpr int kBright = 0x1E;  // yellow on blue

// A text at a fixed screen place.
struct Spot {
  int col = 0;
  int row = 0;
  std::string text;
};

// A row that holds body text, and the column where it starts.
struct Line {
  int row;
  int col;
};

// What a page must show, written from the page layouts the program is built to.
struct PageLayout {
  int pg;
  Spot prompt;
  std::optional<Spot> esc;            // the Esc hint, shown only while the overview runs
  std::optional<Spot> reminder;       // highlighted, whatever the code
  std::vector<Spot> bright;           // highlighted pieces of the body
  std::vector<Spot> plain;            // fixed pieces of the body in normal colours
  std::vector<Line> lines;            // every row of body text and its starting column
  std::vector<std::string> mentions;  // words the page's content calls for
};

const std::string kCont = " PRESS ANY KEY TO CONTINUE ";
const std::string kEscUp = "(or press <ESC> to return to the menu)";
const std::string kEscLow = "(or press <Esc> to return to the menu)";
const std::string kRemind = "* Be sure to print and read the complete instructions *";

std::vector<Line> rows_at(int col, std::initializer_list<int> rows) {
  std::vector<Line> out;
  for (int r : rows) out.push_back({r, col});
  return out;
}

std::vector<Line> join(std::initializer_list<std::vector<Line>> parts) {
  std::vector<Line> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<PageLayout>& page_layouts() {
  static const std::vector<PageLayout> layouts = {
      {1,
       {25, 23, kCont},
       std::nullopt,
       std::nullopt,
       {{59, 5, " Types "}, {10, 7, " A."}, {10, 9, " B."}, {10, 12, " C."}, {10, 15, " D."}},
       {{55, 5, "Four"},
        {66, 5, " exist:"},
        {13, 7, "Only one choice to be made among several possible selections"},
        {13, 9, "A multi-choice question with several selections possible,"},
        {14, 10, "but without any rank order in selection"},
        {13, 12, "A multi-choice question, but with each choice entered"},
        {14, 13, "in rank order of importance to the respondent"},
        {13, 15, "A multi-entry question, but with scores for each entry totaled"},
        {14, 16, "in the final summary. (example: collecting inventory data)"},
        {5, 18, "TALLIX can handle up to 100 questions and up to 40 response choices."},
        {5, 19, "Usually, more than 1000 responses can be included."}},
       join({rows_at(5, {3, 4, 5}), rows_at(10, {7, 9, 12, 15}), rows_at(14, {10, 13, 16}),
             rows_at(5, {18, 19, 20, 21})}),
       {"questionnaire", "disk"}},
      {2,
       {26, 18, kCont},
       std::nullopt,
       std::nullopt,
       {{16, 10, " VIEW/PRINT "}, {43, 10, " INSTRUCTIONS VIEW/PRINT. "}},
       {},
       rows_at(7, {4, 5, 6, 7, 9, 10, 11, 12}),
       {"WTALLIX.DOC", "42 pages", "WRITE", "FILE/PRINT"}},
      {3,
       {25, 19, kCont},
       Spot{21, 21, kEscUp},
       Spot{12, 22, kRemind},
       {},
       {},
       rows_at(8, {4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16}),
       {"age", "gender", "region", "employees", "sales", "summary", "optional", "first question",
        "nine"}},
      {4,
       {25, 22, kCont},
       Spot{21, 23, kEscUp},
       std::nullopt,
       {},
       {{10, 6, "(1)"}, {10, 8, "(2)"}, {10, 10, "(3)"}, {10, 12, "(4)"}},
       join({rows_at(5, {2, 3, 4}), rows_at(10, {6, 8, 10, 12, 14}),
             rows_at(5, {15, 16, 17, 19, 20})}),
       {"type", "response summary statement", "choice titles", "demographic", "Make New Survey",
        "questionnaire form"}},
      {5,
       {26, 19, kCont},
       Spot{21, 21, kEscUp},
       Spot{12, 23, kRemind},
       {{10, 7, " Q. Please put an X in the square corresponding to the number of "},
        {10, 8, "  employees in your organization. "},
        {7, 13, " For responding companies, the employees were grouped as follows: "}},
       {},
       join({rows_at(5, {3, 5}), rows_at(10, {7, 8}), rows_at(5, {10, 11}), rows_at(7, {13}),
             rows_at(5, {15, 16, 17})}),
       {"response summary statement", "one line"}},
      {6,
       {26, 22, kCont},
       Spot{21, 23, kEscLow},
       std::nullopt,
       {{15, 7, " Less than 10 "},
        {15, 9, " 11 to 25 "},
        {15, 11, " 26 to 100 "},
        {15, 13, " Over 100 "}},
       {},
       join({rows_at(5, {2, 4, 5}), rows_at(15, {7, 9, 11, 13}), rows_at(5, {15, 16, 17, 18, 20})}),
       {"choice titles", "Make New Survey", "descending order"}},
      {7,
       {26, 21, kCont},
       Spot{21, 23, kEscUp},
       std::nullopt,
       {{64, 10, " VIEW/PRINT-"},
        {5, 11, " VIEW REPORT "},
        {64, 11, " INPUT DATA-"},
        {5, 12, " MORE DATA ADDED"}},
       {},
       rows_at(5, {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18}),
       {"DEMO", "DEMO.DTA", "demographic", "correlation", "Make New Survey"}},
      {8,
       {25, 22, " PRESS ANY KEY CONTINUE "},
       Spot{19, 23, kEscUp},
       std::nullopt,
       {},
       {{5, 18, "BE SURE TO USE THE OPTION THAT PRINTS THE REPORT TO THE SCREEN"}},
       rows_at(5, {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21}),
       {"Number the questions", "demographic question", "3 or 4", "first few responses"}},
      {9,
       {19, 23, " PRESS ANY KEY TO RETURN TO THE MENU "},
       std::nullopt,
       std::nullopt,
       {},
       {{10, 16, "Checks, comments or suggestions to:"}, {13, 18, "TALLIX Software"}},
       join({rows_at(5, {3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}), rows_at(10, {16}),
             rows_at(13, {18, 19, 20, 21})}),
       {"$15", "not a commercial", "releases", "free", "(555) 555-01"}},
  };
  return layouts;
}

std::string screen_text(const Screen& s) {
  std::string out;
  for (int r = 1; r <= console::kRows; ++r) out += row_text(s, r) + "\n";
  return out;
}

bool blank(const Screen& s, int col, int row) {
  return s.at(col, row).ch == ' ' && s.at(col, row).attr == kNormal;
}

// Checks one shown page against its layout. `overview` tells whether the Esc hint belongs there.
void check_page(const Screen& s, const PageLayout& p, bool overview) {
  SCOPED_TRACE("page " + std::to_string(p.pg));

  // The frame on columns 2 to 78, rows 1 to 24, on a light-grey screen.
  EXPECT_CELL(s, 2, 1, "╔", kNormal);
  EXPECT_CELL(s, 78, 1, "╗", kNormal);
  EXPECT_CELL(s, 2, 24, "╚", kNormal);
  EXPECT_CELL(s, 78, 24, "╝", kNormal);
  for (int c = 3; c <= 77; ++c) {
    EXPECT_CELL(s, c, 1, "═", kNormal);
    EXPECT_CELL(s, c, 24, "═", kNormal);
  }
  for (int r = 2; r <= 23; ++r) {
    EXPECT_CELL(s, 2, r, "║", kNormal);
    EXPECT_CELL(s, 78, r, "║", kNormal);
  }
  for (int r = 1; r <= 25; ++r)
    for (int c : {1, 79, 80}) EXPECT_TRUE(blank(s, c, r)) << "cell " << c << "," << r;
  for (int c = 1; c <= 80; ++c) EXPECT_TRUE(blank(s, c, 25)) << "cell " << c << ",25";

  // Nothing inside the frame reaches column 77.
  for (int r = 2; r <= 23; ++r) EXPECT_TRUE(blank(s, 77, r)) << "row " << r << " reaches column 77";

  // Prompt, hint and reminder.
  EXPECT_TEXT(s, p.prompt.col, p.prompt.row, p.prompt.text, kBright);
  if (p.esc && overview) {
    EXPECT_TEXT(s, p.esc->col, p.esc->row, p.esc->text, kNormal);
  } else if (p.esc) {
    EXPECT_EQ(row_text(s, p.esc->row, 3, 77), std::string(75, ' ')) << "Esc hint shown";
  }
  if (p.reminder) {
    EXPECT_TEXT(s, p.reminder->col, p.reminder->row, p.reminder->text, kBright);
  }

  // The fixed pieces of the body.
  for (const Spot& b : p.bright) EXPECT_TEXT(s, b.col, b.row, b.text, kBright);
  for (const Spot& b : p.plain) EXPECT_TEXT(s, b.col, b.row, b.text, kNormal);

  // Inside the frame every cell is normal or belongs to one of the highlighted pieces.
  std::size_t want_bright = p.prompt.text.size() + (p.reminder ? p.reminder->text.size() : 0);
  for (const Spot& b : p.bright) want_bright += b.text.size();
  std::size_t got_bright = 0;
  for (int r = 2; r <= 23; ++r)
    for (int c = 3; c <= 77; ++c) {
      int a = s.at(c, r).attr;
      EXPECT_TRUE(a == kNormal || a == kBright) << "cell " << c << "," << r << " attr " << a;
      if (a == kBright) ++got_bright;
    }
  EXPECT_EQ(got_bright, want_bright) << "highlighted cells";

  // Body text stands on its rows, each starting at its column; every other row is empty.
  for (int r = 2; r <= 23; ++r) {
    if (r == p.prompt.row || (p.esc && r == p.esc->row) || (p.reminder && r == p.reminder->row))
      continue;
    int first = 0;
    for (int c = 3; c <= 77 && first == 0; ++c)
      if (!blank(s, c, r)) first = c;
    int want = 0;
    for (const Line& l : p.lines)
      if (l.row == r) want = l.col;
    EXPECT_EQ(first, want) << "row " << r << ": \"" << row_text(s, r, 3, 77) << "\"";
  }

  std::string all = screen_text(s);
  for (const std::string& m : p.mentions) EXPECT_NE(all.find(m), std::string::npos) << m;

  EXPECT_TRUE(s.cursor_shape().hidden()) << "cursor shown while a page waits";
}

// Runs TLXINFO to its end with the given keys; the exit status, or -1 when it did not end.
int run_tlxinfo(const std::string& keys) {
  int st = tallix_test::on_console([] { tlxinfo_main(); }, keys);
  if (st == -1) ADD_FAILURE() << "still waiting for a key after the last one";
  if (st == -2) ADD_FAILURE() << "tlxinfo_main returned instead of ending the program";
  return st < 0 ? -1 : st;
}

// The screen as the program leaves it: light grey on black, cleared, cursor home and shown.
void check_restored(const Screen& s) {
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c) {
      ASSERT_EQ(s.at(c, r).ch, ' ') << "cell " << c << "," << r;
      ASSERT_EQ(s.at(c, r).attr, 0x07) << "cell " << c << "," << r;
    }
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_FALSE(s.cursor_shape().hidden());
  EXPECT_EQ(s.attribute(), 0x07);
}

std::string xs(int n) { return std::string(n, 'x'); }
const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9};

struct Case {
  const char* name;
  std::optional<std::string> def;  // contents of tallix.def; none: no file
  std::string keys;
  std::vector<int> pages;  // the pages shown, in order
  bool overview = false;   // Esc hints expected
  int keys_left = 0;
};

const Case kCases[] = {
    {"Overview", "\"\",41,0", xs(9), kAll, true},
    {"OverviewWithNameAndPort", "\"current\",41,2", xs(9), kAll, true},
    {"DemographicGroups", "\"\",42,0", "x", {3}},
    {"ProfileFile", "\"\",43,0", "x", {4}},
    {"ResponseHeadings", "\"\",44,0", "x", {5}},
    {"ChoiceTitles", "\"\",45,0", "x", {6}},
    {"SampleSurvey", "\"\",46,0", "x", {7}},
    {"DesigningASurvey", "\"\",47,0", "x", {8}},
    {"RegisterPlease", "\"\",48,0", "x", {9}},
    {"SinglePageEndsOnEsc", "\"\",45,0", "\x1b", {6}},
    {"LastPageTakesEsc", "\"\",48,0", "\x1b", {9}},
    {"EscOnFirstPageEndsAtOnce", "\"\",41,0", "\x1b", {1}},
    {"EscOnFifthPageEndsThere", "\"\",41,0", xs(4) + "\x1b", {1, 2, 3, 4, 5}, true},
    {"EscOnNinthPageIsAnyKey", "\"\",41,0", xs(8) + "\x1b", kAll, true},
    {"CtrlCIsAnOrdinaryKey", "\"\",41,0", "\x03\x1b", {1, 2}},
    {"FunctionKeyCountsTwice", "\"\",41,0", ext(59) + "\x1b", {1, 2, 3}, true},
    {"CursorKeyLeavesItsSecondCode", "\"\",43,0", ext(75), {4}, false, 1},
    {"NameOf23Characters", "\"" + std::string(23, 'n') + "\",42,0", "x", {3}},
    {"NameOf24Characters", "\"" + std::string(24, 'n') + "\",42,0", "", {}},
    {"BlankBeforeCode", "\"\", 41,0", xs(9), kAll, true},
    {"LongCodeFieldKeepsThreeCharacters", "\"\",42_and_a_long_tail,0", "x", {3}},
    {"LongNumericCodeField", "\"\",4100,0", "", {}},
    {"TextBetweenQuoteAndComma", "\"\"4,2,0", "x", {3}},
    {"NoFile", std::nullopt, "", {}},
    {"EmptyFile", "", "", {}},
    {"NegativeCode", "\"\",-41,0", "", {}},
    {"Code49", "\"\",49,0", "", {}},
    {"Code40", "\"\",40,0", "", {}},
    {"SaveAndExitCode", "\"\",0,0", "", {}},
    {"NoSecondComma", "\"\",41", "", {}},
    {"NoQuotes", "abc,41,0", "", {}},
};

// Cases print as their names in test output.
void PrintTo(const Case& k, std::ostream* os) { *os << k.name; }

class Pages : public ::testing::TestWithParam<Case> {
 protected:
  tallix_test::TempFolder dir;
};

TEST_P(Pages, ShowsItsPagesAndRestoresTheScreen) {
  const Case& k = GetParam();
  if (k.def) dir.write("tallix.def", *k.def);

  EXPECT_EQ(run_tlxinfo(k.keys), 0);

  const auto& shots = console::headless::snapshots();
  ASSERT_EQ(shots.size(), k.pages.size());
  for (std::size_t i = 0; i < shots.size(); ++i)
    check_page(shots[i], page_layouts()[k.pages[i] - 1], k.overview);
  EXPECT_EQ(console::headless::keys_left(), k.keys_left);
  check_restored(console::headless::screen());
  EXPECT_EQ(console::headless::bells(), 0);
  // The hand-off file is only read.
  if (k.def) EXPECT_EQ(dir.read("tallix.def"), *k.def);
  else EXPECT_FALSE(dir.exists("tallix.def"));
}

INSTANTIATE_TEST_SUITE_P(HandOff, Pages, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader alone: hand-off texts and the codes they give.
struct Read {
  const char* name;
  const char* def;
  short code;
};

void PrintTo(const Read& r, std::ostream* os) { *os << r.name; }

class Reader : public ::testing::TestWithParam<Read> {
 protected:
  tallix_test::TempFolder dir;
};

TEST_P(Reader, GivesTheCode) {
  dir.write("tallix.def", GetParam().def);
  EXPECT_EQ(readdef(), GetParam().code) << GetParam().def;
}

const Read kReads[] = {
    {"ShellFile", "\"\",41,0", 41},
    {"NameAndPortIgnored", "\"current\",48,2", 48},
    {"CodeNeedsItsClosingComma", "\"\",41", 0},
    {"NothingAfterTheClosingComma", "\"\",41,", 41},
    {"PlusSign", "\"\",+42,0", 42},
    {"NegativeCountsAsNone", "\"\",-7,0", 0},
    {"NoDigits", "\"\",abc,0", 0},
    // A code field longer than three characters keeps its first three.
    {"FourDigitsKeepThree", "\"\",4100,0", 410},
    {"DigitsUpToTheFirstOther", "\"\",41 5,0", 41},
    {"TwoBlanksPushTheSecondDigitOut", "\"\",  41,0", 4},
    {"ThreeDigits", "\"\",999,0", 999},
    {"SecondCommaIs29thCharacter", "\"\",1234567890123456789012345,0", 123},
    {"SecondCommaIs30thCharacter", "\"\",12345678901234567890123456,0", 0},
    {"NameOf23", "\"abcdefghijklmnopqrstuvw\",41,0", 41},
    {"NameOf24", "\"abcdefghijklmnopqrstuvwx\",41,0", 0},
    {"NameOf24WithOneDigitCode", "\"abcdefghijklmnopqrstuvwx\",4,0", 4},
    {"TextBeforeTheQuoteJoinsTheName", "x\"\",43,0", 43},
    {"CommaInsideTheQuotes", "\"a,b\",44,0", 44},
    {"DosLineEnd", "\"\",45,0\r\n", 45},
    {"CtrlZAfterThePort", "\"\",46,0\x1a", 46},
    {"CtrlZEndsTheTextFile",
     "\"\",4\x1a"
     "7,0",
     0},
    {"ByteFFIsAnOrdinaryCharacter", "\"\xff\",42,0", 42},
    {"EmptyFile", "", 0},
    {"OneQuote", "\"", 0},
    {"ThirdQuoteGoesIntoTheCodeText", "\"\"\"\",42,0", 0},
};

INSTANTIATE_TEST_SUITE_P(HandOff, Reader, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, NoFileGivesNoCode) {
  tallix_test::TempFolder dir;
  EXPECT_EQ(readdef(), 0);
}

// A tallix.def that is there but cannot be read as a file gives no code either.
TEST(Reader, UnreadableFileGivesNoCode) {
  tallix_test::TempFolder dir;
  std::filesystem::create_directory(dir.path() / "tallix.def");
  EXPECT_EQ(readdef(), 0);
}

}  // namespace
