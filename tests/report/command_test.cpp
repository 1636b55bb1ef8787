// The four report commands run in-process from tallix.def on the headless console: the data file
// chosen from the list, the report on the screen, the files of "Send Rept. to Disk" and its
// screen, a file the user had there, printing to a private CUPS queue and to NAME.RPT without a
// printer, the crosstab dialogue from the choice of questions to NAME.XTB, and the messages for
// a survey without responses and a defective data file.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cups.h"
#include "report_test.h"
#include "respond_test.h"

using namespace rpt;
using console::headless::bells;
using console::headless::snapshots;
using tallix_test::ext;
using tallix_test::row_trimmed;
namespace fs = std::filesystem;

namespace {

const std::string DOWN = ext(80), PGDN = ext(81), ESC = "\x1b";

// The folder of a test: tallix.def naming it, and DEMO as shipped.
struct Cmd : ::testing::Test {
  rst::Folder dir;
  void SetUp() override {
    dir.write("DEMO.PRO", rst::shipped("DEMO.PRO"));
    dir.write("DEMO.DTA", rst::shipped("DEMO.DTA"));
  }
  std::set<std::string> names() const {
    std::set<std::string> n;
    for (auto& e : fs::directory_iterator(dir.path())) n.insert(e.path().filename());
    return n;
  }
  // DEMO with its 19 returns kept one by one in DEMO.RSP.
  void withrsp() {
    Survey s;
    loaddemo(&s);
    writesurvey(dir.path().string(), "DEMO", s.pr.get(), svt::demoreturns());
  }
  // The report's pages as they are printed and written, from the shipped DEMO.
  std::string demopages() {
    Survey s;
    loaddemo(&s);
    rptlayout(s.pr.get(), s.df.get(), "DEMO.DTA");
    std::string t;
    pages(
        rptview(), [](const char* u, void* c) { *static_cast<std::string*>(c) += u; }, &t);
    return t;
  }
  static std::string crlf(const std::string& t) {
    std::string o;
    for (char c : t) o += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return o;
  }
};

// Sets or takes away an environment variable for one test.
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

}  // namespace

TEST_F(Cmd, ViewAReport) {
  // Enter takes DEMO from the list; a page down; Esc leaves.
  ASSERT_EQ(rst::run_main(31, "\r" + PGDN + ESC), 0);
  const auto& sn = snapshots();
  ASSERT_GE(sn.size(), 3u);
  EXPECT_TRUE(rst::shown("View a Report: the data file whose report is shown"));
  Survey s;
  loaddemo(&s);
  auto lines = report(s);
  const console::Screen* view = nullptr;
  for (const auto& sc : sn)
    if (row_trimmed(sc, 2) == lines[23]) view = &sc;
  ASSERT_NE(view, nullptr) << "no screen shows lines 24 on";
  EXPECT_EQ(row_trimmed(*view, 24), lines[45]);
  EXPECT_EQ(row_trimmed(*view, 25).rfind(" Lines 24-46 of " + std::to_string(lines.size()), 0), 0u);
  EXPECT_EQ(names(), (std::set<std::string>{"tallix.def", "DEMO.PRO", "DEMO.DTA"}));
}

TEST_F(Cmd, SendReptToDisk) {
  withrsp();
  ASSERT_EQ(rst::run_main(34, "\r "), 0);
  auto n = names();
  for (const char* f : {"DEMO.RPT", "DEMO.HTM", "DEMO.CSV", "DEMO.SAV", "DEMO.SPS"})
    EXPECT_EQ(n.count(f), 1u) << f;
  EXPECT_EQ(n.size(), 9u);  // and tallix.def, the profile, the data and the responses: no work file
  const auto& sc = rst::last_wait();
  EXPECT_TEXT(sc, 5, 3, " Send Rept. to Disk ", 0x1E);
  EXPECT_ROW(sc, 7, "    DEMO.RPT      the report as text, page by page as it is printed");
  EXPECT_ROW(sc, 8, "    DEMO.HTM      the report as a web page, with its bars");
  EXPECT_ROW(sc, 9, "    DEMO.CSV      one row for each response kept one by one");
  EXPECT_ROW(sc, 10, "    DEMO.SAV      the same rows for the statistics packages");
  EXPECT_ROW(sc, 11, "    DEMO.SPS      PSPP syntax that reads the rows and asks for the figures");
  EXPECT_ROW(sc, 13, "    DEMO.RPT and DEMO.HTM rest on 19 responses.");
  EXPECT_ROW(sc, 14, "    DEMO.CSV, DEMO.SAV and DEMO.SPS rest on 19 responses.");
  EXPECT_ROW(sc, 18, "    " + fs::canonical(dir.path()).string() + "/");
  EXPECT_EQ(dir.read("DEMO.RPT"), crlf(demopages()));
  EXPECT_EQ(csvrows(dir.read("DEMO.CSV")).size(), 20u);
  EXPECT_EQ(bells(), 0);
}

// DEMO as shipped keeps no single responses: the CSV has its header alone, and the screen says
// what the two files rest on.
TEST_F(Cmd, SendReptToDiskWithoutSingleResponses) {
  ASSERT_EQ(rst::run_main(34, "\r "), 0);
  const auto& sc = rst::last_wait();
  EXPECT_ROW(sc, 14, "    DEMO.CSV, DEMO.SAV and DEMO.SPS rest on 0 of 19 responses: the other 19");
  EXPECT_ROW(sc, 15, "    were entered before single responses were kept.");
  EXPECT_EQ(csvrows(dir.read("DEMO.CSV")).size(), 1u);
}

// A file of those names that TALLIX did not make: N leaves everything as it was; Y writes.
TEST_F(Cmd, AFileTheUserHadIsAskedFor) {
  const std::string mine = "id,name\r\n1,mine\r\n";
  dir.write("DEMO.CSV", mine);
  ASSERT_EQ(rst::run_main(34, "\rn "), 0);
  EXPECT_TRUE(rst::shown("DEMO.CSV is there, and TALLIX did not make it."));
  EXPECT_TRUE(rst::shown("Write over it? (Y/N)"));
  EXPECT_TRUE(rst::shown("Nothing has been written."));
  EXPECT_EQ(dir.read("DEMO.CSV"), mine);
  EXPECT_EQ(names(), (std::set<std::string>{"tallix.def", "DEMO.PRO", "DEMO.DTA", "DEMO.CSV"}));

  ASSERT_EQ(rst::run_main(34, "\ry "), 0);
  EXPECT_NE(dir.read("DEMO.CSV"), mine);
  EXPECT_EQ(names().size(), 8u);
  // The files TALLIX made are replaced without a question the next time.
  ASSERT_EQ(rst::run_main(34, "\r "), 0);
  EXPECT_FALSE(rst::shown("Write over it?"));

  // A system file of another program, and one of TALLIX's for another survey, are not its own.
  std::string other = dir.read("DEMO.SAV");
  ASSERT_EQ(other.substr(0, 4), "$FL2");
  size_t at = other.find("TALLIX responses of DEMO");
  ASSERT_EQ(at, 109u);
  for (const char* label : {"Staff survey 2026       ", "TALLIX report of DEMO   "}) {
    std::string theirs = other;
    theirs.replace(at, 24, label);
    dir.write("DEMO.SAV", theirs);
    ASSERT_EQ(rst::run_main(34, "\rn "), 0);
    EXPECT_TRUE(rst::shown("DEMO.SAV is there, and TALLIX did not make it.")) << label;
    EXPECT_EQ(dir.read("DEMO.SAV"), theirs);
  }
}

TEST_F(Cmd, PrintAReportToACupsQueue) {
  Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups;
  ASSERT_TRUE(cups.ok()) << cups.error();
  ASSERT_EQ(rst::run_main(33, "\r "), 0);
  std::string want = demopages();
  EXPECT_EQ(cups.next_job().value_or("<nothing printed>"), want);
  EXPECT_TRUE(rst::shown("The report has gone to the printer (lp)."));
  EXPECT_TRUE(rst::shown("The report of DEMO.DTA: "));
  EXPECT_EQ(names().count("DEMO.RPT"), 0u);
}

TEST_F(Cmd, PrintAReportWithoutAPrinter) {
  Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups(false);  // a scheduler with no printer at all
  ASSERT_TRUE(cups.ok()) << cups.error();
  ASSERT_EQ(rst::run_main(33, "\r "), 0);
  EXPECT_TRUE(rst::shown("There is no printer: "));
  EXPECT_TRUE(rst::shown("The report goes to the file DEMO.RPT instead."));
  EXPECT_TRUE(rst::shown("The report is in DEMO.RPT, "));
  EXPECT_EQ(dir.read("DEMO.RPT"), crlf(demopages()));
}

// A print command that says at length why it took nothing: the reason worded on two rows, what
// follows one row down, nothing cut.
TEST_F(Cmd, PrintAReportWhenThePrinterSaysWhyAtLength) {
  fs::path lp = dir.path() / "lp.sh";
  std::ofstream(lp) << "#!/bin/sh\ncat >/dev/null\necho 'lp: the printer of the second floor is "
                       "stopped for the night and takes no job until the morning' >&2\nexit 1\n";
  fs::permissions(lp, fs::perms::owner_all);
  Env e("TALLIX_PRINT", lp.c_str());
  ASSERT_EQ(rst::run_main(33, "\r "), 0);
  const console::Screen& s = rst::last_wait();
  EXPECT_EQ(tallix_test::row_trimmed(s, 7),
            "    There is no printer: lp: the printer of the second floor is stopped for the");
  EXPECT_EQ(tallix_test::row_trimmed(s, 8), "    night and takes no job until the morning");
  EXPECT_EQ(tallix_test::row_trimmed(s, 9), "    The report goes to the file DEMO.RPT instead.");
  EXPECT_EQ(tallix_test::row_trimmed(s, 11).rfind("    The report is in DEMO.RPT, ", 0), 0u);
  EXPECT_TRUE(tallix_test::text_at(s, 5, 14, " PRESS A KEY "));
}

// Rows: the groups (the first entry); columns: question 2 (one down from where the list starts,
// past the rows' own); the table seen; saved; left.
TEST_F(Cmd, CrosstabGroupsAgainstAQuestionSaved) {
  ASSERT_EQ(rst::run_main(35, "\r\r\r" + ESC + "s " + ESC), 0);
  EXPECT_TRUE(rst::shown("The question whose choices make the rows:"));
  EXPECT_TRUE(rst::shown("The question whose choices make the columns:"));
  EXPECT_TRUE(rst::shown("The table of question 1 against question 2:"));
  EXPECT_TRUE(rst::shown("The table is in DEMO.XTB."));
  std::string xtb = dir.read("DEMO.XTB");
  EXPECT_NE(xtb.find("TALLIX cross-tabulation of DEMO.DTA: 19 responses."), std::string::npos);
  EXPECT_NE(xtb.find("Chi-square 1.750, 6 degrees of freedom, p = 0.9412; Cram\u00e9r's V 0.250."),
            std::string::npos);
  EXPECT_NE(xtb.find("Warning: 12 of the 12 expected counts are below 5"), std::string::npos);
  EXPECT_EQ(xtb.substr(0, 38), "DEMO - Staff Survey of Office Services");
}

// The list: the rows' question cannot be the columns' too; two ordinary questions need DEMO.RSP.
TEST_F(Cmd, CrosstabRefusals) {
  // Rows question 2; columns question 2 refused; then question 6, which needs DEMO.RSP; Esc.
  std::string keys = DOWN + "\r" + DOWN + "\r" + " " + DOWN + DOWN + DOWN + DOWN + DOWN + "\r" +
                     " " + ESC;
  ASSERT_EQ(rst::run_main(35, "\r" + keys), 0);
  EXPECT_TRUE(rst::shown("Question 2 makes the rows: choose another for the columns"));
  EXPECT_TRUE(rst::shown("Two questions are counted from DEMO.RSP, and it is not there"));
  EXPECT_GE(bells(), 2);
  EXPECT_EQ(names().count("DEMO.XTB"), 0u);
}

// Two ordinary questions from DEMO.RSP, the table viewed and printed.
TEST_F(Cmd, CrosstabOfTwoQuestionsPrinted) {
  withrsp();
  Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups;
  ASSERT_TRUE(cups.ok()) << cups.error();
  std::string keys = DOWN + "\r" + DOWN + DOWN + DOWN + DOWN + DOWN + "\r" + ESC + "p " + ESC;
  ASSERT_EQ(rst::run_main(35, "\r" + keys), 0);
  std::string job = cups.next_job().value_or("<nothing printed>");
  EXPECT_NE(job.find("TALLIX cross-tabulation of DEMO.RSP: 19 responses."), std::string::npos)
      << job;
  EXPECT_NE(job.find("Rows, question 2: Satisfaction with the canteen"), std::string::npos);
  EXPECT_NE(job.find("Columns, question 6: Satisfaction with the library"), std::string::npos);
  EXPECT_NE(job.find("Chi-square 17.188, 9 degrees of freedom, p = 0.0459; Cram\u00e9r's V 0.618."),
            std::string::npos)
      << job;
  EXPECT_EQ(job.substr(0, 38), "DEMO - Staff Survey of Office Services");
}

TEST_F(Cmd, ASurveyWithoutResponses) {
  Survey s;
  loaddemo(&s);
  writesurvey(dir.path().string(), "DEMO", s.pr.get(), {});
  for (int code : {31, 33, 34, 35}) {
    ASSERT_EQ(rst::run_main(code, "\r "), 0) << code;
    EXPECT_TRUE(rst::shown("DEMO.DTA holds no responses yet: there is nothing to report.")) << code;
  }
  EXPECT_EQ(names(), (std::set<std::string>{"tallix.def", "DEMO.PRO", "DEMO.DTA"}));
}

TEST_F(Cmd, ADefectiveDataFile) {
  // The shipped DEMO.DTA with one count of its first group's question 2 moved to the blanks.
  std::string d = rst::shipped("DEMO.DTA");
  std::vector<std::string> l = rst::lines(d);
  Survey s;
  loaddemo(&s);
  long at = cellof(&s.pr->sv, s.df->hd.skip, 1, 2, 0) + 1;  // + 1: the header line
  ASSERT_EQ(l[at], "4,1");
  l[at] = "3,2";
  std::string spoilt;
  for (auto& x : l) spoilt += x + "\r\n";
  dir.write("DEMO.DTA", spoilt);
  ASSERT_EQ(rst::run_main(34, "\r "), 0);
  EXPECT_TRUE(
      rst::shown("DEMO.DTA is defective: question 2: its choices do not add up, in group 1."));
  EXPECT_TRUE(rst::shown("No report is made from it, and nothing has been written."));
  EXPECT_EQ(names(), (std::set<std::string>{"tallix.def", "DEMO.PRO", "DEMO.DTA"}));
}

// The lists of questions cell by cell: the bar on the question at hand, the groups standing for
// question 1, the rows' question starred in the list of the columns.
TEST_F(Cmd, CrosstabListsOnTheScreen) {
  ASSERT_EQ(rst::run_main(35, "\r" + DOWN + "\r" + ESC + ESC), 0);
  const auto& sn = snapshots();
  // The screens: the survey list (its waits), the rows' list at question 1, then at question 2,
  // the columns' list, and the rows' list again after Esc.
  const console::Screen* rows1 = nullptr;
  const console::Screen* rows2 = nullptr;
  const console::Screen* cols = nullptr;
  for (const auto& sc : sn) {
    std::string ask = row_trimmed(sc, 5);
    if (ask == "  The question whose choices make the rows:") {
      if (!rows1) rows1 = &sc;
      else if (!rows2 && sc.at(3, 8).attr == 0x1E) rows2 = &sc;  // after Down
    }
    if (ask == "  The question whose choices make the columns:" && !cols) cols = &sc;
  }
  ASSERT_TRUE(rows1 && rows2 && cols);
  EXPECT_TEXT(*rows1, 3, 3, " Crosstab Print ", 0x1E);
  EXPECT_TEXT(*rows1, 3, 7,
              "   G  the groups: The responses were grouped by department as follows:", 0x1E);
  EXPECT_TEXT(*rows1, 3, 8, "   2  A  Satisfaction with the canteen was rated as follows:", 0x70);
  EXPECT_TEXT(*rows1, 3, 9, "   3  B  The services used by the staff were:", 0x70);
  EXPECT_TEXT(*rows2, 3, 7, "   G  the groups:", 0x70);
  EXPECT_TEXT(*rows2, 3, 8, "   2  A  Satisfaction with the canteen", 0x1E);
  EXPECT_TEXT(*rows1, 3, 24, "Up Down PgUp PgDn Home End: move   Enter: choose   Esc: leave", 0x70);
  // The columns' list: the rows' question starred, the bar on question 1.
  EXPECT_TEXT(*cols, 3, 8, "*  2  A  Satisfaction", 0x70);
  EXPECT_TEXT(*cols, 3, 7, "   G  the groups:", 0x1E);
  EXPECT_TEXT(*cols, 3, 23, "* the rows' question", 0x70);
}

// A data file with a line too few for its profile: the message names it, and nothing is written.
TEST_F(Cmd, ADataFileThatDoesNotFitItsProfile) {
  std::string d = rst::shipped("DEMO.DTA");
  d.erase(d.rfind("\r\n", d.size() - 3) + 2);  // the last line gone
  dir.write("DEMO.DTA", d);
  for (int code : {31, 34}) {
    ASSERT_EQ(rst::run_main(code, "\r "), 0) << code;
    EXPECT_TRUE(rst::shown("DEMO.DTA does not fit its profile: 125 cells, its profile 126."))
        << code;
  }
  EXPECT_EQ(names(), (std::set<std::string>{"tallix.def", "DEMO.PRO", "DEMO.DTA"}));
}
