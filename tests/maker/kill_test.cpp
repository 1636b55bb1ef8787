// TLXMAKE.EXE killed (kill -9) at random moments while it writes a survey over an older one:
// NAME.PRO is always the old profile or the new one, whole; a work file the killed program left
// is cleared by the next start of the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "maker_test.h"
#include "program_run.h"
#include "screen_test.h"

namespace fs = std::filesystem;

namespace {

pid_t start(const fs::path& exe, const fs::path& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("TALLIX_CONSOLE", "headless", 1);
    ::setenv("TALLIX_KEYS", "keys", 1);
    ::setenv("TALLIX_SCREENS", "/dev/null", 1);
    ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int finish(pid_t pid) {
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

int workfiles(const fs::path& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().rfind("~TX", 0) == 0;
  return n;
}

}  // namespace

TEST(Kill, TheProfileIsOldOrNewNeverPartAndWorkFilesAreCleared) {
  fs::path exe = tallix_test::dist_dir() / "TLXMAKE.EXE";
  tallix_test::TempFolder dir;
  const std::string old = "1,1,Old\r\nA,1\r\nQ\r\nQ\r\n\r\nx\r\npair,0,0\r\n";
  std::string keys = "old\ryBig\r\r";
  std::string pro = "40,1,Big\r\n";
  for (int q = 1; q <= 40; ++q) {
    keys += "D\rQuestion " + std::to_string(q) + "\r\r\r40\r";
    pro += "D,40\r\nQuestion " + std::to_string(q) + "\r\nQuestion " + std::to_string(q) +
           "\r\n\r\n";
    for (int c = 1; c <= 40; ++c) {
      keys += "Choice " + std::to_string(c) + "\r";
      pro += "Choice " + std::to_string(c) + "\r\n";
    }
  }
  keys += "\ry ";
  pro += "pair,0,0\r\n";
  dir.write("keys", keys);

  // one whole run, for the time it takes
  dir.write("tallix.def", "\"current\",1,0");
  dir.write("OLD.PRO", old);
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(finish(start(exe, dir.path())), 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - t0);
  ASSERT_EQ(dir.read("OLD.PRO"), pro);

  std::mt19937 rnd(20261224);
  std::uniform_int_distribution<long> at(0, whole.count() * 5 / 4);
  int olds = 0, news = 0, left = 0;
  for (int i = 0; i < 60; ++i) {
    dir.write("OLD.PRO", old);
    pid_t pid = start(exe, dir.path());
    std::this_thread::sleep_for(std::chrono::microseconds(at(rnd)));
    ::kill(pid, SIGKILL);
    finish(pid);
    std::string now = dir.read("OLD.PRO");
    ASSERT_TRUE(now == old || now == pro) << "run " << i << ": " << now.size() << " bytes";
    (now == old ? olds : news)++;
    left += workfiles(dir.path());
    // the next start clears what a killed run left, and a work file no program holds
    dir.write("~TX09999.TMP", "left over");
    dir.write("tallix.def", "\"current\",32,0");
    dir.write("keys", "\x1b");
    finish(start(exe, dir.path()));
    EXPECT_EQ(workfiles(dir.path()), 0) << "run " << i;
    dir.write("tallix.def", "\"current\",1,0");
    dir.write("keys", keys);
  }
  std::cout << "old " << olds << ", new " << news << ", runs that left a work file " << left
            << "\n";
}
