// "Print a Survey Form" to a real CUPS queue (a private scheduler whose raw queue hands the test
// the bytes printed), and to a scheduler without any printer, where NAME.FRM takes the form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "TLXMAKE.h"
#include "cups.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

using mkt::shown;

char buf[1 << 20];
profile pro;  // the survey of a test (a profile is too large for the stack)

// A survey of 30 questions of 10 choices, 8 pages of form, written as BIG.PRO.
std::string bigsurvey() {
  std::memset(&pro, 0, sizeof pro);
  std::strcpy(pro.title, "Thirty questions");
  pro.sv.q = 30;
  pro.sv.demog = 1;
  for (int q = 1; q <= 30; ++q) {
    pro.qu[q].type = "ABCD"[q % 4];
    std::snprintf(pro.qu[q].text, sizeof pro.qu[q].text, "Question %d", q);
    std::strcpy(pro.qu[q].summary, pro.qu[q].text);
    pro.sv.choicenum[q] = 10;
    for (int c = 1; c <= 10; ++c) std::snprintf(pro.qu[q].choice[c], 49, "Choice %d", c);
  }
  char why[WHYLEN];
  EXPECT_TRUE(writeprofile("BIG.PRO", &pro, why)) << why;
  int np = 0;
  long n = formtext(&pro, buf, sizeof buf, &np);
  return std::string(buf, n);
}

TEST(PrintForm, ToTheDefaultPrinterOfARealCupsQueue) {
  mkt::Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups;
  ASSERT_TRUE(cups.ok()) << cups.error();
  tallix_test::TempFolder dir;
  std::string form = bigsurvey();
  EXPECT_EQ(mkt::runmake("\"current\",32,0", "big\r "), 0);
  std::string job = cups.next_job().value_or("<nothing printed>");
  EXPECT_EQ(job, form);
  auto pg = mkt::pages(job);
  EXPECT_EQ(pg.size(), 8u);
  mkt::checkpages(pg, "Thirty questions");
  EXPECT_EQ(pg[7][0], "Thirty questions" + std::string(56, ' ') + "Page 8");
  EXPECT_EQ(pg[0][5], "1. Question 1");  // after the two lines of what to do
  EXPECT_EQ(pg[7].back(), "");           // the last question's blank line
  EXPECT_TRUE(shown(2, 4, "The survey form of BIG: 8 pages."));
  EXPECT_TRUE(shown(2, 6, "It has been sent to the printer."));
  EXPECT_FALSE(dir.exists("BIG.FRM"));
}

// On an ordinary printer (cups-filters' generic PDF driver, A4): the job named by the survey, a
// sheet for each page of the form, each with its page's lines and no more.
TEST(PrintForm, OnAnOrdinaryPrinterASheetAPage) {
  mkt::Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups(true, "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd",
                                "A4");
  ASSERT_TRUE(cups.ok()) << cups.error();
  tallix_test::TempFolder dir;
  std::string form = bigsurvey();
  EXPECT_EQ(mkt::runmake("\"current\",32,0", "big\r "), 0);
  tallix_test::Pdf pdf = tallix_test::read_pdf(cups.next_job().value_or(""));
  EXPECT_EQ(pdf.title, "BIG form");
  EXPECT_EQ(pdf.pages.size(), 8u);
  EXPECT_EQ(tallix_test::inked_lines(pdf), tallix_test::inked_lines(form));
}

TEST(PrintForm, ASchedulerWithoutAPrinterGivesNameFrm) {
  mkt::Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups(false);
  ASSERT_TRUE(cups.ok()) << cups.error();
  tallix_test::TempFolder dir;
  std::string form = bigsurvey();
  EXPECT_EQ(mkt::runmake("\"current\",32,0", "big\r "), 0);
  EXPECT_EQ(dir.read("BIG.FRM"), form);
  EXPECT_TRUE(shown(2, 6, "There is no printer to take it:"));
  EXPECT_TRUE(mkt::anywhere("lp: "));
  EXPECT_TRUE(shown(2, 9, "The form has been written to the file BIG.FRM"));
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 3u) << "tallix.def, BIG.PRO, BIG.FRM";
}

}  // namespace
