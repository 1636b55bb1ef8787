// The report and the crosstab printed on an ordinary printer: a private scheduler's queue of
// cups-filters' generic PDF driver, on A4 and on Letter. What reaches the printer is a PDF with a
// page for each page of the text, each holding that page's lines and no more (no line wrapped,
// none run over to another sheet), the job named by the survey.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cups.h"
#include "report_test.h"
#include "respond_test.h"

using namespace rpt;
using tallix_test::ext;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPdfDriver = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

struct Paper {
  const char* page_size;
  double width, height;  // points
};
const Paper kPapers[] = {{"A4", 595, 842}, {"Letter", 612, 792}};
void PrintTo(const Paper& p, std::ostream* os) { *os << p.page_size; }

struct Env {
  std::string name;
  std::optional<std::string> old;
  Env(const char* n, const char* v) : name(n) {
    if (const char* o = std::getenv(n)) old = o;
    if (v) ::setenv(n, v, 1);
    else ::unsetenv(n);
  }
  ~Env() {
    if (old) ::setenv(name.c_str(), old->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

class Ordinary : public ::testing::TestWithParam<Paper> {
 protected:
  void SetUp() override {
    dir.write("DEMO.PRO", rst::shipped("DEMO.PRO"));
    dir.write("DEMO.DTA", rst::shipped("DEMO.DTA"));
  }
  void check(const std::string& text, const std::string& title) {
    std::optional<std::string> job = cups->next_job();
    ASSERT_TRUE(job) << "nothing printed";
    ASSERT_NE(job->find("%PDF-"), std::string::npos) << "the driver sends PDF";
    tallix_test::Pdf pdf = tallix_test::read_pdf(*job);
    EXPECT_EQ(pdf.title, title);
    std::vector<std::set<int>> want = tallix_test::inked_lines(text);
    ASSERT_GE(want.size(), 2u);
    EXPECT_EQ(pdf.pages.size(), want.size());
    EXPECT_EQ(tallix_test::inked_lines(pdf), want);
    for (const auto& p : pdf.pages) {
      EXPECT_EQ(p.width, GetParam().width);
      EXPECT_EQ(p.height, GetParam().height);
      for (const auto& l : p.lines) {
        EXPECT_GE(l.x_min, 18.0);
        EXPECT_LE(l.x_max, p.width - 18);
        EXPECT_GE(l.y_min, 9.0);
        EXPECT_LE(l.y_max, p.height - 9);
      }
    }
  }

  rst::Folder dir;
  Env noprint{"TALLIX_PRINT", nullptr};
  std::optional<tallix_test::CupsPrinter> cups;
};

TEST_P(Ordinary, TheReportIsASheetAPage) {
  cups.emplace(true, kPdfDriver, GetParam().page_size);
  ASSERT_TRUE(cups->ok()) << cups->error();
  ASSERT_EQ(rst::run_main(33, "\r "), 0);
  EXPECT_TRUE(rst::shown("The report has gone to the printer (lp)."));
  Survey s;
  loaddemo(&s);
  rptlayout(s.pr.get(), s.df.get(), "DEMO.DTA");
  std::string text;
  pages(
      rptview(), [](const char* u, void* c) { *static_cast<std::string*>(c) += u; }, &text);
  check(text, "DEMO report");
}

TEST_P(Ordinary, TheCrosstabIsASheetAPage) {
  Survey s;
  loaddemo(&s);
  writesurvey(dir.path().string(), "DEMO", s.pr.get(), svt::demoreturns());
  const std::string DOWN = ext(80), ESC = "\x1b";
  std::string keys = DOWN + "\r" + DOWN + DOWN + DOWN + DOWN + DOWN + "\r" + ESC + "p " + ESC;
  // The table's text as a raw queue takes it, then the same table on the ordinary printer.
  std::string text;
  {
    tallix_test::CupsPrinter raw;
    ASSERT_TRUE(raw.ok()) << raw.error();
    ASSERT_EQ(rst::run_main(35, "\r" + keys), 0);
    text = raw.next_job().value_or("");
  }
  cups.emplace(true, kPdfDriver, GetParam().page_size);
  ASSERT_TRUE(cups->ok()) << cups->error();
  ASSERT_EQ(rst::run_main(35, "\r" + keys), 0);
  std::optional<std::string> job = cups->next_job();
  ASSERT_TRUE(job) << "nothing printed";
  tallix_test::Pdf pdf = tallix_test::read_pdf(*job);
  EXPECT_EQ(pdf.title, "DEMO crosstab");
  EXPECT_EQ(tallix_test::inked_lines(pdf), tallix_test::inked_lines(text));
}

INSTANTIATE_TEST_SUITE_P(Papers, Ordinary, ::testing::ValuesIn(kPapers),
                         [](const auto& info) { return std::string(info.param.page_size); });

}  // namespace
