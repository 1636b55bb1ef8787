// TLXRESP.EXE's reports in a real 80 x 25 terminal (tmux, UTF-8): from tallix.def naming "View a
// Report" to DEMO's report on the screen, paged down and left; then from tallix.def naming "Send
// Rept. to Disk" to the screen naming the five files and the five files on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_run.h"
#include "report_test.h"
#include "tmux.h"

using namespace rpt;
namespace fs = std::filesystem;

using tallix_test::Tmux;

TEST(EndToEnd, ReportOnScreenAndToDisk) {
  fs::path exe = tallix_test::dist_dir() / "TLXRESP.EXE";
  ASSERT_TRUE(fs::exists(exe));
  tallix_test::TempFolder dir;
  Survey s;
  loaddemo(&s);
  writesurvey(dir.path().string(), "DEMO", s.pr.get(), svt::demoreturns());
  rptverify(19, 0, 0);  // its responses file keeps the 19, none verified: the head says so
  auto lines = report(s);

  // 31: the survey list, Enter takes DEMO, the report's first screen, a page down, Esc.
  dir.write("tallix.def", "\"current\",31,0");
  {
    Tmux t("tlxresp-report-e2e");
    ASSERT_TRUE(t.run(dir.path(), exe));
    ASSERT_TRUE(t.shows("View a Report: the data file whose report is shown"));
    ASSERT_TRUE(t.shows("DEMO      DEMO - Staff Survey of Office Services"));
    t.key("Enter");
    ASSERT_TRUE(t.shows("TALLIX report of DEMO.DTA: 19 responses in 3 groups."));
    EXPECT_TRUE(
        t.shows(" Lines 1-23 of " + std::to_string(lines.size()) + "  The head of the report"));
    EXPECT_TRUE(t.shows("PgUp PgDn \u2191\u2193 Home End Esc"));
    EXPECT_TRUE(t.shows("\u2550\u2550\u2550\u2550\u2550\u2550"));
    t.key("PageDown");
    ASSERT_TRUE(t.shows(" Lines 24-46 of "));
    std::string sc = t.screen();
    EXPECT_NE(sc.find(lines[23].substr(0, 40)), std::string::npos) << sc;
    EXPECT_NE(sc.find("\u2588\u2588\u2588\u2588"), std::string::npos) << sc;  // the bars
    t.key("Escape");
    EXPECT_TRUE(t.ends());
  }

  // 34: Enter takes DEMO, the screen names the five files, a key ends it.
  dir.write("tallix.def", "\"current\",34,0");
  {
    Tmux t("tlxresp-report-e2e");
    ASSERT_TRUE(t.run(dir.path(), exe));
    ASSERT_TRUE(t.shows("Send Rept. to Disk: the data file whose report goes to disk"));
    t.key("Enter");
    ASSERT_TRUE(t.shows("PRESS A KEY"));
    std::string sc = t.screen();
    EXPECT_NE(sc.find("DEMO.RPT      the report as text, page by page as it is printed"),
              std::string::npos)
        << sc;
    EXPECT_NE(sc.find("DEMO.HTM      the report as a web page, with its bars"), std::string::npos);
    EXPECT_NE(sc.find("DEMO.CSV      one row for each response kept one by one"),
              std::string::npos);
    EXPECT_NE(sc.find("DEMO.SAV      the same rows for the statistics packages"),
              std::string::npos);
    EXPECT_NE(sc.find("DEMO.SPS      PSPP syntax that reads the rows and asks for the figures"),
              std::string::npos);
    EXPECT_NE(sc.find("DEMO.CSV, DEMO.SAV and DEMO.SPS rest on 19 responses."), std::string::npos);
    t.key("Space");
    EXPECT_TRUE(t.ends());
  }
  for (const char* f : {"DEMO.RPT", "DEMO.HTM", "DEMO.CSV", "DEMO.SAV", "DEMO.SPS"})
    EXPECT_TRUE(dir.exists(f)) << f;
  EXPECT_NE(dir.read("DEMO.RPT").find("TALLIX report of DEMO.DTA: 19 responses in 3 groups."),
            std::string::npos);
  EXPECT_EQ(csvrows(dir.read("DEMO.CSV")).size(), 20u);
}
