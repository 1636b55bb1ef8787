// The journal of an edit interrupted: killed before each of its write steps, its work files lost,
// its check at the next start interrupted too, and killed with SIGKILL at random moments. After
// the check the three files are all as they were or all as the edit makes them, with no journal
// and none of its work files left.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "edit_test.h"
#include "screen_test.h"

using namespace edt;
namespace fs = std::filesystem;

namespace {

int killat = 0;  // the step a child dies before
void dieat(int step) {
  if (step == killat) _exit(77);
}

// The edit made in a child process that dies before step `at` (0: never); its exit status: 77
// when it died, 0 when the edit was made, 1 when it was refused or failed.
int editinchild(const std::string& pro, const profedit& ed, int at) {
  pid_t pid = fork();
  if (pid == 0) {
    killat = at;
    edtstep = at ? dieat : nullptr;
    long touch;
    bool hasdta;
    char why[81];
    bool ok = editprepare(pro.c_str(), &ed, &touch, &hasdta, why, throwing) && editcommit(why);
    _exit(ok ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// edtcheck in a child that dies before its step `at`.
int checkinchild(const std::string& pro, int at) {
  pid_t pid = fork();
  if (pid == 0) {
    killat = at;
    edtstep = dieat;
    edtcheck(pro.c_str(), throwing);
    _exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The work files the journal names.
std::vector<std::string> worksof(const fs::path& dir) {
  std::vector<std::string> out;
  std::string edt = slurp(dir / "S.EDT");
  size_t at = 0;
  while ((at = edt.find("\nfile,", at)) != std::string::npos) {
    size_t a = edt.find(',', at + 6) + 1, b = edt.find(',', a);
    out.push_back(edt.substr(a, b - a));
    at = b;
  }
  return out;
}

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

struct Scenario {
  const char* name;
  Rsp rsp;
  profedit ed;
};

// A survey every scenario can edit: groups, an A, B, C and D question, the pair.
Case basecase(Rsp rsp) {
  std::mt19937 g(77);
  Case c;
  do c = randcase(g, Rsp::all, 7, 40);
  while (c.sv.demog < 3 || c.sv.q() < 5 || c.truth.size() < 10);
  c.sv.qs[1].type = 'B';
  c.sv.qs[2].type = 'C';
  c.sv.qs[3].type = 'D';
  c.sv.qs[4].type = 'A';
  c.sv.pair[0] = 1;
  c.sv.pair[1] = 5;
  // the answers again, for the types given
  std::vector<edm::Response> rs;
  for (size_t i = 0; i < c.truth.size(); ++i) rs.push_back(edm::randresponse(g, c.sv));
  Case d;
  d.sv = c.sv;
  d.rsp = rsp;
  d.base = rsp == Rsp::none ? (int)rs.size() : 0;
  long id = 0;
  for (edm::Response& r : rs) {
    if (rsp != Rsp::none) {
      r.id = ++id;
      d.recs.push_back({1, r});
    }
    d.truth.push_back(r);
  }
  if (rsp == Rsp::nodata) d.truth.clear(), d.recs.clear();
  return d;
}

std::vector<Scenario> scenarios() {
  return {
      {"a question added, with its responses file", Rsp::all, addq(3, edm::Question{'C', "New", "New summary", "", {"x", "y", "z"}})},
      {"a question deleted, without responses file", Rsp::none, delq(4)},
      {"a question of the pair deleted, with its responses file", Rsp::all, delq(5)},
      {"a choice added to a ranked question", Rsp::all, addch(3, "Added")},
      {"a group added", Rsp::none, addch(1, "New group")},
      {"a B choice removed, counted anew from the responses", Rsp::all, delch(2, 1)},
      {"a group removed, the pair dropped", Rsp::all, delch(1, 2, true)},
      {"an A choice removed, without data file", Rsp::nodata, delch(5, 1)},
  };
}

// The files as the uninterrupted edit leaves them.
std::vector<std::string> afterof(const Case& c, const profedit& ed) {
  tallix_test::TempFolder ref;
  writecase(ref.path(), c);
  EXPECT_EQ(editinchild(propath(ref.path()), ed, 0), 0);
  Case m = c;
  apply(m, ed);
  EXPECT_TRUE(ondisk(ref.path(), m));
  return snapshot(ref.path());
}

}  // namespace

TEST(Journal, KilledBeforeEachWriteStepTheNextStartFinishesOrUndoesIt) {
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    Case c = basecase(s.rsp);
    std::vector<std::string> after = afterof(c, s.ed);
    int finished = 0, undone = 0;
    for (int at = 1;; ++at) {
      SCOPED_TRACE("killed before step " + std::to_string(at));
      tallix_test::TempFolder dir;
      writecase(dir.path(), c);
      std::vector<std::string> before = snapshot(dir.path());
      std::vector<std::string> files = names(dir.path());
      int st = editinchild(propath(dir.path()), s.ed, at);
      if (st == 0) break;  // no step left to die before
      ASSERT_EQ(st, 77);
      edtstate e = edtcheck(propath(dir.path()).c_str(), throwing);
      std::vector<std::string> now = snapshot(dir.path());
      if (now == after) {
        ++finished;
        EXPECT_EQ(e, EDT_FINISHED);
      } else {
        ASSERT_EQ(now, before) << "the files are neither as they were nor as the edit makes them";
        ++undone;
        EXPECT_EQ(e, at == 1 ? EDT_NONE : EDT_UNDONE);
      }
      EXPECT_EQ(names(dir.path()), files) << "a journal or work file is left";
      EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_NONE);
    }
    EXPECT_GE(undone, 4);   // before the journal, and while the work files are written
    EXPECT_GE(finished, 2); // while they are renamed into place
  }
}

TEST(Journal, WorkFilesLostAfterTheJournalAreWorkedOutAgain) {
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    Case c = basecase(s.rsp);
    std::vector<std::string> after = afterof(c, s.ed);
    for (int at = 6; at <= 8; ++at) {
      SCOPED_TRACE("killed before step " + std::to_string(at));
      tallix_test::TempFolder dir;
      writecase(dir.path(), c);
      int st = editinchild(propath(dir.path()), s.ed, at);
      if (st == 0) break;  // fewer files, fewer renames
      ASSERT_EQ(st, 77);
      ASSERT_TRUE(fs::exists(dir.path() / "S.EDT"));
      for (const std::string& w : worksof(dir.path())) fs::remove(dir.path() / w);
      EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_FINISHED);
      EXPECT_EQ(snapshot(dir.path()), after);
      for (const std::string& n : names(dir.path())) EXPECT_NE(n.rfind("~TX", 0), 0u) << n << " is left";
    }
  }
}

TEST(Journal, TheCheckItselfInterruptedIsTakenUpAgain) {
  Scenario s = scenarios()[5];
  Case c = basecase(s.rsp);
  std::vector<std::string> after = afterof(c, s.ed);
  for (int at = 6; at <= 9; ++at)
    for (int again = 1; again <= 4; ++again) {
      SCOPED_TRACE("edit killed before step " + std::to_string(at) + ", its check before step " +
                   std::to_string(again));
      tallix_test::TempFolder dir;
      writecase(dir.path(), c);
      ASSERT_EQ(editinchild(propath(dir.path()), s.ed, at), 77);
      checkinchild(propath(dir.path()), again);
      edtstate e = edtcheck(propath(dir.path()).c_str(), throwing);
      EXPECT_TRUE(e == EDT_FINISHED || e == EDT_NONE);
      EXPECT_EQ(snapshot(dir.path()), after);
    }
}

TEST(Journal, KilledAtRandomMomentsTheFilesAreAllBeforeOrAllAfter) {
  // a survey large enough for the edit to take a while: its NAME.RSP rewritten whole
  std::mt19937 g(2024);
  Case c;
  c.rsp = Rsp::all;
  c.sv = edm::randsurvey(g, 1, 6);
  while (c.sv.q() < 80) c.sv.qs.push_back(edm::randquestion(g, 12));
  c.sv.qs[1].type = 'B';
  for (long i = 1; i <= 600; ++i) {
    edm::Response r = edm::randresponse(g, c.sv);
    r.id = i;
    c.recs.push_back({1, r});
    c.truth.push_back(r);
  }
  profedit ed = delch(2, 1);
  auto t0 = std::chrono::steady_clock::now();
  std::vector<std::string> after = afterof(c, ed);
  long span = (long)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  int before_n = 0, after_n = 0;
  for (int it = 0; it < 40; ++it) {
    tallix_test::TempFolder dir;
    writecase(dir.path(), c);
    std::vector<std::string> before = snapshot(dir.path());
    long wait = edm::rnd(g, 0, (int)std::max(1000L, span));
    std::string pro = propath(dir.path());
    pid_t pid = fork();
    if (pid == 0) {
      long touch;
      bool hasdta;
      char why[81];
      bool ok = editprepare(pro.c_str(), &ed, &touch, &hasdta, why, throwing) && editcommit(why);
      _exit(ok ? 0 : 1);
    }
    struct timespec ts = {wait / 1000000, (wait % 1000000) * 1000};
    nanosleep(&ts, nullptr);
    kill(pid, SIGKILL);
    int st;
    waitpid(pid, &st, 0);
    edtcheck(pro.c_str(), throwing);
    std::vector<std::string> now = snapshot(dir.path());
    if (now == after) ++after_n;
    else if (now == before) ++before_n;
    else ADD_FAILURE() << "killed after " << wait << " us: the files are neither as they were nor as the edit makes them";
    // what the one-step writer leaves when killed inside it is its own left-over: only its work name
    for (const std::string& n : names(dir.path()))
      if (n != "S.PRO" && n != "S.DTA" && n != "S.RSP") {
        EXPECT_TRUE(n.rfind("~TX", 0) == 0 && n.size() == 11 && n.substr(7) == ".TMP") << n;
      }
  }
  // the outcome of each kill is whatever it is; the check above is what counts
  EXPECT_EQ(before_n + after_n, 40);
}

TEST(Journal, AJournalOutsideItsFormatIsAFaultOfItsFile) {
  Case c = basecase(Rsp::all);
  struct {
    const char* name;
    std::string edt;
  } rules[] = {
      {"not a journal", "hello\r\n"},
      {"cut off after its head", "TALLIX EDIT,1,ready\r\n"},
      {"another state", "TALLIX EDIT,1,half\r\nedit,16,2,0,0,0\r\n-\r\n\r\n\r\n\r\nprofile,0\r\nend\r\n"},
      {"without its end", "TALLIX EDIT,1,ready\r\nedit,16,2,0,0,0\r\n-\r\n\r\n\r\n\r\nprofile,0\r\n"},
  };
  for (auto& r : rules) {
    SCOPED_TRACE(r.name);
    tallix_test::TempFolder dir;
    writecase(dir.path(), c);
    spill(dir.path() / "S.EDT", r.edt);
    std::vector<std::string> before = snapshot(dir.path());
    try {
      edtcheck(propath(dir.path()).c_str(), throwing);
      ADD_FAILURE() << "no defect";
    } catch (const Defect& d) {
      EXPECT_EQ(d.file, (dir.path() / "S.EDT").string());
      EXPECT_EQ(d.what, "is not a whole edit journal");
    }
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

TEST(Journal, AFileChangedBehindTheJournalIsNotWrittenOver) {
  Scenario s = scenarios()[0];
  Case c = basecase(s.rsp);
  tallix_test::TempFolder dir;
  writecase(dir.path(), c);
  ASSERT_EQ(editinchild(propath(dir.path()), s.ed, 6), 77);
  spill(dir.path() / "S.DTA", "changed\r\n");
  std::vector<std::string> before = snapshot(dir.path());
  EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_UNDONE);
  // nothing had been replaced: the edit is taken back and the changed file kept as it is
  std::vector<std::string> now = snapshot(dir.path());
  EXPECT_EQ(now[1], "changed\r\n");
  EXPECT_EQ(now[0], before[0]);
  EXPECT_EQ(now[3], "<missing>");
}

TEST(Journal, NoJournalNoChange) {
  Case c = basecase(Rsp::all);
  tallix_test::TempFolder dir;
  writecase(dir.path(), c);
  std::vector<std::string> before = snapshot(dir.path());
  EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_NONE);
  EXPECT_EQ(snapshot(dir.path()), before);
}
