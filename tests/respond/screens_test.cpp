// The entry screens cell by cell: the title line with the survey's running count, the question
// with its type in the help page's words, the choices in one, two or three columns with every one
// of forty on the screen, the full title of the choice at the cursor, the review page by page.
#include <gtest/gtest.h>

#include <string>

#include "TLXRESP.h"
#include "respond_test.h"

using namespace rst;
using tallix_test::ext;

namespace {

constexpr int kNormal = 0x70, kHigh = 0x1E, kField = 0x5E;

// The sample survey as the package ships it.
struct DemoFolder : Folder {
  DemoFolder() {
    write("DEMO.PRO", shipped("DEMO.PRO"));
    write("DEMO.DTA", shipped("DEMO.DTA"));
  }
};

TEST(Screens, TheFixturesDemoIsTheShippedOne) {
  EXPECT_EQ(numbers(shipped("DEMO.DTA")), counts(demo(), demo_returns()));
  EXPECT_EQ(lines(shipped("DEMO.PRO"))[0], "6,3," + demo().title);
}

TEST(Screens, QuestionOfDemo) {
  DemoFolder dir;
  ASSERT_EQ(run_main(22, "demo\r\r1\r"), -1);  // waiting in question 2
  const auto& s = last_wait();
  EXPECT_TEXT(s, 1, 1, " DEMO  Response 1", kHigh);
  EXPECT_TEXT(s, 31, 1, "TALLIX for WINDOWS", kHigh);
  EXPECT_TEXT(s, 65, 1, "In the file: 19 ", kHigh);
  EXPECT_TEXT(s, 2, 2, " Question 2 of 6 ", kHigh);
  EXPECT_TEXT(s, 28, 2, "Enter: next   Up, PgUp: question before   Esc: leave", kNormal);
  EXPECT_TEXT(s, 2, 3, "Type A: Only one choice to be made among several possible selections",
              kNormal);
  EXPECT_ROW(s, 4, " 2. How satisfied are you with the canteen?");
  EXPECT_ROW(s, 6, " Note: Mark one answer");
  EXPECT_ROW(s, 8, "  1  Very satisfied");
  EXPECT_ROW(s, 11, "  4  Very dissatisfied");
  EXPECT_ROW(s, 12, "");
  EXPECT_TEXT(s, 2, 24, "Choice marked (nothing: no answer):", kNormal);
  EXPECT_TEXT(s, 38, 24, "  ", kField);
  EXPECT_EQ(s.cursor_col(), 38);
  EXPECT_EQ(s.cursor_row(), 24);
}

TEST(Screens, TypesInTheHelpPagesWords) {
  DemoFolder dir;
  // question 3 (B), 4 (C) and 5 (D)
  ASSERT_EQ(run_main(22, "demo\r\r1\r1\r"), -1);
  EXPECT_TEXT(last_wait(), 2, 3, "Type B: Several selections possible, but without any rank order",
              kNormal);
  EXPECT_TEXT(last_wait(), 2, 24, "Choices marked:", kNormal);
  ASSERT_EQ(run_main(22, "demo\r\r1\r1\r1\r"), -1);
  const auto& c = last_wait();
  EXPECT_TEXT(c, 2, 3, "Type C: Each choice entered in rank order of importance to the respondent",
              kNormal);
  EXPECT_TEXT(c, 24, 2, "Enter: next  Up: back  PgUp: question before  Esc: leave", kNormal);
  EXPECT_TEXT(c, 2, 8, " 1 ", kNormal);
  EXPECT_TEXT(c, 5, 8, "  ", kField);  // the rank beside the choice
  EXPECT_TEXT(c, 8, 8, "Longer opening hours", kNormal);
  EXPECT_TEXT(c, 2, 24, " Choice 1 of 4 ", kHigh);
  EXPECT_TEXT(c, 17, 24, " Longer opening hours", kNormal);
  ASSERT_EQ(run_main(22, "demo\r\r1\r1\r1\r\r\r\r\r"), -1);
  const auto& d = last_wait();
  EXPECT_TEXT(d, 2, 3, "Type D: A multi-entry question, with a score for each entry totaled",
              kNormal);
  EXPECT_TEXT(d, 5, 8, "     ", kField);  // five places for a score
  EXPECT_TEXT(d, 11, 8, "Meetings", kNormal);
}

// One question of n choices of type `type`, each title 48 characters long.
Spec wide(char type, int n) {
  Spec sp;
  Q q{type, {}};
  for (int k = 1; k <= n; ++k) {
    std::string t = "Choice " + std::to_string(k) + " of a title that runs to its limit";
    t.resize(48, '.');
    q.choices.push_back(t);
  }
  sp.qs = {q};
  return sp;
}

TEST(Screens, FortyChoicesInThreeColumns) {
  Folder dir;
  Spec sp = wide('C', 40);
  dir.write("T.PRO", protext(sp));
  std::string k = "t\r";
  for (int i = 1; i < 40; ++i) k += "\r";  // to the last choice
  ASSERT_EQ(run_main(21, k), -1);
  const auto& s = last_wait();
  // 14 rows of three columns of 26: number, rank, title cut to 19
  EXPECT_TEXT(s, 2, 8, " 1 ", kNormal);
  EXPECT_TEXT(s, 8, 8, "Choice 1 of a title", kNormal);
  EXPECT_TEXT(s, 27, 8, " ", kNormal);
  EXPECT_TEXT(s, 28, 8, "15 ", kNormal);
  EXPECT_TEXT(s, 54, 8, "29 ", kNormal);
  EXPECT_TEXT(s, 2, 21, "14 ", kNormal);
  EXPECT_TEXT(s, 54, 19, "40 ", kNormal);
  EXPECT_TEXT(s, 57, 19, "  ", kField);
  EXPECT_TEXT(s, 60, 19, "Choice 40 of a titl", kNormal);
  EXPECT_ROW(s, 22, "");
  // the full title of the choice at the cursor, and the cursor in its field
  EXPECT_TEXT(s, 2, 24, " Choice 40 of 40 ", kHigh);
  EXPECT_TEXT(s, 19, 24, " " + sp.qs[0].choices[39], kNormal);
  EXPECT_EQ(s.cursor_col(), 57);
  EXPECT_EQ(s.cursor_row(), 19);
}

TEST(Screens, SeventeenChoicesInTwoColumns) {
  Folder dir;
  Spec sp = wide('A', 17);
  dir.write("T.PRO", protext(sp));
  ASSERT_EQ(run_main(21, "t\r"), -1);
  const auto& s = last_wait();
  EXPECT_TEXT(s, 2, 8, " 1  Choice 1 of a title that runs to", kNormal);  // cut to 35
  EXPECT_TEXT(s, 2, 16, " 9  ", kNormal);
  EXPECT_TEXT(s, 41, 8, "10  Choice 10 of a title that runs t", kNormal);
  EXPECT_TEXT(s, 41, 15, "17  ", kNormal);
  EXPECT_ROW(s, 17, "");
}

TEST(Screens, SixteenChoicesInOneColumnWithWholeTitles) {
  Folder dir;
  Spec sp = wide('B', 16);
  dir.write("T.PRO", protext(sp));
  ASSERT_EQ(run_main(21, "t\r"), -1);
  const auto& s = last_wait();
  EXPECT_TEXT(s, 2, 23, "16  " + sp.qs[0].choices[15], kNormal);
}

TEST(Screens, ReviewPageByPage) {
  Folder dir;
  Spec sp;
  for (int j = 0; j < 99; ++j) sp.qs.push_back({'A', {"Yes", "No"}});
  Q rank{'C', {}};
  for (int k = 1; k <= 40; ++k) rank.choices.push_back("Item " + std::to_string(k));
  sp.qs.push_back(rank);
  dir.write("T.PRO", protext(sp));
  std::string k = "t\r";
  for (int j = 0; j < 99; ++j) k += "1\r";
  for (int c = 1; c <= 40; ++c) k += std::to_string(41 - c) + "\r";
  ASSERT_EQ(run_main(21, k + ext(81) + ext(81) + ext(81) + ext(81) + ext(81) + ext(81) + ext(73)),
            -1);
  // 99 lines and 7 for the ranks of the last question: 6 pages, each shown in turn
  auto page = [](int p) -> const console::Screen* {
    std::string want = "Page " + std::to_string(p) + " of 6   PgDn: next page   PgUp: page before";
    for (const auto& s : console::headless::snapshots())
      if (tallix_test::row_text(s, 23, 2, 1 + (int)want.size()) == want) return &s;
    return nullptr;
  };
  for (int p = 1; p <= 6; ++p) ASSERT_NE(page(p), nullptr) << "page " << p;
  const auto& first = *page(1);
  EXPECT_TEXT(first, 2, 2, " Response 1 as entered ", kHigh);
  EXPECT_TEXT(first, 2, 3, "  1 Question 1", kNormal);
  EXPECT_TEXT(first, 42, 3, "1 Yes", kNormal);
  EXPECT_TEXT(first, 2, 22, " 20 Question 20", kNormal);
  EXPECT_TEXT(first, 2, 24, "Save this response? (Y/N)", 0x1F);
  EXPECT_TEXT(*page(5), 2, 3, " 81 Question 81", kNormal);
  // the ranks of question 100 run over lines of their own, the question named on the first, and
  // begin a page rather than be split between two
  EXPECT_ROW(*page(5), 22, "");
  const auto& six = *page(6);
  EXPECT_TEXT(six, 2, 3, "100 Question 100", kNormal);
  EXPECT_TEXT(six, 42, 3, "choice=rank 1=40 2=39 3=38 4=37 5=36", kNormal);
  EXPECT_EQ(tallix_test::row_text(six, 4, 1, 41), std::string(41, ' '));
  EXPECT_TEXT(six, 42, 4, "6=35 7=34", kNormal);
  // the sixth PgDn rang: there is no seventh page; PgUp went back to the fifth
  EXPECT_EQ(console::headless::bells(), 1);
  EXPECT_TEXT(last_wait(), 2, 23, "Page 5 of 6", kNormal);
}

TEST(Screens, SavedResponseCountedOnTheNextScreen) {
  DemoFolder dir;
  ASSERT_EQ(run_main(22, "demo\r\r" + keys(demo(), demo_returns()[3]) + "y"), -1);
  const auto& s = last_wait();
  EXPECT_TEXT(s, 1, 1, " DEMO  Response 2", kHigh);
  EXPECT_TEXT(s, 65, 1, "In the file: 20 ", kHigh);
  EXPECT_TEXT(s, 2, 2, " Question 1 of 6 ", kHigh);
  EXPECT_ROW(s, 25, " Response 1 saved: DEMO.DTA holds 20 responses");
}

// A question's screen is the same whether drawn or put back as kept from the last response, and
// is drawn anew when its question is not the one kept: another text, or another survey's count
// of questions.
TEST(Screens, AQuestionsScreenKeptIsTheScreenDrawn) {
  DemoFolder dir;
  const std::string second = keys(demo(), demo_returns()[3]) + "y";
  ASSERT_EQ(run_main(22, "demo\r\r1\r"), -1);
  const console::Screen drawn = last_wait();
  ASSERT_EQ(run_main(22, "demo\r\r" + second + "1\r"), -1);  // question 2 of the next response
  const console::Screen kept = last_wait();
  EXPECT_TEXT(kept, 1, 1, " DEMO  Response 2", kHigh);
  for (int r = 2; r <= 24; ++r)  // row 25 says the first response was saved
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(kept.at(c, r), drawn.at(c, r)) << c << "," << r;
  EXPECT_EQ(kept.cursor_col(), drawn.cursor_col());
  EXPECT_EQ(kept.cursor_row(), drawn.cursor_row());
  EXPECT_EQ(kept.attribute(), drawn.attribute());

  std::string pro = shipped("DEMO.PRO");
  const std::string was = "How satisfied are you with the canteen?";
  ASSERT_NE(pro.find(was), std::string::npos);
  pro.replace(pro.find(was), was.size(), "How often do you eat in the canteen?");
  dir.write("DEMO.PRO", pro);
  ASSERT_EQ(run_main(22, "demo\r\r1\r"), -1);
  EXPECT_ROW(last_wait(), 4, " 2. How often do you eat in the canteen?");
}

}  // namespace
