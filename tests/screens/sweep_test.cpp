// The work files left in the folders a survey program writes: at its start the folder of the
// surveys and the package's folder are swept, the DOS layer's work names alone, and a work file
// that a running program is still writing stays (and is put in place by it afterwards).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "SCREENS.h"
#include "program_run.h"
#include "replace.h"
#include "screen_test.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) n.insert(e.path().filename().string());
  return n;
}

// Another program writing DATA\NEW.PRO under a work name: it holds its work file until told to
// put it in place.
struct Writer {
  pid_t pid = -1;
  int ready[2] = {-1, -1}, go[2] = {-1, -1};
  void start() {
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      dos::Stream* f = dos::fopenwork("DATA\\NEW.PRO", "w");
      bool ok = f && dos::fputs("written whole\n", f) >= 0 && dos::fflush(f) == 0;
      char c = ok ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(2);
      ::_exit(ok && dos::fputwork(f) == 0 ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
  }
  // Lets it finish: its exit status.
  int finish() {
    if (pid < 0) return -1;
    char c = 'g';
    bool told = ::write(go[1], &c, 1) == 1;
    ::close(go[1]);
    ::close(ready[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    pid = -1;
    return told && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  ~Writer() { finish(); }
};

// The current folder stands for the package's folder, DATA for the folder of the surveys: in
// each a leftover under a real work name (upper and lower case), and files of the user's whose
// names merely look like one.
struct Leftovers : ::testing::Test {
  tallix_test::TempFolder dir;
  Writer writer;
  const std::set<std::string> users = {"TEMPS.DTA",     "~TX1.TMP",     "~TX1234.TMP",
                                       "~TX123456.TMP", "~TX00001.DTA", "TX00001.TMP"};
  void SetUp() override {
    fs::create_directory(dir.path() / "DATA");
    for (const char* folder : {"", "DATA/"}) {
      dir.write(std::string(folder) + "~TX00001.TMP", "left by a program that was killed");
      dir.write(std::string(folder) + "~tx54321.tmp", "another");
      for (const auto& n : users) dir.write(folder + n, "the user's");
    }
    writer.start();
  }
  void run(const char* exe, int code, const char* keys);
  // Only the writer's work file is left of the work names; the user's files are as they were.
  void check(const std::string& when) {
    std::set<std::string> data = names_in(dir.path() / "DATA"), top = names_in(dir.path());
    int held = 0;
    for (const auto& n : data) held += dos::isworknm(n.c_str());
    EXPECT_EQ(held, 1) << when << ": the running writer's work file";
    for (const auto& n : users) {
      EXPECT_EQ(dir.read("DATA/" + n), "the user's") << when << ": " << n;
      EXPECT_EQ(dir.read(n), "the user's") << when << ": " << n;
    }
    for (const char* n : {"~TX00001.TMP", "~tx54321.tmp"}) {
      EXPECT_FALSE(data.count(n)) << when << ": DATA\\" << n;
      EXPECT_FALSE(top.count(n)) << when << ": " << n;
    }
    ASSERT_EQ(writer.finish(), 0) << when;
    EXPECT_EQ(dir.read("DATA/NEW.PRO"), "written whole\r\n") << when;
    for (const auto& n : names_in(dir.path() / "DATA"))
      EXPECT_FALSE(dos::isworknm(n.c_str())) << when << ": " << n;
  }
};

TEST_F(Leftovers, SweptInTheSurveysFolderAndThePackagesFolder) {
  sweepwork("DATA\\");
  check("sweepwork");
}

// Each survey program at its start: TLXMAKE before its command, TLXRESP as it takes the survey
// chosen from the list. `keys` bring it to that point and out again.
void Leftovers::run(const char* exe, int code, const char* keys) {
  const fs::path dist = tallix_test::dist_dir();
  for (const char* f : {"DEMO.PRO", "DEMO.DTA"}) fs::copy_file(dist / f, dir.path() / "DATA" / f);
  dir.write("tallix.def", "\"DATA\\\"," + std::to_string(code) + ",0");
  tallix_test::Ran r = tallix_test::run_program(dist / exe, dir.path(), keys, {});
  EXPECT_EQ(r.status, 0) << exe;
  EXPECT_FALSE(r.screens.empty()) << exe;
  check(exe);
}

TEST_F(Leftovers, SweptByTlxmakeAtItsStart) { run("TLXMAKE.EXE", 32, "\x1b"); }

TEST_F(Leftovers, SweptByTlxrespAsItTakesTheSurvey) { run("TLXRESP.EXE", 31, "\r\x1b\x1b"); }

}  // namespace
