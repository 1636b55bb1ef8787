// The survey form: its pages, headings and questions, and "Print a Survey Form" without a
// printer, which writes NAME.FRM and says so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TLXMAKE.h"
#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

using mkt::shown;

// The tests in this file share this buffer and pro, so each test fills both again before it checks
// them. The text in buf is always taken with the length formtext returned, as std::string(buf, n),
// so what an earlier, longer form left behind it is not read.
char buf[1 << 20];
profile pro;  // the survey of a test (a profile is too large for the stack)

TEST(Form, TheSampleSurvey) {
  tallix_test::TempFolder dir;
  dir.write("DEMO.PRO", mkt::demo());
  // FAIL() returns from the lambda alone: a defect in the sample marks the test as failed, but the
  // lines below still run.
  readprofile("DEMO.PRO", &pro, [](const char*, const defect& w) { FAIL() << defecttext(w.kind); });
  int np = 0;
  long n = formtext(&pro, buf, sizeof buf, &np);
  auto pg = mkt::pages(std::string(buf, n));
  // Two separate counts of the pages have to agree: the one formtext leaves in np and the number
  // of pages its text splits into.
  ASSERT_EQ(static_cast<int>(pg.size()), np);
  EXPECT_EQ(np, 1);
  mkt::checkpages(pg, "DEMO - Staff Survey of Office Services");
  const std::vector<std::string> want = {
      "Please answer each question in the boxes as it asks. A question may be left out.",
  };
  const std::vector<std::string>& l = pg[0];
  // The first two rows of a page are left out, the heading being row 0; the next 16 rows are
  // compared word for word. The first of them has 75 characters, and "out." after a blank would
  // make it 80, so it goes on the next row.
  std::vector<std::string> body(l.begin() + 2, l.end());
  std::vector<std::string> head(body.begin(), body.begin() + 16);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "Please answer each question in the boxes as it asks. A question may be left",
                      "out.",
                      "",
                      "1. In which department do you work?",
                      "    Demographic question: mark one department",
                      "    Mark one box with an X.",
                      "      [ ] Sales",
                      "      [ ] Production",
                      "      [ ] Administration",
                      "",
                      "2. How satisfied are you with the canteen?",
                      "    Mark one answer",
                      "    Mark one box with an X.",
                      "      [ ] Very satisfied",
                      "      [ ] Satisfied",
                      "      [ ] Dissatisfied",
                  }));
  // The other question types are looked for in the unsplit text, where one search can span a line
  // end and so hold an instruction to the box right below it. The box widens with what is written
  // in it: one blank for a mark, two for a rank, six for a number.
  std::string all(buf, n);
  EXPECT_NE(all.find("    Mark every box that applies with an X.\n      [ ] Canteen\n"),
            std::string::npos);
  EXPECT_NE(all.find("    Write your rank in the box of each choice you rank: 1 for the most\n"
                     "    important, then 2, 3 and so on.\n      [  ] Longer opening hours\n"),
            std::string::npos);
  EXPECT_NE(
      all.find("    Write a whole number (0 to 9999) in the box of each choice that applies.\n"
               "      [      ] Meetings\n"),
      std::string::npos);
}

TEST(Form, QuestionsAreNumberedAndNeverSplitBetweenPages) {
  // Clears the survey an earlier test may have read into the shared profile. Questions and choices
  // are then filled from index 1, and what is not set below stays zero.
  std::memset(&pro, 0, sizeof pro);
  std::strcpy(pro.title,
              "The largest survey, its title cut to fit the heading beside the page number of it");
  pro.sv.q = 100;
  pro.sv.demog = 1;
  for (int q = 1; q <= 100; ++q) {
    question& qu = pro.qu[q];
    // Question 1 is type B, 2 is C, 3 is D and 4 is A, and so on round, which gives 25 questions
    // of each type.
    qu.type = "ABCD"[q % 4];
    std::snprintf(
        qu.text, sizeof qu.text,
        "Question %d, with a text long enough to go on in a second line of the form, as it may", q);
    // Odd questions, types B and D here, have a note and even ones have none, so both forms of a
    // question are laid out.
    std::strcpy(qu.note, q % 2 ? "A note" : "");
    pro.sv.choicenum[q] = 40;
    // The byte 0x82 is é in the DOS code page 437; the last line of each question is expected with
    // é further down.
    for (int c = 1; c <= 40; ++c)
      std::snprintf(qu.choice[c], sizeof qu.choice[c], "Choice %d of %d \x82", c, q);
  }
  int np = 0;
  long n = formtext(&pro, buf, sizeof buf, &np);
  auto pg = mkt::pages(std::string(buf, n));
  ASSERT_EQ(static_cast<int>(pg.size()), np);
  EXPECT_EQ(np, 100) << "one question of 40 choices to a page";
  mkt::checkpages(pg, "The largest survey, its title cut to fit the heading beside the page");
  // The title of 81 characters is cut to 70, in the middle of "number"; with two blanks and "Page
  // 1" the heading takes 78.
  EXPECT_EQ(pg[0][0],
            "The largest survey, its title cut to fit the heading beside the page n  Page 1");
  for (int q = 1; q <= 100; ++q) {
    // Only the start of the question's first line, up to the comma, since the long text wraps.
    std::string first = std::to_string(q) + ". Question " + std::to_string(q) + ",";
    std::string last = "      [" +
                       std::string(q % 4 == 0   ? " "
                                   : q % 4 == 3 ? "      "
                                   : q % 4 == 2 ? "  "
                                                : " ") +
                       "] Choice 40 of " + std::to_string(q) + " é";
    // Set only if a single page holds both the first line of the question and its choice 40. The
    // flags f and l start afresh on each page, so a question begun on one page and ended on the
    // next does not count.
    bool together = false;
    for (const auto& p : pg) {
      bool f = false, l = false;
      for (const std::string& line : p) {
        f = f || line.rfind(first, 0) == 0;
        // The whole line is compared, as "Choice 40 of 1" is also the beginning of "Choice 40 of
        // 10".
        l = l || line == last;
      }
      together = together || (f && l);
    }
    EXPECT_TRUE(together) << "question " << q;
  }
}

TEST(Form, WithoutAPrinterTheFormGoesToNameFrm) {
  mkt::Env noprinter("TALLIX_PRINT", "false");  // a print command that takes nothing
  tallix_test::TempFolder dir;
  dir.write("DEMO.PRO", mkt::demo());
  EXPECT_EQ(mkt::runmake("\"current\",32,0", "demo\r "), 0);
  // The expected file is made here from the same profile by formtext, so this checks that the
  // program writes that text unchanged; the wording itself is checked in TheSampleSurvey.
  readprofile("DEMO.PRO", &pro, [](const char*, const defect& w) { FAIL() << defecttext(w.kind); });
  int np = 0;
  long n = formtext(&pro, buf, sizeof buf, &np);
  EXPECT_EQ(dir.read("DEMO.FRM"), std::string(buf, n));
  EXPECT_TRUE(shown(2, 4, "The survey form of DEMO: 1 page."));
  EXPECT_TRUE(shown(2, 6, "There is no printer to take it:"));
  // The status is that of the command false, which does nothing but exit with 1.
  EXPECT_TRUE(shown(4, 7, "the print command ended with status 1"));
  EXPECT_TRUE(shown(2, 9, "The form has been written to the file DEMO.FRM"));
  // The three files are tallix.def, DEMO.PRO and the new DEMO.FRM.
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 3u);
}

TEST(Form, ANameFrmThatCannotBeWrittenIsNamedAndKept) {
  // The print command has to fail first, as the form goes to DEMO.FRM only when no printer takes
  // it.
  mkt::Env noprinter("TALLIX_PRINT", "false");
  tallix_test::TempFolder dir;
  dir.write("DEMO.PRO", mkt::demo());
  dir.write("DEMO.FRM", "an older form");
  std::filesystem::permissions(dir.path() / "DEMO.FRM", std::filesystem::perms(0444));
  EXPECT_EQ(mkt::runmake("\"current\",32,0", "demo\r "), 0);
  EXPECT_TRUE(shown(2, 9, "DEMO.FRM cannot be written: the file is read-only."));
  EXPECT_TRUE(shown(2, 24, "Nothing has been written. Press a key"));
  EXPECT_EQ(dir.read("DEMO.FRM"), "an older form");
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 3u) << "no work file is left";
}

}  // namespace
