// Saves and deletes killed with SIGKILL at every step that changes a file (each write, flush to
// the device, rename, link, unlink and cut: before it, after it, and in the middle of a write),
// and at random moments of a run of several saves. After the next start the two files always
// agree, the change is wholly in or wholly out, no work file is left, and the start says what it
// put right whenever it had to.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TLXRESP.h"
#include "killshim.h"
#include "program_run.h"
#include "respond_test.h"

using namespace rst;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path exe() { return tallix_test::dist_dir() / "TLXRESP.EXE"; }

// TLXRESP.EXE started in `dir` on the headless console with `keys`, the step killer loaded.
pid_t start(const fs::path& dir, const std::string& keys, long killat, const char* mode,
            const fs::path& count = {}, const fs::path& screens = {}, const std::string& fault = {},
            const fs::path& calls = {}) {
  std::ofstream(dir / ".keys", std::ios::binary) << keys;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TALLIX_CONSOLE", "headless", 1);
    setenv("TALLIX_KEYS", ".keys", 1);
    if (screens.empty()) unsetenv("TALLIX_SCREENS");
    else setenv("TALLIX_SCREENS", screens.c_str(), 1);
    killshim::load(KILLSHIM, killat, mode, count);
    // the DOS layer's fault hook, and the file that gets the number of its host calls
    if (fault.empty()) unsetenv("TALLIX_FAULT");
    else setenv("TALLIX_FAULT", fault.c_str(), 1);
    if (calls.empty()) unsetenv("TALLIX_FAULT_COUNT");
    else setenv("TALLIX_FAULT_COUNT", calls.c_str(), 1);
    alarm(60);
    execl(exe().c_str(), exe().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status, or -signal when killed.
int finish(pid_t pid) {
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1000;
  return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1000;
}

// The crc a responses file's last line names; whether that line is cut off.
std::string lastcrc(const std::string& rsp, bool* cut) {
  *cut = !rsp.empty() && rsp.back() != '\n';
  auto ls = lines(rsp);
  if (ls.empty()) return "";
  const std::string& l = ls.size() == 1 || *cut ? ls[ls.size() == 1 ? 0 : ls.size() - 2]
                                                : ls.back();
  if (&l == &ls[0]) return l.substr(l.rfind(',') + 1);
  std::string c = l.substr(l.find(',') + 1);
  return c.substr(0, c.find(','));
}

// A survey with two groups, a pair and every type.
Spec spec() {
  Spec sp;
  sp.demog = 2;
  sp.pa = 2;
  sp.pb = 6;
  sp.qs = {{'A', {"Town", "Country"}},         {'A', {"Good", "Fair", "Poor"}},
           {'B', {"Bus", "Train", "Bicycle"}}, {'C', {"Cost", "Time", "Comfort"}},
           {'D', {"Miles", "Hours"}},          {'A', {"Good", "Fair", "Poor"}}};
  return sp;
}
const std::vector<Resp>& base() {
  static const std::vector<Resp> b = {
      {{{1, 1}}, {{2, 1}}, {{1, 1}, {3, 1}}, {{2, 1}, {1, 2}}, {{1, 12}}, {{2, 1}}},
      {{{2, 1}}, {{1, 1}}, {}, {{3, 1}}, {{1, 3}, {2, 1}}, {{3, 1}}}};
  return b;
}
// Without a group: its save brings the block of no group, its deletion takes it away.
const Resp kNoGroup = {{}, {{3, 1}}, {{2, 1}}, {{1, 1}, {2, 2}, {3, 3}}, {{2, 7}}, {{3, 1}}};
const Resp kOther = {{{2, 1}}, {{2, 1}}, {{1, 1}, {2, 1}}, {}, {{1, 40}}, {{1, 1}}};
// kOther changed: to the other group, a rank given, a score moved to the other choice.
const Resp kChanged = {{{1, 1}}, {{3, 1}}, {{3, 1}}, {{2, 1}}, {{2, 5}}, {{2, 1}}};
// kOther typed a second time with two differences, and as they are settled (question 2 from the
// second typing, question 5 from the first).
const Resp kSecond = {{{2, 1}}, {{3, 1}}, {{1, 1}, {2, 1}}, {}, {{1, 41}}, {{1, 1}}};
const Resp kSettled = {{{2, 1}}, {{3, 1}}, {{1, 1}, {2, 1}}, {}, {{1, 40}}, {{1, 1}}};

struct Scenario {
  const char* name;
  bool rsp;          // the files start with T.RSP keeping kOther as response 1
  std::string keys;  // the change, from the program's start
  int code;
  long id;  // the response the change adds or deletes (0: one of the base)
  const Resp* resp;
  int sign;
  std::string upto = "";  // the keys up to the change and one more (else up to the last y)
};

std::vector<Scenario> scenarios() {
  Spec sp = spec();
  return {
      {"a save that brings the block of no group", true, "t\r\r" + keys(sp, kNoGroup) + "y\x1b", 22,
       2, &kNoGroup, 1},
      {"the first save, which starts the responses file", false,
       "t\r\r" + keys(sp, kNoGroup) + "y\x1b", 22, 1, &kNoGroup, 1},
      {"a deletion by number", true, "t\r1\ry\r", 23, 1, &kOther, -1},
      {"a response of the base typed in and deleted", false, "t\r0\r" + keys(sp, base()[1]) + "y\r",
       23, 0, &base()[1], -1},
      {"a change of a saved response", true,
       "t\rc1\ry" + rekeys(sp, kOther, kChanged) + "y\x1b\x1b", 22, 1, &kChanged, 1},
      {"a verification with a change (a group)", true,
       "t\rv1\r" + keys(sp, kSecond) + "y21\x1b \x1b", 22, 1, &kSettled, 1,
       "t\rv1\r" + keys(sp, kSecond) + "y21 "},
  };
}

// The folder as each run of a scenario starts it.
void lay(const fs::path& dir, const Scenario& sc) {
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  Spec sp = spec();
  std::ofstream(dir / "T.PRO", std::ios::binary) << protext(sp);
  std::ofstream(dir / "T.DTA", std::ios::binary) << datatext(sp, base());
  std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\"," << sc.code << ",0";
  if (sc.rsp) {
    ASSERT_EQ(run_main(22, "t\r\r" + keys(sp, kOther) + "y\x1b"), 0);
  }
  std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\"," << sc.code << ",0";
}

// After the kill: the next start, then the two files against each other and against what was
// there before the change and after it.
void judge(const fs::path& dir, const Scenario& sc, const std::string& what) {
  SCOPED_TRACE(what);
  Spec sp = spec();
  std::string rsp0;
  bool had = fs::exists(dir / "T.RSP");
  if (had) rsp0 = slurp(dir / "T.RSP");
  bool cut = false;
  std::string want = had ? lastcrc(rsp0, &cut) : "";
  if (had) {  // a group short of records at the end is cut too
    auto ls = lines(rsp0);
    for (std::size_t i = ls.size(); i-- > 1;)
      if (ls[i][0] == '#') {
        std::size_t n = std::stoul(ls[i].substr(1, ls[i].find(',') - 1));
        if (ls.size() - 1 - i < n || (ls.size() - 1 - i == n && rsp0.back() != '\n')) cut = true;
        break;
      }
  }
  bool repair = had && (cut || want != std::to_string(tallix_test::file_crc("T.DTA")));

  ASSERT_EQ(run_main(22, "t\r \x1b\x1b"), 0);
  if (repair && cut) {
    EXPECT_TRUE(shown("has been taken out of T.RSP."));
  }
  if (repair && !cut) {
    EXPECT_TRUE(shown("T.DTA now holds it too."));
  }
  if (!repair) {
    EXPECT_FALSE(shown("broken off"));
  }
  EXPECT_FALSE(shown("is not the data file"));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().substr(0, 3), "~TX") << e.path().filename();

  // the totals are those of the base and the live responses, no more, no less
  std::map<long, std::string> l;
  std::vector<Resp> all = base();
  if (fs::exists(dir / "T.RSP")) {
    std::string rsp = slurp(dir / "T.RSP");
    l = live(rsp);
    bool c2;
    EXPECT_FALSE(rsp.back() != '\n');
    EXPECT_EQ(lastcrc(rsp, &c2), std::to_string(tallix_test::file_crc("T.DTA")));
    // the base the head line gives, less the typed-in deletions
    auto ls = lines(rsp);
    int b = std::stoi(ls[0].substr(19, ls[0].rfind(',') - 19));
    for (const auto& x : ls)
      if (x.rfind("-0,", 0) == 0) --b;
    if (b < (int)all.size()) all.erase(all.begin() + 1);  // base()[1] typed in and gone
  }
  for (const auto& [id, t] : l) all.push_back(fromtext(sp, t));
  EXPECT_EQ(numbers(slurp(dir / "T.DTA")), counts(sp, all));

  // wholly in or wholly out
  std::map<long, std::string> out, in;
  if (sc.rsp) {
    out[1] = rsptext(sp, kOther);
  }
  in = out;
  if (sc.sign > 0) in[sc.id] = rsptext(sp, *sc.resp);
  else in.erase(sc.id);
  if (sc.id == 0) {
    EXPECT_TRUE(all.size() == base().size() || all.size() == base().size() - 1);
  } else {
    EXPECT_TRUE(l == out || l == in) << "neither before nor after the change";
  }
}

// The program as a process: started without tallix.def it says how it is started, writes
// nothing, and ends with status 0.
TEST(Program, WithoutTheHandOffFile) {
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  fs::path screens = dir.path() / ".screens";
  ASSERT_EQ(finish(start(dir.path(), " ", 0, "before", {}, screens)), 0);
  auto shots = console::headless::parse_dumps(slurp(screens));
  ASSERT_GE(shots.size(), 2u);
  EXPECT_TRUE(tallix_test::text_at(shots[0], 10, 10, "Please start the program from WINDOWS"));
  fs::remove(screens);
  fs::remove(dir.path() / ".keys");
  EXPECT_EQ(slurp(dir.path() / "DEMO.DTA"), shipped("DEMO.DTA"));
  int n = 0;
  for (auto it = fs::directory_iterator(dir.path()); it != fs::directory_iterator(); ++it) ++n;
  EXPECT_EQ(n, 2);
}

TEST(Interrupted, AtEveryStep) {
  ASSERT_TRUE(fs::exists(exe()));
  Folder dir;
  for (const Scenario& sc : scenarios()) {
    SCOPED_TRACE(sc.name);
    lay(dir.path(), sc);
    fs::path count = dir.path() / ".count";
    ASSERT_EQ(finish(start(dir.path(), sc.keys, 0, "before", count)), 0);
    long steps = std::stol(slurp(count));
    ASSERT_GT(steps, 3);
    for (long n = 1; n <= steps; ++n)
      for (const char* mode : {"before", "after", "half"}) {
        lay(dir.path(), sc);
        int st = finish(start(dir.path(), sc.keys, n, mode));
        ASSERT_EQ(st, -SIGKILL) << "step " << n << " " << mode;
        judge(dir.path(), sc,
              "killed " + std::string(mode) + " step " + std::to_string(n) + " of " +
                  std::to_string(steps));
        if (HasFatalFailure()) return;
      }
  }
}

// Every step of each change failing in turn (an input/output error, a full disk) instead of
// being done: the change is refused with its message and both files are exactly as they were,
// with no work file behind; or, for a step after the change was in place (the flush of the
// folder), the change is whole.
TEST(Failing, AtEveryStep) {
  Folder dir;
  for (const Scenario& sc : scenarios()) {
    SCOPED_TRACE(sc.name);
    // the files before and after the change, and its steps
    lay(dir.path(), sc);
    std::map<std::string, std::string> before, after;
    for (const auto& e : fs::directory_iterator(dir.path()))
      before[e.path().filename()] = slurp(e.path());
    fs::path count = dir.path() / ".count";
    ASSERT_EQ(finish(start(dir.path(), sc.keys, 0, "before", count)), 0);
    long steps = std::stol(slurp(count));
    fs::remove(count);
    for (const auto& e : fs::directory_iterator(dir.path()))
      after[e.path().filename()] = slurp(e.path());
    // the keys up to the Y that makes the change, and one more for the message
    std::string upto = sc.upto.empty() ? sc.keys.substr(0, sc.keys.rfind('y') + 1) + " " : sc.upto;
    int refused = 0;
    for (long n = 1; n <= steps; ++n)
      for (const char* mode : {"fail", "full"}) {
        SCOPED_TRACE(std::string(mode) + " at step " + std::to_string(n) + " of " +
                     std::to_string(steps));
        lay(dir.path(), sc);
        int st = finish(start(dir.path(), upto, n, mode));
        EXPECT_EQ(st, 99);  // still at a screen, waiting for a key
        std::map<std::string, std::string> now;
        for (const auto& e : fs::directory_iterator(dir.path()))
          if (e.path().filename() != ".keys") now[e.path().filename()] = slurp(e.path());
        before.erase(".keys");
        after.erase(".keys");
        EXPECT_TRUE(now == before || now == after) << "neither as before nor as after the change";
        refused += now == before;
        if (HasFailure()) return;
      }
    // the steps of writing the two files are most of them: each failure of those refuses
    EXPECT_GE(refused, steps);
  }
}

// The number of host calls of `kind` ("open", "read", ...) a run made, from its count file.
long callsof(const fs::path& counts, const std::string& kind) {
  std::istringstream in(slurp(counts));
  std::string k;
  long n;
  while (in >> k >> n)
    if (k == kind) return n;
  return -1;
}

// Whether a run's screens show one of `texts`.
bool anyshown(const fs::path& screens, std::initializer_list<const char*> texts) {
  for (const auto& sh : console::headless::parse_dumps(slurp(screens)))
    for (int r = 1; r <= 25; ++r) {
      std::string t = tallix_test::row_text(sh, r);
      for (const char* x : texts)
        if (t.find(x) != std::string::npos) return true;
    }
  return false;
}
// Whether they say that the change was made, or that nothing was changed.
bool successshown(const fs::path& screens) {
  return anyshown(screens, {"saved: T.DTA holds", "deleted: T.DTA holds", "changed: T.DTA holds",
                            "Response 1 verified"});
}
bool nothingshown(const fs::path& screens) { return anyshown(screens, {"Nothing was changed"}); }

// No response number given twice in T.RSP.
void eachidonce(const fs::path& dir) {
  if (!fs::exists(dir / "T.RSP")) return;
  std::map<std::string, int> seen;
  for (const std::string& l : lines(slurp(dir / "T.RSP")))
    if (l.rfind("+", 0) == 0) {
      EXPECT_EQ(++seen[l.substr(0, l.find(','))], 1) << l;
    }
}

// Every open and every read of the DOS layer failing in turn during each change (once, or from
// that call on, as a disk that stays bad), and every write from a call on (the write of the data
// file and the cut that takes the record back again both failing): after the next start the files
// are all as before the change or all as after it, a change said to be made is in them, no
// response number is given twice and no work file is left.
TEST(Failing, AtEveryReadAndOpen) {
  Folder dir;
  std::map<std::string, long> trials;
  for (const Scenario& sc : scenarios()) {
    SCOPED_TRACE(sc.name);
    lay(dir.path(), sc);
    fs::path counts = dir.path().parent_path() / (dir.path().filename().string() + ".calls");
    fs::path screens = dir.path().parent_path() / (dir.path().filename().string() + ".screens");
    ASSERT_EQ(finish(start(dir.path(), sc.keys, 0, "before", {}, screens, "", counts)), 0);
    ASSERT_TRUE(successshown(screens)) << "the change without a fault says it was made";
    // a save refused is tried again at once, with the response still on the screen
    std::string keys = sc.keys;
    if (sc.keys.rfind("t\r\r", 0) == 0) keys.insert(keys.rfind('y'), "y");
    for (const char* kind : {"open", "read", "write"})
      for (const char* onward : {"", "+"}) {
        if (std::string(kind) == "write" && !*onward) continue;  // the kill tests' own
        const long calls = callsof(counts, kind);
        ASSERT_GT(calls, 1) << kind << "\n" << slurp(counts);
        for (long n = 1; n <= calls; ++n) {
          const std::string fault = std::string(kind) + ":" + std::to_string(n) + onward + ":fail";
          lay(dir.path(), sc);
          fs::remove(screens);
          int st = finish(start(dir.path(), keys, 0, "before", {}, screens, fault));
          ASSERT_GE(st, 0) << fault << ": ended by a signal";
          bool said = successshown(screens), nothing = nothingshown(screens);
          // a file that could not be read is never taken for another survey's
          EXPECT_FALSE(anyshown(screens, {"is not the data file"})) << fault;
          for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(e.path().extension().string().starts_with(".R0"))
                << fault << ": set aside";
          ++trials[std::string(kind) + onward];
          // the next start puts right what the failure left
          judge(dir.path(), sc, fault);
          eachidonce(dir.path());
          // the live responses as before the change and as after it
          std::map<long, std::string> l, out, in;
          if (fs::exists(dir.path() / "T.RSP")) l = live(slurp(dir.path() / "T.RSP"));
          if (sc.rsp) out[1] = rsptext(spec(), kOther);
          in = out;
          if (sc.sign > 0) in[sc.id] = rsptext(spec(), *sc.resp);
          else in.erase(sc.id);
          if (said && sc.id != 0) {
            EXPECT_EQ(l, in) << fault << ": said to be made, and not in the files";
          }
          if (nothing && !said && sc.id != 0) {
            EXPECT_EQ(l, out) << fault << ": said to be nothing, and made after all";
          }
          if (HasFailure()) return;
        }
      }
    fs::remove(counts);
    fs::remove(screens);
  }
  for (const auto& [k, n] : trials) std::cout << "failing " << k << ": " << n << " trials\n";
}

// Five responses typed in one run, killed at random moments of it, many times over: the responses
// in the files are the first k of the five, each whole.
TEST(Interrupted, AtRandomMoments) {
  Folder dir;
  Spec sp;
  sp.demog = 9;
  Q groups{'A', {}};
  for (int g = 1; g <= 9; ++g) groups.choices.push_back("Group " + std::to_string(g));
  sp.qs.push_back(groups);
  for (int j = 0; j < 29; ++j) {
    Q q{"ABCD" [j % 4], {}};
    for (int c = 1; c <= 30; ++c) q.choices.push_back("Choice " + std::to_string(c));
    sp.qs.push_back(q);
  }
  std::mt19937 g(7);
  std::vector<Resp> five;
  for (int i = 0; i < 5; ++i) {
    Resp r(sp.qs.size());
    r[0][i % 3 == 2 ? 0 : i + 1] = 1;
    if (i % 3 == 2) r[0].clear();
    for (std::size_t j = 1; j < sp.qs.size(); ++j) {
      char t = sp.qs[j].type;
      for (int c = 1; c <= 3; ++c) r[j][c + i] = t == 'C' ? c : t == 'D' ? 5 * c : 1;
      if (t == 'A') r[j] = {{1 + i, 1}};
    }
    five.push_back(r);
  }
  std::string k = "big\r\r";
  for (const Resp& r : five) k += keys(sp, r) + "y";
  k += "\x1b";
  auto lay5 = [&] {
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    dir.write("BIG.PRO", protext(sp));
    dir.write("BIG.DTA", datatext(sp, {}));
    dir.def(22);
  };
  // how long a whole run takes here, now
  lay5();
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(finish(start(dir.path(), k, 0, "before")), 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - t0)
                   .count();
  ASSERT_EQ(live(dir.read("BIG.RSP")).size(), 5u);
  // until 60 runs have been killed before their end (whatever the load of the machine)
  int killed = 0;
  for (int round = 0; round < 600 && killed < 60; ++round) {
    lay5();
    long at = std::uniform_int_distribution<long>(0, whole)(g);
    pid_t pid = start(dir.path(), k, 0, "before");
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    ::kill(pid, SIGKILL);
    // a run that ended before its kill took less than `whole` (measured once, perhaps at a busy
    // moment): the next moments are drawn from the time it is known to take
    if (finish(pid) == -SIGKILL) ++killed;
    else whole = at;
    SCOPED_TRACE("killed after " + std::to_string(at) + " us of " + std::to_string(whole));
    ASSERT_EQ(run_main(22, "big\r \x1b\x1b"), 0);
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string().substr(0, 3), "~TX") << e.path().filename();
    std::map<long, std::string> l;
    if (dir.exists("BIG.RSP")) l = live(dir.read("BIG.RSP"));
    std::map<long, std::string> prefix;
    for (std::size_t i = 0; i < l.size() && i < five.size(); ++i)
      prefix[(long)i + 1] = rsptext(sp, five[i]);
    ASSERT_EQ(l, prefix);
    std::vector<Resp> in(five.begin(), five.begin() + (long)l.size());
    ASSERT_EQ(numbers(dir.read("BIG.DTA")), counts(sp, in));
  }
  EXPECT_EQ(killed, 60) << "too few runs were killed before their end";
}

// A change of response 1 and a verification of response 2 that also changes it (a group), in one
// run killed at random moments, many times over: after the next start the files hold neither,
// the first alone, or both, each whole, and the data file is the tally of what they hold.
TEST(Interrupted, AChangeAndAVerificationAtRandomMoments) {
  Folder dir;
  Spec sp = spec();
  std::mt19937 g(11);
  const Resp second = {{}, {{1, 1}}, {{2, 1}}, {{1, 1}, {2, 2}, {3, 3}}, {{2, 7}}, {{3, 1}}};
  const Resp settled = {{}, {{1, 1}}, {{2, 1}}, {{1, 1}, {2, 2}, {3, 3}}, {{2, 7}}, {{3, 1}}};
  // the keys: response 1 changed, then response 2 typed again with question 2 differing, which
  // the second typing settles
  std::string k = "t\rc1\ry" + rekeys(sp, kOther, kChanged) + "y\x1b" + "v2\r" + keys(sp, second) +
                  "y2\x1b \x1b";
  auto lay2 = [&] {
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    dir.write("T.PRO", protext(sp));
    dir.write("T.DTA", datatext(sp, base()));
    ASSERT_EQ(run_main(22, "t\r\r" + keys(sp, kOther) + "y" + keys(sp, kNoGroup) + "y\x1b"), 0);
    dir.def(22);
  };
  const std::map<long, std::string> none = {{1, rsptext(sp, kOther)}, {2, rsptext(sp, kNoGroup)}};
  const std::map<long, std::string> first = {{1, rsptext(sp, kChanged)},
                                             {2, rsptext(sp, kNoGroup)}};
  const std::map<long, std::string> both = {{1, rsptext(sp, kChanged)}, {2, rsptext(sp, settled)}};
  lay2();
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(finish(start(dir.path(), k, 0, "before")), 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - t0)
                   .count();
  ASSERT_EQ(live(dir.read("T.RSP")), both);
  ASSERT_EQ(verified(dir.read("T.RSP")), (std::map<long, int>{{2, 1}}));
  int killed = 0, seen[3] = {0, 0, 0};
  for (int round = 0; round < 600 && killed < 60; ++round) {
    lay2();
    long at = std::uniform_int_distribution<long>(0, whole)(g);
    pid_t pid = start(dir.path(), k, 0, "before");
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    ::kill(pid, SIGKILL);
    // a run that ended before its kill took less than `whole` (measured once, perhaps at a busy
    // moment): the next moments are drawn from the time it is known to take
    if (finish(pid) == -SIGKILL) ++killed;
    else whole = at;
    SCOPED_TRACE("killed after " + std::to_string(at) + " us of " + std::to_string(whole));
    ASSERT_EQ(run_main(22, "t\r \x1b\x1b"), 0);
    EXPECT_FALSE(shown("is not the data file"));
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string().substr(0, 3), "~TX") << e.path().filename();
    std::string rsp = dir.read("T.RSP");
    auto l = live(rsp);
    int state = l == none ? 0 : l == first ? 1 : l == both ? 2 : -1;
    ASSERT_GE(state, 0) << "the files hold part of a change";
    ++seen[state];
    std::map<long, int> v = verified(rsp);
    EXPECT_EQ(v.size(), state == 2 ? 1u : 0u);
    std::vector<Resp> all = base();
    for (const auto& [id, t] : l) all.push_back(fromtext(sp, t));
    ASSERT_EQ(numbers(dir.read("T.DTA")), counts(sp, all));
  }
  EXPECT_EQ(killed, 60) << "too few runs were killed before their end";
  std::printf("after the kills: %d with neither, %d with the change alone, %d with both\n", seen[0],
              seen[1], seen[2]);
}

}  // namespace
