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
#include <fstream>
#include <iostream>

#include "edit_test.h"
#include "hostfile.h"
#include "replace.h"
#include "screen_test.h"

using namespace edt;
namespace fs = std::filesystem;

namespace {

// edtcheck in a child whose DOS layer does `fault`.
int checkinchild(const std::string& pro, const std::string& fault) {
  return inchild(fault, [&] {
    edtcheck(pro.c_str(), throwing);
    return true;
  });
}

std::string folderof(const fs::path& dir) { return dir.string() + "/"; }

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
      {"a question added, with its responses file", Rsp::all,
       addq(3, edm::Question{'C', "New", "New summary", "", {"x", "y", "z"}})},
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
  EXPECT_EQ(editinchild(propath(ref.path()), ed, ""), 0);
  Case m = c;
  apply(m, ed);
  EXPECT_TRUE(ondisk(ref.path(), m));
  return snapshot(ref.path());
}

}  // namespace

TEST(Journal, KilledAtEveryWriteTheNextStartFinishesTheEdit) {
  // every host call of the DOS layer ("step": opens, reads and closes too), and every write,
  // flush, rename and removal counted on its own
  const char* kinds[] = {"step", "write", "sync", "rename", "remove"};
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    Case c = basecase(s.rsp);
    std::vector<std::string> after = afterof(c, s.ed);
    int finished = 0, untouched = 0;
    for (const char* kind : kinds)
      for (int at = 1;; ++at) {
        std::string fault = std::string(kind) + ":" + std::to_string(at) + ":kill";
        SCOPED_TRACE(fault);
        tallix_test::TempFolder dir;
        writecase(dir.path(), c);
        std::vector<std::string> before = snapshot(dir.path());
        std::vector<std::string> files = names(dir.path());
        int st = editinchild(propath(dir.path()), s.ed, fault);
        if (st == 0) break;  // no such call left to die at
        ASSERT_EQ(st, -SIGKILL);
        edtstate e = edtcheck(propath(dir.path()).c_str(), throwing);
        std::vector<std::string> now = snapshot(dir.path());
        if (now == before) {
          ++untouched;
          EXPECT_EQ(e, EDT_NONE);  // killed before its journal was in place
          // without a journal, the work files are the program's start's to sweep
          dos::sweep(folderof(dir.path()).c_str());
        } else {
          ASSERT_EQ(now, after) << "the files are neither as they were nor as the edit makes them";
          ++finished;
          EXPECT_EQ(e, EDT_FINISHED);
        }
        // the check that finishes a journal leaves no work file of the killed run
        EXPECT_EQ(names(dir.path()), files) << "a journal or work file is left";
        EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_NONE);
      }
    EXPECT_GE(untouched, 2);
    EXPECT_GE(finished, 4);
  }
}

TEST(Journal, AFailingDiskLeavesTheOldFilesOrTheNextStartFinishes) {
  const char* faults[] = {"write", "sync", "rename"};
  const char* actions[] = {"fail", "full"};
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    Case c = basecase(s.rsp);
    std::vector<std::string> after = afterof(c, s.ed);
    for (const char* kind : faults)
      for (const char* action : actions)
        for (int at = 1;; ++at) {
          std::string fault = std::string(kind) + ":" + std::to_string(at) + ":" + action;
          SCOPED_TRACE(fault);
          tallix_test::TempFolder dir;
          writecase(dir.path(), c);
          std::vector<std::string> before = snapshot(dir.path());
          int st = editinchild(propath(dir.path()), s.ed, fault);
          if (st == 0) {
            EXPECT_EQ(snapshot(dir.path()), after);
            break;
          }
          ASSERT_EQ(st, 1);
          std::vector<std::string> now = snapshot(dir.path());
          if (now[3] == "<missing>") {
            EXPECT_EQ(now, before) << "a failed edit without its journal changed a file";
          } else {
            // stopped part-way: the next start finishes it
            EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_FINISHED);
            EXPECT_EQ(snapshot(dir.path()), after);
          }
        }
  }
}

// The edit in a child whose DOS layer does `fault`: 0 made, 1 refused or failed, 2 a defect named
// (a file that could not be read); the host calls of `count` it made into `*calls`.
int faultedit(const std::string& pro, const profedit& ed, const std::string& fault,
              dos::hostfile::Step count = dos::hostfile::Step::open, long* calls = nullptr) {
  tallix_test::TempFolder out;
  fs::path file = out.path() / "calls";
  int st = inchild(fault, [&] {
    editinfo info;
    char why[81];
    bool ok = false;
    try {
      ok = editprepare(pro.c_str(), &ed, &info, why, throwing) && editcommit(why);
    } catch (const Defect&) {
      _exit(2);
    }
    std::ofstream(file) << dos::hostfile::calls(count);
    return ok;
  });
  if (calls) *calls = std::stol(slurp(file));
  return st;
}

TEST(Journal, AFailingReadOrOpenLeavesTheOldFilesOrTheNextStartFinishes) {
  struct {
    const char* kind;
    dos::hostfile::Step step;
  } kinds[] = {{"open", dos::hostfile::Step::open}, {"read", dos::hostfile::Step::read}};
  long trials = 0, made = 0, refused = 0, finished = 0;
  for (const Scenario& s : scenarios()) {
    SCOPED_TRACE(s.name);
    Case c = basecase(s.rsp);
    std::vector<std::string> after = afterof(c, s.ed);
    for (const auto& k : kinds)
      for (const char* onward : {"", "+"}) {
        long calls = 0;
        {
          tallix_test::TempFolder dir;
          writecase(dir.path(), c);
          ASSERT_EQ(faultedit(propath(dir.path()), s.ed, "", k.step, &calls), 0);
        }
        ASSERT_GT(calls, 2) << k.kind;
        for (long at = 1; at <= calls; ++at) {
          std::string fault = std::string(k.kind) + ":" + std::to_string(at) + onward + ":fail";
          SCOPED_TRACE(fault);
          tallix_test::TempFolder dir;
          writecase(dir.path(), c);
          std::vector<std::string> before = snapshot(dir.path());
          std::vector<std::string> files = names(dir.path());
          int st = faultedit(propath(dir.path()), s.ed, fault);
          ++trials;
          std::vector<std::string> now = snapshot(dir.path());
          if (st == 0) {  // said to be made: all after
            ++made;
            ASSERT_EQ(now, after) << "the edit said it was made";
          } else if (now[3] == "<missing>") {
            ++refused;
            ASSERT_EQ(now, before) << "a failed edit without its journal changed a file";
          }
          ASSERT_TRUE(st == 0 || st == 1 || st == 2) << st;
          // the next start: the journal finished, or nothing to do
          edtstate e = edtcheck(propath(dir.path()).c_str(), throwing);
          if (e == EDT_NONE) dos::sweep(folderof(dir.path()).c_str());
          if (e == EDT_FINISHED) ++finished;
          now = snapshot(dir.path());
          ASSERT_TRUE(now == before || now == after)
              << "the files are neither as they were nor as the edit makes them";
          EXPECT_EQ(names(dir.path()), files) << "a journal or work file is left";
        }
      }
  }
  std::cout << "failing reads and opens of the edits: " << trials << " trials, " << made
            << " made, " << refused << " refused with nothing changed, " << finished
            << " finished at the next start\n";
  EXPECT_GT(refused, 0);
  EXPECT_GT(finished, 0);
}

TEST(Journal, TheCheckItselfKilledIsTakenUpAgain) {
  Scenario s = scenarios()[5];
  Case c = basecase(s.rsp);
  std::vector<std::string> after = afterof(c, s.ed);
  // rename 1 puts the journal in place; 2 to 4 replace the data file, responses file and profile
  for (int at = 2; at <= 4; ++at)
    for (int again = 1;; ++again) {
      SCOPED_TRACE("the edit killed at rename " + std::to_string(at) + ", its check at write " +
                   std::to_string(again));
      tallix_test::TempFolder dir;
      writecase(dir.path(), c);
      ASSERT_EQ(editinchild(propath(dir.path()), s.ed, "rename:" + std::to_string(at) + ":kill"),
                -SIGKILL);
      int st = checkinchild(propath(dir.path()), "write:" + std::to_string(again) + ":kill");
      edtstate e = edtcheck(propath(dir.path()).c_str(), throwing);
      EXPECT_EQ(snapshot(dir.path()), after);
      if (st == 0) {
        EXPECT_EQ(e, EDT_NONE);  // the check was done
        break;
      }
      EXPECT_EQ(e, EDT_FINISHED);
    }
}

TEST(Journal, AnEditThatCannotBeFinishedIsUndoneWhenNothingWasReplaced) {
  Scenario s = scenarios()[0];
  Case c = basecase(s.rsp);
  tallix_test::TempFolder dir;
  writecase(dir.path(), c);
  std::vector<std::string> before = snapshot(dir.path());
  // killed as the data file is renamed: the journal is there, nothing replaced
  ASSERT_EQ(editinchild(propath(dir.path()), s.ed, "rename:2:kill"), -SIGKILL);
  ASSERT_NE(slurp(dir.path() / "S.EDT"), "<missing>");
  ASSERT_EQ(snapshot(dir.path()).at(1), before.at(1));
  // the data file cannot be written now: the edit is taken back
  fs::permissions(dir.path() / "S.DTA",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_UNDONE);
  std::vector<std::string> now = snapshot(dir.path());
  before[3] = "<missing>";  // the journal gone, every file as it was
  EXPECT_EQ(now, before);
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
  long span = (long)std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::steady_clock::now() - t0)
                  .count();
  int before_n = 0, after_n = 0;
  for (int it = 0; it < 40; ++it) {
    tallix_test::TempFolder dir;
    writecase(dir.path(), c);
    std::vector<std::string> before = snapshot(dir.path());
    long wait = edm::rnd(g, 0, (int)std::max(1000L, span));
    std::string pro = propath(dir.path());
    pid_t pid = fork();
    if (pid == 0) {
      editinfo info;
      char why[81];
      bool ok = editprepare(pro.c_str(), &ed, &info, why, throwing) && editcommit(why);
      _exit(ok ? 0 : 1);
    }
    struct timespec ts = {wait / 1000000, (wait % 1000000) * 1000};
    nanosleep(&ts, nullptr);
    kill(pid, SIGKILL);
    int st;
    waitpid(pid, &st, 0);
    if (edtcheck(pro.c_str(), throwing) == EDT_NONE) dos::sweep(folderof(dir.path()).c_str());
    std::vector<std::string> now = snapshot(dir.path());
    if (now == after) ++after_n;
    else if (now == before) ++before_n;
    else
      ADD_FAILURE() << "killed after " << wait
                    << " us: the files are neither as they were nor as the edit makes them";
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"S.DTA", "S.PRO", "S.RSP"}));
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
      {"cut off after its head", "TALLIX EDIT,1\r\n"},
      {"a file of another kind",
       "TALLIX EDIT,1\r\nedit,16,2,0,0,0\r\n-\r\n\r\n\r\n\r\nfile,TXT,1\r\nprofile,0\r\nend\r\n"},
      {"without its end", "TALLIX EDIT,1\r\nedit,16,2,0,0,0\r\n-\r\n\r\n\r\n\r\nprofile,0\r\n"},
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

TEST(Journal, NoJournalNoChange) {
  Case c = basecase(Rsp::all);
  tallix_test::TempFolder dir;
  writecase(dir.path(), c);
  std::vector<std::string> before = snapshot(dir.path());
  EXPECT_EQ(edtcheck(propath(dir.path()).c_str(), throwing), EDT_NONE);
  EXPECT_EQ(snapshot(dir.path()), before);
}
