// The survey's commands without screens (the launcher's check and report): a table of surveys
// well, interrupted between their writes (finished), cut off in their last record (dropped),
// foreign, in use and missing, with the exit status and the one line of each; and the report's
// files, its refusal of a file TALLIX did not make, and --force.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "BATCH.h"
#include "report_test.h"

using namespace rpt;
namespace fs = std::filesystem;

namespace {

void collect(const char* line, void* ctx) {
  static_cast<std::vector<std::string>*>(ctx)->push_back(line);
}

enum State { WELL, FINISHED, DROPPED, FOREIGN, INUSE, MISSING, NOPROFILEDATA };

struct Batch : ::testing::Test {
  tallix_test::TempFolder tmp;
  std::string dir;  // as a DOS path of the host folder
  Survey s;
  std::vector<response> rs;
  int holder = -1;  // a lock held as another window holds it
  void SetUp() override {
    dir = tmp.path().string() + "/";
    bigsurvey(s.pr.get(), &rs, 30);
  }
  void TearDown() override {
    if (holder >= 0) ::close(holder);
  }
  std::string path(const char* f) { return (tmp.path() / f).string(); }
  // The survey BIG in the state asked for.
  void make(State st) {
    if (st == MISSING) return;
    if (st == NOPROFILEDATA) {
      char why[81];
      ASSERT_TRUE(writeprofile(path("BIG.PRO").c_str(), s.pr.get(), why));
      return;
    }
    writesurvey(tmp.path().string(), "BIG", s.pr.get(), rs);
    readprofile(path("BIG.PRO").c_str(), s.pr.get(), svt::throwing);
    readdata(path("BIG.DTA").c_str(), &s.pr->sv, s.df.get(), svt::throwing);
    char why[81];
    if (st == FINISHED) {  // the record of response 31 is there, NAME.DTA not yet replaced
      response r = rs[0];
      r.id = 31;
      static datafile nd;
      nd = *s.df;
      ASSERT_TRUE(tally(s.pr.get(), &nd, &r, 1, why));
      static char b[MAXDTABYTES];
      long n = databytes(&s.pr->sv, &nd, b, sizeof b);
      ASSERT_TRUE(rspappend(path("BIG.RSP").c_str(), s.pr.get(), &r, 1, crc32(b, n), why));
    }
    if (st == DROPPED) std::ofstream(path("BIG.RSP"), std::ios::app | std::ios::binary) << "+31,12";
    if (st == FOREIGN) {  // a data file of the first 20 responses under the 30's NAME.RSP
      tallyall(s.pr.get(), s.df.get(), {rs.begin(), rs.begin() + 20});
      ASSERT_TRUE(writedata(path("BIG.DTA").c_str(), &s.pr->sv, s.df.get(), why));
    }
    if (st == INUSE) {
      holder = ::open(path("BIG.PRO").c_str(), O_RDONLY);
      ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    }
  }
};

struct Case {
  State st;
  int status;
  const char* line;  // the line of check: on standard output, and on standard error when 1
};

const Case kCases[] = {
    {WELL, 0, "BIG: well: 30 responses, 30 of them kept one by one"},
    {FINISHED, 0,
     "BIG: the last change was broken off after BIG.RSP had it: BIG.DTA now holds it too; well: 31 "
     "responses, 31 of them kept one by one"},
    {DROPPED, 0,
     "BIG: the last change (response 31) was broken off before it reached BIG.DTA: it has been "
     "taken out of "
     "BIG.RSP; well: 30 responses, 30 of them kept one by one"},
    {FOREIGN, 1,
     "BIG: BIG.DTA is not the data file that BIG.RSP was kept for: start TLXRESP to set BIG.RSP "
     "aside"},
    {INUSE, 1, "BIG is in use in another window"},
    {MISSING, 1, "BIG: there is no such survey (no BIG.PRO)"},
    {NOPROFILEDATA, 0, "BIG: well: a profile without data"},
};

}  // namespace

TEST_F(Batch, CheckOfEachState) {
  for (const Case& c : kCases) {
    for (auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
    if (holder >= 0) ::close(holder), holder = -1;
    make(c.st);
    std::string before = slurp(path("BIG.DTA"));
    std::vector<std::string> out;
    char err[BATCHLINE];
    EXPECT_EQ(batchcheck(dir.c_str(), "big", collect, &out, err), c.status) << c.line;
    ASSERT_EQ(out.size(), 1u) << c.line;
    EXPECT_EQ(out[0], c.line);
    EXPECT_STREQ(err, c.status ? c.line : "");
    if (c.st == FINISHED) {
      Survey t;
      readdata(path("BIG.DTA").c_str(), &s.pr->sv, t.df.get(), svt::throwing);
      EXPECT_EQ(t.df->hd.response, 31);
    }
    if (c.st == FOREIGN) {  // never set aside here
      EXPECT_EQ(slurp(path("BIG.DTA")), before);
      EXPECT_FALSE(fs::exists(path("BIG.R01")));
    }
  }
}

TEST_F(Batch, ReportOfEachState) {
  for (const Case& c : kCases) {
    for (auto& e : fs::directory_iterator(tmp.path())) fs::remove(e.path());
    if (holder >= 0) ::close(holder), holder = -1;
    make(c.st);
    std::vector<std::string> out;
    char err[BATCHLINE];
    int want = c.st == NOPROFILEDATA ? 1 : c.status;
    EXPECT_EQ(batchreport(dir.c_str(), "BIG", false, collect, &out, err), want) << c.line;
    if (want) {
      EXPECT_TRUE(out.empty());
      EXPECT_STREQ(err,
                   c.st == NOPROFILEDATA ? "BIG: there is no data file BIG.DTA to report" : c.line);
      for (const char* f : {"BIG.RPT", "BIG.HTM", "BIG.CSV", "BIG.SAV", "BIG.SPS"})
        EXPECT_FALSE(fs::exists(path(f))) << c.line << " " << f;
      continue;
    }
    ASSERT_EQ(out.size(), 5u);
    int k = 0;
    for (const char* f : {"BIG.RPT", "BIG.HTM", "BIG.CSV", "BIG.SAV", "BIG.SPS"})
      EXPECT_EQ(out[k++], path(f));
    EXPECT_EQ(csvrows(slurp(path("BIG.CSV"))).size(), c.st == FINISHED ? 32u : 31u);
    // the line of what was put right, and none when all was well
    if (c.st == WELL) EXPECT_STREQ(err, "");
    else EXPECT_NE(std::string(c.line).find(err), std::string::npos) << err;
  }
}

// A file of those names that TALLIX did not make is named and nothing written, unless --force.
TEST_F(Batch, ReportRefusesAFileTallixDidNotMake) {
  make(WELL);
  std::ofstream(path("BIG.SAV"), std::ios::binary) << "my own system file";
  std::vector<std::string> out;
  char err[BATCHLINE];
  EXPECT_EQ(batchreport(dir.c_str(), "BIG", false, collect, &out, err), 1);
  EXPECT_STREQ(err, "BIG: BIG.SAV is there, and TALLIX did not make it: nothing written (--force "
                    "writes over it)");
  EXPECT_FALSE(fs::exists(path("BIG.RPT")));
  EXPECT_EQ(slurp(path("BIG.SAV")), "my own system file");
  EXPECT_EQ(batchreport(dir.c_str(), "BIG", true, collect, &out, err), 0) << err;
  EXPECT_EQ(out.size(), 5u);
  EXPECT_NE(slurp(path("BIG.SAV")), "my own system file");
  // TALLIX's own files are written over without --force.
  out.clear();
  EXPECT_EQ(batchreport(dir.c_str(), "BIG", false, collect, &out, err), 0) << err;
  EXPECT_EQ(out.size(), 5u);
}

// A data file without responses, and one whose counts break a rule of a tally, are not reported,
// as TLXRESP's report commands refuse them.
TEST_F(Batch, ReportRefusesAnEmptyOrDefectiveDataFile) {
  make(WELL);
  char why[81], err[BATCHLINE];
  std::vector<std::string> out;
  static datafile zero;
  zero.hd = dtahead{};
  zero.ncell = cellcount(&s.pr->sv, 0);
  fs::remove(path("BIG.RSP"));
  ASSERT_TRUE(writedata(path("BIG.DTA").c_str(), &s.pr->sv, &zero, why));
  EXPECT_EQ(batchreport(dir.c_str(), "BIG", false, collect, &out, err), 1);
  EXPECT_STREQ(err, "BIG: BIG.DTA holds no responses yet: there is nothing to report");
  zero.hd.response = 3;  // three responses, and no answer or blank counted for them
  ASSERT_TRUE(writedata(path("BIG.DTA").c_str(), &s.pr->sv, &zero, why));
  EXPECT_EQ(batchreport(dir.c_str(), "BIG", false, collect, &out, err), 1);
  EXPECT_EQ(std::string(err).rfind("BIG: BIG.DTA is defective: ", 0), 0u) << err;
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(fs::exists(path("BIG.RPT")));
}

// check without a name: every survey of the folder, one line each, the status of the worst.
TEST_F(Batch, CheckOfEverySurvey) {
  make(WELL);
  std::vector<response> few(rs.begin(), rs.begin() + 5);
  writesurvey(tmp.path().string(), "ALPHA", s.pr.get(), few);
  tallyall(s.pr.get(), s.df.get(), {});
  char why[81];
  ASSERT_TRUE(writedata(path("ALPHA.DTA").c_str(), &s.pr->sv, s.df.get(), why));
  std::ofstream(path("~TX00001.TMP")) << "left over";
  std::vector<std::string> out;
  char err[BATCHLINE];
  EXPECT_EQ(batchcheck(dir.c_str(), nullptr, collect, &out, err), 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0],
            "ALPHA: ALPHA.DTA is not the data file that ALPHA.RSP was kept for: start TLXRESP to "
            "set ALPHA.RSP aside");
  EXPECT_EQ(out[1], "BIG: well: 30 responses, 30 of them kept one by one");
  EXPECT_EQ(std::string(err), out[0]);
  EXPECT_FALSE(fs::exists(path("~TX00001.TMP")));  // the sweep of leftover work files
}
