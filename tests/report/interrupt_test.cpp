// "Send Rept. to Disk" as a process, interrupted: killed with SIGKILL at every step by which it
// changes a file (each write, flush, rename, unlink: before it, after it, in the middle of a
// write) and at random moments, run with a disk that fills up, and with a read-only file. Each of the five files is
// afterwards the one that was there or the new one, whole; the survey's files and the user's
// other files are untouched; and after the next start no work file is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "killshim.h"
#include "program_run.h"
#include "report_test.h"

using namespace rpt;
namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"DEMO.RPT", "DEMO.HTM", "DEMO.CSV", "DEMO.SAV", "DEMO.SPS"};

fs::path exe() { return tallix_test::dist_dir() / "TLXRESP.EXE"; }

// TLXRESP.EXE started in `dir` with tallix.def naming `code`, on the headless console with
// `keys`; the step killer loaded when killat > 0; written files limited to `fsize` bytes when
// above 0; with `fds`, its screens into the pipe fds[1]. Its process id.
pid_t launch(const fs::path& dir, int code, const std::string& keys, long killat, const char* mode,
             const fs::path& count, off_t fsize, int* fds) {
  std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\"," << code << ",0";
  std::ofstream(dir / ".keys", std::ios::binary) << keys;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TALLIX_CONSOLE", "headless", 1);
    setenv("TALLIX_KEYS", ".keys", 1);
    unsetenv("TALLIX_SCREENS");
    if (fds) {
      close(fds[0]);
      dup2(fds[1], 3);
      setenv("TALLIX_SCREENS", "/dev/fd/3", 1);
    }
    if (killat > 0 || !count.empty()) killshim::load(KILLSHIM, killat, mode, count);
    if (fsize > 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk
      rlimit rl = {static_cast<rlim_t>(fsize), static_cast<rlim_t>(fsize)};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    alarm(60);
    execl(exe().c_str(), exe().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The end of a started run: its screens read from the pipe when asked for; the exit status, or
// minus the signal that ended it.
int waitfor(pid_t pid, std::string* screens, int* fds) {
  if (screens) {
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) screens->append(buf, n);
    close(fds[0]);
  }
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1000;
  return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1000;
}

// A whole run; with `screens`, the screens it showed, through a pipe (which no file size limit
// touches).
int tlxresp(const fs::path& dir, int code, const std::string& keys, long killat = 0,
            const char* mode = "before", const fs::path& count = {}, off_t fsize = 0,
            std::string* screens = nullptr) {
  int fds[2] = {-1, -1};
  if (screens && pipe(fds) != 0) return -1000;
  return waitfor(launch(dir, code, keys, killat, mode, count, fsize, screens ? fds : nullptr),
                 screens, fds);
}

std::map<std::string, std::string> disk(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename();
    if (n == "tallix.def" || n == ".keys" || n == ".count" || n == ".screens") continue;
    m[n] = slurp(e.path().string());
  }
  return m;
}

bool workname(const std::string& n) { return n.rfind("~TX", 0) == 0; }

// DEMO with its first 10 returns kept in DEMO.RSP, the five files made of it ("old"), then all
// 19 returns ("new", the five files a whole run makes of them); and a file of the user's own.
struct Interrupted : ::testing::Test {
  tallix_test::TempFolder tmp;
  fs::path dir = tmp.path() / "run";
  std::map<std::string, std::string> old, now;  // the five files before and after
  std::map<std::string, std::string> start;     // the whole folder at the start of a run
  fs::file_time_type stamp;                     // the data file's time
  void SetUp() override {
    Survey s;
    loaddemo(&s);
    auto all = svt::demoreturns();
    fs::create_directories(dir);
    writesurvey(dir.string(), "DEMO", s.pr.get(), {all.begin(), all.begin() + 10});
    ASSERT_EQ(tlxresp(dir, 34, "\r "), 0);
    for (const char* f : kFiles) old[f] = slurp((dir / f).string());
    for (const char* f : {"DEMO.DTA", "DEMO.RSP"}) fs::remove(dir / f);
    writesurvey(dir.string(), "DEMO", s.pr.get(), all);
    std::ofstream(dir / "NOTES.TXT", std::ios::binary) << "my notes\r\n";
    start = disk(dir);
    // NAME.SAV carries the time of the data file: every run below starts from this one.
    stamp = fs::last_write_time(dir / "DEMO.DTA");
    ASSERT_EQ(tlxresp(dir, 34, "\r "), 0);
    for (const char* f : kFiles) {
      now[f] = slurp((dir / f).string());
      ASSERT_NE(now[f], old[f]) << f;
    }
    reset();
  }
  // Every file as it was or, for the four, whole and new; the leftovers of work files aside.
  ::testing::AssertionResult oldornew(const std::string& when) {
    auto d = disk(dir);
    for (auto& [name, bytes] : d) {
      if (workname(name)) continue;
      if (!start.count(name))
        return ::testing::AssertionFailure() << when << ": a new file " << name;
      if (bytes == start[name]) continue;
      if (now.count(name) && bytes == now[name]) continue;
      return ::testing::AssertionFailure() << when << ": " << name << " is neither old nor new";
    }
    for (auto& [name, bytes] : start)
      if (!d.count(name))
        return ::testing::AssertionFailure() << when << ": " << name << " is gone";
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult noworkfiles(const std::string& when) {
    for (auto& e : fs::directory_iterator(dir))
      if (workname(e.path().filename()))
        return ::testing::AssertionFailure() << when << ": " << e.path().filename() << " left";
    return ::testing::AssertionSuccess();
  }
  // The folder back as at the start.
  void reset() {
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    for (auto& [name, bytes] : start) std::ofstream(dir / name, std::ios::binary) << bytes;
    fs::last_write_time(dir / "DEMO.DTA", stamp);
  }
};

}  // namespace

TEST_F(Interrupted, KilledAtEveryStep) {
  // The steps of a whole run.
  ASSERT_EQ(tlxresp(dir, 34, "\r ", 0, "before", dir / ".count"), 0);
  long steps = std::atol(slurp((dir / ".count").string()).c_str());
  for (const char* f : kFiles) ASSERT_EQ(slurp((dir / f).string()), now[f]) << f;
  ASSERT_GT(steps, 12);  // at least a write, a flush and a rename a file
  int killed = 0;
  for (const char* mode : {"before", "after", "half"}) {
    for (long k = 1; k <= steps; ++k) {
      reset();
      std::string when = std::string(mode) + " step " + std::to_string(k);
      int st = tlxresp(dir, 34, "\r ", k, mode);
      killed += st == -SIGKILL;
      ASSERT_TRUE(oldornew(when));
      // The next start of the program sweeps the folder: no work file is left.
      ASSERT_EQ(tlxresp(dir, 31, "\r\x1b"), 0) << when;
      ASSERT_TRUE(noworkfiles(when));
      ASSERT_TRUE(oldornew(when + ", after the next start"));
    }
  }
  EXPECT_GE(killed, 3 * (steps - 2));
}

// Killed by the clock, at random moments of a run.
TEST_F(Interrupted, KilledAtRandomMoments) {
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(tlxresp(dir, 34, "\r "), 0);
  long us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                  t0)
                .count();
  std::mt19937 rng(5);
  for (int k = 0; k < 30; ++k) {
    reset();
    pid_t pid = launch(dir, 34, "\r ", 0, "before", {}, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % (us + 1)));
    ::kill(pid, SIGKILL);
    waitfor(pid, nullptr, nullptr);
    std::string when = "kill " + std::to_string(k);
    ASSERT_TRUE(oldornew(when));
    ASSERT_EQ(tlxresp(dir, 31, "\r\x1b"), 0) << when;
    ASSERT_TRUE(noworkfiles(when));
    ASSERT_TRUE(oldornew(when + ", after the next start"));
  }
}

TEST_F(Interrupted, AFullDisk) {
  // Room for the smaller files only: the report's text and page are too long.
  off_t limit = static_cast<off_t>(std::max(now["DEMO.CSV"].size(), now["DEMO.SPS"].size()) + 100);
  ASSERT_LT(static_cast<size_t>(limit), now["DEMO.RPT"].size());
  ASSERT_LT(static_cast<size_t>(limit), now["DEMO.HTM"].size());
  std::string sc;
  ASSERT_EQ(tlxresp(dir, 34, "\r ", 0, "before", {}, limit, &sc), 0);
  EXPECT_TRUE(oldornew("full disk"));
  EXPECT_TRUE(noworkfiles("full disk"));
  auto d = disk(dir);
  EXPECT_EQ(d["DEMO.RPT"], old["DEMO.RPT"]);
  EXPECT_EQ(d["DEMO.HTM"], old["DEMO.HTM"]);
  EXPECT_EQ(d["DEMO.CSV"], now["DEMO.CSV"]);
  EXPECT_EQ(d["DEMO.SPS"], now["DEMO.SPS"]);
  EXPECT_NE(sc.find("DEMO.RPT      not written: the disk is full"), std::string::npos) << sc;
  EXPECT_NE(sc.find("DEMO.HTM      not written: the disk is full"), std::string::npos);
}

TEST_F(Interrupted, AReadOnlyFile) {
  fs::permissions(dir / "DEMO.HTM", fs::perms::owner_write, fs::perm_options::remove);
  std::string sc;
  ASSERT_EQ(tlxresp(dir, 34, "\r ", 0, "before", {}, 0, &sc), 0);
  auto d = disk(dir);
  EXPECT_EQ(d["DEMO.HTM"], old["DEMO.HTM"]);
  for (const char* f : {"DEMO.RPT", "DEMO.CSV", "DEMO.SAV", "DEMO.SPS"})
    EXPECT_EQ(d[f], now[f]) << f;
  EXPECT_TRUE(noworkfiles("read-only"));
  EXPECT_NE(sc.find("DEMO.HTM      not written: the file is read-only"), std::string::npos);
}
