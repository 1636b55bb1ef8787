// tallix report, tallix import and tallix check as processes: a table of cases (a survey well,
// interrupted between its writes and finished, foreign, in use, missing) with the exit status and
// the one line of each; the round trip of NAME.CSV into a copy made by "Duplicate Survey with New
// Name"; a file with refused rows adding nothing, or the good rows alone; and the import killed
// at every step and at random moments: the responses all added or none, or the next start
// finishes the change and says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "killshim.h"
#include "program_run.h"
#include "report_test.h"

using namespace rpt;
namespace fs = std::filesystem;

namespace {

fs::path tallix() { return tallix_test::dist_dir().parent_path() / "bin" / "tallix"; }

struct Out {
  int status;       // the exit status, or minus the signal that ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

// tallix --folder DIR and the words, started in the folder `cwd`; the step killer loaded when
// `killat` > 0 or `count` is named. With `pid`, it is not waited for.
Out tallixrun(const fs::path& cwd, const fs::path& dir, std::vector<std::string> words,
              long killat = 0, const char* mode = "before", const fs::path& count = {},
              pid_t* pid = nullptr) {
  fs::path o = cwd / ".out", e = cwd / ".err";
  pid_t p = fork();
  if (p == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    int fo = ::open(o.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fe = ::open(e.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fo, 1);
    dup2(fe, 2);
    if (killat > 0 || !count.empty()) killshim::load(KILLSHIM, killat, mode, count);
    std::vector<std::string> args = {tallix().string(), "--folder", dir.string()};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    alarm(60);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid) {
    *pid = p;
    return {0, "", ""};
  }
  int st = 0;
  waitpid(p, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st), slurp(o.string()), slurp(e.string())};
}

Out reap(const fs::path& cwd, pid_t p) {
  int st = 0;
  waitpid(p, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st), slurp((cwd / ".out").string()),
          slurp((cwd / ".err").string())};
}

enum State { WELL, FINISHED, FOREIGN, INUSE, MISSING };

struct Scripted : ::testing::Test {
  tallix_test::TempFolder tmp;
  fs::path dir = tmp.path() / "WTLX";
  Survey s;
  std::vector<response> rs;
  int holder = -1;
  void SetUp() override {
    fs::create_directories(dir);
    bigsurvey(s.pr.get(), &rs, 40);
  }
  void TearDown() override {
    if (holder >= 0) ::close(holder);
  }
  std::string at(const char* f) { return (dir / f).string(); }
  void clear() {
    for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    if (holder >= 0) ::close(holder), holder = -1;
  }
  // BIG with 30 responses, in the state asked for; NEW.CSV of the other 10 beside the folder.
  void make(State st) {
    std::vector<response> first(rs.begin(), rs.begin() + 30);
    writesurvey(dir.string(), "BIG", s.pr.get(), first);
    readdata(at("BIG.DTA").c_str(), &s.pr->sv, s.df.get(), svt::throwing);
    char why[81];
    if (st == FINISHED) {
      response r = rs[35];
      r.id = 31;
      static datafile nd;
      nd = *s.df;
      ASSERT_TRUE(tally(s.pr.get(), &nd, &r, 1, why));
      static char b[MAXDTABYTES];
      long n = databytes(&s.pr->sv, &nd, b, sizeof b);
      ASSERT_TRUE(rspappend(at("BIG.RSP").c_str(), s.pr.get(), &r, 1, crc32(b, n), why));
    }
    if (st == FOREIGN) {
      tallyall(s.pr.get(), s.df.get(), {rs.begin(), rs.begin() + 20});
      ASSERT_TRUE(writedata(at("BIG.DTA").c_str(), &s.pr->sv, s.df.get(), why));
    }
    if (st == INUSE) {
      holder = ::open(at("BIG.PRO").c_str(), O_RDONLY);
      ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    }
    if (st == MISSING)
      for (const char* f : {"BIG.PRO", "BIG.DTA", "BIG.RSP"}) fs::remove(at(f));
    newcsv();
  }
  // NEW.CSV: rows of responses 31 to 40 as NAME.CSV holds them, made by the survey's own export.
  void newcsv() {
    fs::path side = tmp.path() / "side";
    fs::create_directories(side);
    writesurvey(side.string(), "NEW", s.pr.get(), {rs.begin() + 30, rs.end()});
    ASSERT_EQ(tallixrun(tmp.path(), side, {"report", "NEW"}).status, 0);
    fs::copy_file(side / "NEW.CSV", tmp.path() / "NEW.CSV", fs::copy_options::overwrite_existing);
    fs::remove_all(side);
  }
};

struct Case {
  const char* words;  // the subcommand and its words, NEW.CSV for the file
  State st;
  int status;
  const char* out;  // the first line on standard output ("" none)
  const char* err;  // the line on standard error ("" none), "tallix: " left off
};

const char kFinished[] =
    "BIG: the last change was broken off after BIG.RSP had it: BIG.DTA now holds it too";
const char kForeign[] =
    "BIG: BIG.DTA is not the data file that BIG.RSP was kept for: start TLXRESP to set BIG.RSP "
    "aside";
const char kInUse[] = "BIG is in use in another window";
const char kMissing[] = "BIG: there is no such survey (no BIG.PRO)";

const Case kCases[] = {
    {"check BIG", WELL, 0, "BIG: well: 30 responses, 30 of them kept one by one", ""},
    {"check BIG", FINISHED, 0,
     "BIG: the last change was broken off after BIG.RSP had it: BIG.DTA now holds it too; well: "
     "31 responses, 31 of them kept one by one",
     ""},
    {"check BIG", FOREIGN, 1, kForeign, kForeign},
    {"check BIG", INUSE, 1, kInUse, kInUse},
    {"check BIG", MISSING, 1, kMissing, kMissing},
    {"check", WELL, 0, "BIG: well: 30 responses, 30 of them kept one by one", ""},
    {"report BIG", WELL, 0, "BIG.RPT", ""},
    {"report BIG", FINISHED, 0, "BIG.RPT", kFinished},
    {"report BIG", FOREIGN, 1, "", kForeign},
    {"report BIG", INUSE, 1, "", kInUse},
    {"report BIG", MISSING, 1, "", kMissing},
    {"import BIG NEW.CSV", WELL, 0, "BIG: 10 responses added from NEW.CSV, numbered 31 to 40", ""},
    {"import BIG NEW.CSV", FINISHED, 0, "BIG: 10 responses added from NEW.CSV, numbered 32 to 41",
     kFinished},
    {"import BIG NEW.CSV", FOREIGN, 1, "", kForeign},
    {"import BIG NEW.CSV", INUSE, 1, "", kInUse},
    {"import BIG NEW.CSV", MISSING, 1, "", kMissing},
    {"report", WELL, 1, "", "report: tallix report NAME [--force]"},
    {"import BIG", WELL, 1, "", "import: tallix import NAME FILE.csv [--good-rows]"},
    {"check BIG --now", WELL, 1, "", "check: there is no option --now (tallix check [NAME])"},
};

std::vector<std::string> split(const std::string& w) {
  std::vector<std::string> v;
  size_t a = 0;
  for (size_t b; (b = w.find(' ', a)) != std::string::npos; a = b + 1)
    v.push_back(w.substr(a, b - a));
  v.push_back(w.substr(a));
  return v;
}

std::string firstline(const std::string& t) { return t.substr(0, t.find('\n')); }

}  // namespace

TEST_F(Scripted, TableOfCases) {
  for (const Case& c : kCases) {
    clear();
    make(c.st);
    auto before = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
    Out r = tallixrun(tmp.path(), dir, split(c.words));
    std::string what = std::string(c.words) + " / state " + std::to_string(c.st);
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
    std::string o = firstline(r.out);
    if (std::string(c.out) == "BIG.RPT") EXPECT_EQ(o, at("BIG.RPT")) << what;
    else EXPECT_EQ(o, c.out) << what;
    EXPECT_EQ(r.err, c.err[0] ? "tallix: " + std::string(c.err) + "\n" : "") << what;
    if (c.status) {  // nothing written
      if (c.st != FOREIGN || std::string(c.words).rfind("check", 0) != 0) {
        EXPECT_EQ(slurp(at("BIG.DTA")), before.first) << what;
        EXPECT_EQ(slurp(at("BIG.RSP")), before.second) << what;
      }
      EXPECT_FALSE(fs::exists(at("BIG.RPT"))) << what;
      EXPECT_FALSE(fs::exists(at("BIG.R01"))) << what;
    }
  }
}

// NAME.CSV of a survey whose responses all have records, imported into a copy made by
// "Duplicate Survey with New Name": the copy's data file is the original's byte for byte, and its
// NAME.CSV the original's but for the ids and `verified`.
TEST_F(Scripted, RoundTripThroughDuplicateSurvey) {
  writesurvey(dir.string(), "BIG", s.pr.get(), rs);
  ASSERT_EQ(tallixrun(tmp.path(), dir, {"report", "BIG"}).status, 0);
  std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\",2,0";
  auto made = tallix_test::run_program(tallix_test::dist_dir() / "TLXMAKE.EXE", dir,
                                       "big\rcopy\r\r ", {});
  ASSERT_EQ(made.status, 0);
  ASSERT_TRUE(fs::exists(at("COPY.PRO")));
  ASSERT_FALSE(fs::exists(at("COPY.DTA")));
  Out r = tallixrun(tmp.path(), dir, {"import", "copy", at("BIG.CSV")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "COPY: 40 responses added from " + at("BIG.CSV") + ", numbered 1 to 40\n");
  EXPECT_EQ(slurp(at("COPY.DTA")), slurp(at("BIG.DTA")));
  // NAME.RSP: its head, then one change: the group of 40 records.
  auto lines = csvrows(slurp(at("COPY.RSP")));
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0][0], "TALLIX RESPONSES");
  EXPECT_EQ(lines[1][0], "#40");
  for (size_t k = 2; k < lines.size(); ++k) EXPECT_EQ(lines[k][1], lines[1][1]) << k;
  ASSERT_EQ(tallixrun(tmp.path(), dir, {"report", "COPY"}).status, 0);
  auto a = csvrows(slurp(at("BIG.CSV"))), b = csvrows(slurp(at("COPY.CSV")));
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    ASSERT_EQ(a[k].size(), b[k].size());
    EXPECT_EQ(std::vector<std::string>(a[k].begin() + 2, a[k].end()),
              std::vector<std::string>(b[k].begin() + 2, b[k].end()))
        << "row " << k;
  }
  EXPECT_EQ(tallixrun(tmp.path(), dir, {"check", "COPY"}).out,
            "COPY: well: 40 responses, 40 of them kept one by one\n");
}

// A file with a row refused adds nothing and lists the row; with --good-rows the others go in;
// a header alone adds nothing and says so. Into a data file without a responses file, NAME.RSP
// starts with the data file's responses as its base.
TEST_F(Scripted, RefusedRowsAddNothingUnlessTheGoodRowsAreWanted) {
  make(WELL);
  std::string csv = slurp((tmp.path() / "NEW.CSV").string());
  // the fourth row of the file with Q1 7, a choice its question does not have
  auto rows = csvrows(csv);
  std::string row3;
  for (size_t k = 0; k < rows[3].size(); ++k) row3 += (k ? "," : "") + (k == 2 ? "7" : rows[3][k]);
  std::string text;
  for (size_t k = 0; k < rows.size(); ++k) {
    std::string line;
    for (size_t j = 0; j < rows[k].size(); ++j) line += (j ? "," : "") + rows[k][j];
    text += (k == 3 ? row3 : line) + "\r\n";
  }
  std::ofstream(tmp.path() / "BAD.CSV", std::ios::binary) << text;
  auto before = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  Out r = tallixrun(tmp.path(), dir, {"import", "BIG", "BAD.CSV"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tallix: line 4, column Q1: a choice from 1 to 4, not 7\n"
            "tallix: BIG: 1 of the 10 rows of BAD.CSV refused: nothing added (--good-rows adds the "
            "9 others)\n");
  EXPECT_EQ(slurp(at("BIG.DTA")), before.first);
  EXPECT_EQ(slurp(at("BIG.RSP")), before.second);
  r = tallixrun(tmp.path(), dir, {"import", "BIG", "BAD.CSV", "--good-rows"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "BIG: 9 responses added from BAD.CSV, numbered 31 to 39 (the refused rows left out)\n");
  EXPECT_EQ(firstline(tallixrun(tmp.path(), dir, {"check", "BIG"}).out),
            "BIG: well: 39 responses, 39 of them kept one by one");

  std::ofstream(tmp.path() / "HEAD.CSV", std::ios::binary) << csv.substr(0, csv.find('\n') + 1);
  before = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  r = tallixrun(tmp.path(), dir, {"import", "BIG", "HEAD.CSV"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "BIG: HEAD.CSV holds no rows: nothing added\n");
  EXPECT_EQ(slurp(at("BIG.DTA")), before.first);
  EXPECT_EQ(slurp(at("BIG.RSP")), before.second);

  // A data file of 30 responses without NAME.RSP.
  fs::remove(at("BIG.RSP"));
  tallyall(s.pr.get(), s.df.get(), {rs.begin(), rs.begin() + 30});
  char why[81];
  ASSERT_TRUE(writedata(at("BIG.DTA").c_str(), &s.pr->sv, s.df.get(), why));
  r = tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(at("BIG.RSP")).substr(0, 21), "TALLIX RESPONSES,3,30");
  EXPECT_EQ(firstline(tallixrun(tmp.path(), dir, {"check", "BIG"}).out),
            "BIG: well: 40 responses, 10 of them kept one by one");
  // A profile without data: the pair started as "Add Data 1st Time" starts it.
  fs::remove(at("BIG.RSP"));
  fs::remove(at("BIG.DTA"));
  r = tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(at("BIG.RSP")).substr(0, 20), "TALLIX RESPONSES,3,0");
  EXPECT_EQ(firstline(tallixrun(tmp.path(), dir, {"check", "BIG"}).out),
            "BIG: well: 10 responses, 10 of them kept one by one");
}

// The import killed at every step that changes a file (before it, after it, in the middle of a
// write) and at random moments: afterwards the survey holds all ten responses or none, or the
// next start (tallix check) finishes the change and says so; nothing else in the folder changes.
TEST_F(Scripted, ImportKilledAtEveryStepAndAtRandomMoments) {
  make(WELL);
  auto old = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  ASSERT_EQ(tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"}, 0, "before",
                      tmp.path() / ".count")
                .status,
            0);
  auto now = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  long steps = std::atol(slurp((tmp.path() / ".count").string()).c_str());
  ASSERT_GE(steps, 4);  // the group appended and flushed, the data file written, flushed, renamed
  auto reset = [&] {
    clear();
    std::ofstream(at("BIG.DTA"), std::ios::binary) << old.first;
    std::ofstream(at("BIG.RSP"), std::ios::binary) << old.second;
    char why[81];
    ASSERT_TRUE(writeprofile(at("BIG.PRO").c_str(), s.pr.get(), why));
  };
  // After an interruption: the two as they were, or as after the import, once the next start has
  // put them right; its line says what it did.
  int finished = 0, dropped = 0;
  auto settled = [&](const std::string& when) {
    Out c = tallixrun(tmp.path(), dir, {"check", "BIG"});
    ASSERT_EQ(c.status, 0) << when << ": " << c.err;
    auto d = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
    bool was = d == old, is = d == now;
    ASSERT_TRUE(was || is) << when << ": neither the survey before the import nor after it";
    finished += c.out.find("BIG.DTA now holds it too") != std::string::npos;
    dropped += c.out.find("the import of 10 responses") != std::string::npos;
    if (c.out.find("broken off") != std::string::npos) {
      EXPECT_TRUE(c.out.find("BIG.DTA now holds it too") != std::string::npos ||
                  c.out.find("the import of 10 responses") != std::string::npos)
          << when << ": " << c.out;
    }
    for (auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename();
      ASSERT_TRUE(n == "BIG.PRO" || n == "BIG.DTA" || n == "BIG.RSP") << when << ": " << n;
    }
  };
  int killed = 0;
  for (const char* mode : {"before", "after", "half"}) {
    for (long k = 1; k <= steps; ++k) {
      reset();
      std::string when = std::string(mode) + " step " + std::to_string(k);
      Out r = tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"}, k, mode);
      killed += r.status == -SIGKILL;
      settled(when);
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GE(killed, 3 * (steps - 1));
  // Both ways of putting an interrupted import right were met: the group finished into NAME.DTA,
  // and a group cut off in its append dropped whole.
  EXPECT_GT(finished, 0);
  EXPECT_GT(dropped, 0);
  // Killed by the clock.
  auto t0 = std::chrono::steady_clock::now();
  reset();
  tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"});
  long us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                  t0)
                .count();
  std::mt19937 rng(3);
  for (int k = 0; k < 25; ++k) {
    reset();
    pid_t p;
    tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"}, 0, "before", {}, &p);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (us + 1)));
    ::kill(p, SIGKILL);
    reap(tmp.path(), p);
    settled("kill " + std::to_string(k));
    if (HasFatalFailure()) return;
  }
}

// Each step of the import failing (a write, a flush, a rename refused): nothing is added, the
// one line says why, and the survey is as it was.
TEST_F(Scripted, ImportWithEachStepFailing) {
  make(WELL);
  auto old = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  ASSERT_EQ(tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"}, 0, "before",
                      tmp.path() / ".count")
                .status,
            0);
  long steps = std::atol(slurp((tmp.path() / ".count").string()).c_str());
  int refused = 0;
  for (long k = 1; k <= steps; ++k) {
    clear();
    std::ofstream(at("BIG.DTA"), std::ios::binary) << old.first;
    std::ofstream(at("BIG.RSP"), std::ios::binary) << old.second;
    char why[81];
    ASSERT_TRUE(writeprofile(at("BIG.PRO").c_str(), s.pr.get(), why));
    Out r = tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"}, k, "fail");
    if (r.status == 1) {
      ++refused;
      EXPECT_NE(r.err.find("nothing added"), std::string::npos) << k << ": " << r.err;
      EXPECT_EQ(slurp(at("BIG.DTA")), old.first) << k;
      EXPECT_EQ(slurp(at("BIG.RSP")), old.second) << k;
    } else {
      // a step whose failure the import survives (the folder's flush after a rename): done
      EXPECT_EQ(r.status, 0) << k << ": " << r.err;
    }
  }
  EXPECT_GE(refused, 2);
}

// Every host call from one on failing, as when a disk goes bad part-way through an import: a run
// that says nothing was added leaves the survey as it was, after the next start too; one that
// says NAME.RSP may hold the import leaves it to the next start, which makes it whole or takes it
// out; a run that succeeds leaves the import.
TEST_F(Scripted, ImportWithEveryCallFromOneOnFailing) {
  make(WELL);
  auto old = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  const fs::path calls = tmp.path() / ".calls";
  setenv("TALLIX_FAULT_COUNT", calls.c_str(), 1);
  Out r = tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"});
  unsetenv("TALLIX_FAULT_COUNT");
  ASSERT_EQ(r.status, 0) << r.err;
  auto now = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
  long total = 0;
  {
    std::ifstream in(calls);
    std::string kind;
    long n;
    while (in >> kind >> n) total += n;
  }
  ASSERT_GE(total, 6);
  int said_nothing = 0, said_kept = 0;
  for (long k = 1; k <= total; ++k) {
    clear();
    std::ofstream(at("BIG.DTA"), std::ios::binary) << old.first;
    std::ofstream(at("BIG.RSP"), std::ios::binary) << old.second;
    char why[81];
    ASSERT_TRUE(writeprofile(at("BIG.PRO").c_str(), s.pr.get(), why));
    const std::string fault = "step:" + std::to_string(k) + "+:fail";
    setenv("TALLIX_FAULT", fault.c_str(), 1);
    r = tallixrun(tmp.path(), dir, {"import", "BIG", "NEW.CSV"});
    unsetenv("TALLIX_FAULT");
    Out c = tallixrun(tmp.path(), dir, {"check", "BIG"});
    auto d = std::make_pair(slurp(at("BIG.DTA")), slurp(at("BIG.RSP")));
    if (r.status == 0) {
      EXPECT_TRUE(d == now) << k << ": said done, but the import is not there: " << c.out;
    } else if (r.err.find("hold") == std::string::npos) {
      // refused or failed before the import was in NAME.RSP, or taken back after
      ++said_nothing;
      EXPECT_TRUE(d == old) << k << ": said " << r.err << " but " << c.out;
    } else {
      EXPECT_TRUE(r.err.find("may hold the import") != std::string::npos ||
                  r.err.find("holds the import") != std::string::npos)
          << k << ": " << r.err;
      ++said_kept;
      EXPECT_TRUE(d == old || d == now) << k << ": " << c.out << c.err;
    }
  }
  EXPECT_GT(said_nothing, 0);
  EXPECT_GT(said_kept, 0);
}
