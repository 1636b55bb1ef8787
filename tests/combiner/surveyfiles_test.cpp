// The survey-file readers and the cell-count rule on their own.
#include <gtest/gtest.h>

#include "TLXADD.h"
#include "conio.h"
#include "combiner_test.h"

using namespace cbt;
using tallix_test::row_trimmed;

// Text without a digit gives 0, just as "0" does, so the value alone does not tell a caller
// whether a number was there.
TEST(NumVal, TakesTheLeadingDecimalNumber) {
  struct {
    const char* text;
    long value;
  } cases[] = {
      {"0", 0},
      {"17", 17},
      {"-3", -3},
      {"  42", 42},
      {"+5", 5},
      {"12abc", 12},
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"32767", 32767},
      {"99999999999", 1000000L * 10 + 9},
  };
  for (auto& c : cases) {
    long v = numval(c.text);
    // Beyond 16 bits the exact value is left open: the 10000009 of the table's last case only
    // chooses this branch, and a result above 32767 passes.
    if (c.value > 32767) EXPECT_GT(v, 32767) << c.text;  // grows no further once out of range
    else EXPECT_EQ(v, c.value) << c.text;
  }
}

// The worked example: 2 questions with 3 and 2 choices.
static survey example(unsigned short demog) {
  survey sv{};
  // Questions count from 1; choicenum[0] and the places after the last question stay 0 from the
  // braces above.
  sv.q = 2;
  sv.demog = demog;
  sv.choicenum[1] = 3;
  sv.choicenum[2] = 2;
  return sv;
}

TEST(CellCount, FollowsTheBlockRule) {
  struct {
    unsigned short demog;
    short skip;
    long cells;
  } cases[] = {
      {1, 0, 10},  // bypass 8 + q 2
      {1, 5, 10},  // one group: no extra block whatever skip says
      {3, 0, 26},  // 3 x 8 + 2
      {3, 4, 34},  // 4 x 8 + 2, the first 8 the extra block
      {0, 3, 2},   // no group: the trailing cells alone
      {9, 1, 10 * 8 + 2},
  };
  for (auto& c : cases) {
    survey sv = example(c.demog);
    // One cell per choice, one per question and one more: (3 + 2) + 2 + 1 = 8. The number of
    // groups does not enter into it, so it is the same in each case.
    EXPECT_EQ(bypass(&sv), 8);
    EXPECT_EQ(cellcount(&sv, c.skip), c.cells) << "demog " << c.demog << " skip " << c.skip;
  }
}

TEST(CellCount, QuestionWithoutChoicesAddsOneCellToTheBlock) {
  survey sv{};
  sv.q = 3;
  sv.demog = 2;
  sv.choicenum[1] = 2;
  sv.choicenum[2] = 0;
  sv.choicenum[3] = 4;
  // The choices give 2 + 0 + 4 = 6, the questions 3, and one more makes 10. Two groups and no
  // extra block then give 2 x 10 cells, and the 3 trailing cells, one per question, make 23.
  EXPECT_EQ(bypass(&sv), 6 + 3 + 1);
  EXPECT_EQ(cellcount(&sv, 0), 2 * 10 + 3);
}

TEST(CellCount, LargestProfileFitsTheCellTable) {
  survey sv{};
  sv.q = MAXQ;
  sv.demog = MAXDEMOG;
  for (int j = 1; j <= MAXQ; ++j) sv.choicenum[j] = MAXCHOICE;
  // A skip above 0 is needed for the largest count, as it brings the extra block. A block is 100 x
  // 40 + 100 + 1 = 4101 cells; nine groups and the extra block make ten of them, and 100 trailing
  // cells bring the total to 41110. The first check ties MAXCELLS to the rule, the second ties the
  // rule to the numbers.
  EXPECT_EQ(cellcount(&sv, 1), MAXCELLS);
  EXPECT_EQ(cellcount(&sv, 1), 4101L * 10 + 100);
}

// Puts a text on disk as DEMO.PRO and has readpro fill `sv` from it. The one key, a space, answers
// the wait of a refusal: -2 therefore means that the profile was accepted, and 0 that readpro
// ended the program after its message. `sv` is not cleared between two reads of the same test.
struct ReadPro : ::testing::Test {
  Folder dir;
  survey sv{};
  int read(const std::string& text) {
    dir.write("DEMO.PRO", text);
    return run([&] { readpro("DEMO.PRO", &sv); }, " ");
  }
};

TEST_F(ReadPro, ReadsTheWorkedExample) {
  ASSERT_EQ(read(profile(3, {3, 2})), -2);
  EXPECT_EQ(sv.q, 2);
  EXPECT_EQ(sv.demog, 3);
  EXPECT_EQ(sv.choicenum[1], 3);
  EXPECT_EQ(sv.choicenum[2], 2);
}

// With a count of 0, question 3 starts right after the three further lines of question 2. A reader
// that took at least one choice line would swallow its question line and lose step from there on.
TEST_F(ReadPro, QuestionWithNoChoicesIsFollowedByTheNextQuestionLine) {
  ASSERT_EQ(read(profile(2, {2, 0, 3})), -2);
  EXPECT_EQ(sv.q, 3);
  EXPECT_EQ(sv.choicenum[1], 2);
  EXPECT_EQ(sv.choicenum[2], 0);
  EXPECT_EQ(sv.choicenum[3], 3);
}

TEST_F(ReadPro, BareLineFeedsAndCtrlZ) {
  ASSERT_EQ(read(profile(1, {2, 1}, true) + "\x1a"
                                            "junk after the end\n"),
            -2);
  EXPECT_EQ(sv.q, 2);
  EXPECT_EQ(sv.choicenum[1], 2);
  EXPECT_EQ(sv.choicenum[2], 1);
}

TEST_F(ReadPro, ChoiceCountLeavesOutAFurtherComma) {
  // "1,2" after the first comma reads as 12
  std::string t = "1,1,x\r\nA,1,2\r\nq\r\ns\r\nn\r\n";
  // All 12 lines must be there, since a profile that ends before its last choice is refused.
  for (int i = 0; i < 12; ++i) t += "c\r\n";
  ASSERT_EQ(read(t), -2);
  EXPECT_EQ(sv.choicenum[1], 12);
}

TEST_F(ReadPro, AcceptsTheLimits) {
  std::string l98(98, 'x'), l48(48, 'y');
  // The head line and the question line both come to 98 characters (4 + 94), the longest accepted,
  // and the choice lines to 48. RefusesProfilesOutsideTheFormat goes one character beyond each.
  std::string t = "1,9," + std::string(94, 't') + "\r\nA,40" + std::string(94, ' ') + "\r\n" + l98 +
                  "\r\n" + l98 + "\r\n" + l98 + "\r\n";
  for (int i = 0; i < 40; ++i) t += l48 + "\r\n";
  ASSERT_EQ(read(t), -2);
  EXPECT_EQ(sv.demog, 9);
  EXPECT_EQ(sv.choicenum[1], 40);
}

// The text also stops before the pair line, so the reader must be content once the last choice is
// read.
TEST_F(ReadPro, LastLineWithoutLineFeed) {
  ASSERT_EQ(read("1,1,\r\nA,1\r\nq\r\ns\r\nn\r\nonly choice"), -2);
  EXPECT_EQ(sv.choicenum[1], 1);
}

TEST_F(ReadPro, MissingProfileIsNamed) {
  EXPECT_EQ(run([&] { readpro("NONE.PRO", &sv); }, " "), 0);
  EXPECT_EQ(row_trimmed(last_wait(), 5), "    Can't find NONE.PRO in this directory");
  EXPECT_EQ(row_trimmed(last_wait(), 7), "    PRESS A KEY");
  EXPECT_EQ(console::headless::bells(), 1);
}

// Every profile outside the format is refused with the bell and a message naming it.
TEST_F(ReadPro, RefusesProfilesOutsideTheFormat) {
  // One whole question with a single choice, so that a defect of the head line stands alone:
  // "1,1," and 95 characters are refused for their length of 99, not for what follows.
  std::string q1 = "A,1\r\nq\r\ns\r\nn\r\nc\r\n";
  struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"no comma after demog", "1,1\r\n" + q1},
      {"demog's comma beyond 10 characters", "00000001,1,x\r\n" + q1},
      {"no comma at all", "1\r\n" + q1},
      {"101 questions", "101,1,\r\n" + q1},
      {"negative questions", "-1,1,\r\n" + q1},
      {"10 groups", "1,10,\r\n" + q1},
      {"41 choices", "1,1,\r\nA,41\r\nq\r\ns\r\nn\r\n" + std::string(41 * 3, 'c')},
      {"negative choices", "1,1,\r\nA,-1\r\nq\r\ns\r\nn\r\n"},
      {"head line of 99", "1,1," + std::string(95, 't') + "\r\n" + q1},
      {"question line of 99", "1,1,\r\nA,1" + std::string(96, ' ') + "\r\nq\r\ns\r\nn\r\nc\r\n"},
      {"further line of 99", "1,1,\r\nA,1\r\n" + std::string(99, 'q') + "\r\ns\r\nn\r\nc\r\n"},
      {"choice line of 49", "1,1,\r\nA,1\r\nq\r\ns\r\nn\r\n" + std::string(49, 'c') + "\r\n"},
      {"question line without comma", "1,1,\r\nA1\r\nq\r\ns\r\nn\r\nc\r\n"},
      {"ends in the further lines", "1,1,\r\nA,1\r\nq\r\n"},
      {"ends before its last choice", "1,1,\r\nA,3\r\nq\r\ns\r\nn\r\nc1\r\nc2\r\n"},
      {"ends before a question", "2,1,\r\n" + q1},
      {"empty", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(read(c.text), 0) << c.what;
    EXPECT_EQ(row_trimmed(last_wait(), 5), "    Defective profile file DEMO.PRO") << c.what;
    EXPECT_EQ(row_trimmed(last_wait(), 7), "    PRESS A KEY") << c.what;
    // The bell count is expected to start afresh with each run, so it is 1 for every case and does
    // not add up over the loop.
    EXPECT_EQ(console::headless::bells(), 1) << c.what;
  }
}

// Runs a reader on an open stream, inside the headless console because a refusal ends the program.
// The fclose is reached only when `f` returns, which gives -2; a refusal leaves `f` halfway and
// gives 0.
struct ReadData : ::testing::Test {
  Folder dir;
  dtahead hd{};
  // Opens X.DTA and runs `f` on it.
  int with(const std::string& text, const std::function<void(dos::Stream*)>& f) {
    dir.write("X.DTA", text);
    return run(
        [&] {
          dos::Stream* s = dos::fopen("X.DTA", "r");
          ASSERT_NE(s, nullptr);
          f(s);
          dos::fclose(s);
        },
        " ");
  }
};

TEST_F(ReadData, HeaderFieldsOneThreeFourFive) {
  struct {
    const char* line;
    // In the order response, skip, bigtotmtch, bigtotnomtch, which are fields 1, 3, 4 and 5 of the
    // line: "10,2,0,3,5" gives 10, 0, 3, 5.
    dtahead want;
  } cases[] = {
      {"10,2,0,3,5", {10, 0, 3, 5}}, {"4,2,0,1,1", {4, 0, 1, 1}},
      {"7,99,4,0,0", {7, 4, 0, 0}},  // field 2 is not read
      {"1,x,2,3,4", {1, 2, 3, 4}},   {"32767,1,32767,-32768,0", {32767, 32767, -32768, 0}},
  };
  for (auto& c : cases) {
    ASSERT_EQ(
        with(std::string(c.line) + "\r\n", [&](dos::Stream* s) { readhead(s, "X.DTA", &hd); }), -2)
        << c.line;
    EXPECT_EQ(hd.response, c.want.response) << c.line;
    EXPECT_EQ(hd.skip, c.want.skip) << c.line;
    EXPECT_EQ(hd.bigtotmtch, c.want.bigtotmtch) << c.line;
    EXPECT_EQ(hd.bigtotnomtch, c.want.bigtotnomtch) << c.line;
  }
}

// A file of no bytes is told apart from one whose first line is empty; the latter is called
// defective in the next test.
TEST_F(ReadData, EmptyFileHasItsOwnMessage) {
  EXPECT_EQ(with("", [&](dos::Stream* s) { readhead(s, "X.DTA", &hd); }), 0);
  EXPECT_EQ(row_trimmed(last_wait(), 5), "         Cannot add an empty data file. Press a key");
  EXPECT_EQ(console::headless::bells(), 1);
}

// A negative skip is refused for its sign, but -40000 for its size: a match count may be negative,
// as -32768 in the header test above shows.
TEST_F(ReadData, RefusesHeadersOutsideTheFormat) {
  const char* cases[] = {
      "1,2,3,4",        // four fields
      "1,2,3,4,5,6",    // six fields
      "40000,2,0,0,0",  // beyond 16 bits
      "1,2,0,0,-40000",
      "1,2,-1,0,0",                                           // a negative skip
      "1,2,0,0,0                                          ",  // 49 characters
      "",                                                     // an empty line
  };
  for (const char* c : cases) {
    // The cell line behind the header keeps the header the only defect, and keeps the file from
    // being empty when the header is.
    EXPECT_EQ(
        with(std::string(c) + "\r\n1,1\r\n", [&](dos::Stream* s) { readhead(s, "X.DTA", &hd); }), 0)
        << c;
    EXPECT_EQ(row_trimmed(last_wait(), 5), "    Defective data file X.DTA") << c;
    EXPECT_EQ(row_trimmed(last_wait(), 7), "    PRESS A KEY") << c;
  }
}

TEST_F(ReadData, CellsAreTwoNumbers) {
  struct {
    const char* line;
    short a, b;
  } cases[] = {
      {"3,4", 3, 4}, {"0,0", 0, 0}, {"32767,-9999", 32767, -9999}, {",", 0, 0}, {"5,6,7", 5, 6},
  };
  for (auto& c : cases) {
    // Starting from -1 shows that getcell really stores a 0, as it must for "0,0" and for the two
    // empty fields of ",".
    short a = -1, b = -1;
    ASSERT_EQ(with(std::string(c.line) + "\r\n",
                   [&](dos::Stream* s) { getcell(s, "X.DTA", &a, &b); }),
              -2)
        << c.line;
    EXPECT_EQ(a, c.a) << c.line;
    EXPECT_EQ(b, c.b) << c.line;
  }
}

TEST_F(ReadData, GetnumstrSplitsAtTheFirstComma) {
  // Each half gets room for a whole cell line and its closing zero, wherever the comma stands.
  char t1[CELLLINE + 1] = "", t2[CELLLINE + 1] = "";
  ASSERT_EQ(with("12,-34\n", [&](dos::Stream* s) { getnumstr(s, "X.DTA", t1, t2); }), -2);
  EXPECT_STREQ(t1, "12");
  EXPECT_STREQ(t2, "-34");
}

TEST_F(ReadData, RefusesCellsOutsideTheFormat) {
  // "40000,1" has no more than five digits and fails on its range alone. In the last line both
  // numbers are 1, so it is the blanks before them that make it too wide.
  const char* cases[] = {"12", "123456,1", "1,123456", "40000,1", "1,99999", "           1,    1"};
  for (const char* c : cases) {
    short a, b;
    EXPECT_EQ(with(std::string(c) + "\r\n", [&](dos::Stream* s) { getcell(s, "X.DTA", &a, &b); }),
              0)
        << c;
    EXPECT_EQ(row_trimmed(last_wait(), 5), "    Defective data file X.DTA") << c;
  }
}

TEST_F(ReadData, EndBeforeTheLastCellKeepsTheScreen) {
  short a, b;
  EXPECT_EQ(with("",
                 [&](dos::Stream* s) {
                   // The cursor is left right behind the waiting text, and the message is expected
                   // there on the same row: 19 blanks, the text, then "Defective data file" with
                   // no space between and no file name. A reader that cleared the screen or moved
                   // the cursor first would fail here.
                   gotoxy(20, 5);
                   cputs("Please wait - creating files");
                   getcell(s, "X.DTA", &a, &b);
                 }),
            0);
  EXPECT_EQ(row_trimmed(last_wait(), 5),
            "                   Please wait - creating filesDefective data file");
  EXPECT_EQ(console::headless::bells(), 1);
}
