// WTALLIX.EXE as it is shipped: without a display it ends at once with a message on standard
// error naming what is missing; and it loads BC450RTL.DLL from its own folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bmpfile.h"
#include "screen_test.h"

// Starts the shipped program as a real child process and judges it by its exit status and its
// standard error. The helper run builds a changed copy of this process's environment, sends the
// child's error output to a file, waits a limited time and returns all three findings in a Result.
// One test varies DISPLAY; the other runs the program with and without the library beside it,
// using the missing display as a known stopping point.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// A program that could not be started leaves ended false and status -1; one stopped for running
// too long has ended false and status 137, which is 128 + 9 for SIGKILL.
struct Result {
  bool ended;
  int status;
  std::string err;
};

// Runs a program with the environment changed as given ("NAME" drops it, "NAME=value" sets
// it); a program that has not ended after some seconds is stopped and counts as not ended.
Result run(const std::string& prog, const std::vector<std::string>& change,
           const fs::path& errfile) {
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    std::string e = *p, name = e.substr(0, e.find('='));
    bool drop = false;
    for (const auto& c : change) drop = drop || c.substr(0, c.find('=')) == name;
    if (!drop) env.push_back(e);
  }
  // Only entries with an equals sign go back in, so "DISPLAY" leaves the variable out while
  // "DISPLAY=" passes it on set but empty.
  for (const auto& c : change)
    if (c.find('=') != std::string::npos) env.push_back(c);
  std::vector<char*> envp;
  // These pointers lead into the strings of env, so env must stay unchanged until the program has
  // been spawned.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // O_TRUNC empties the file at each start, so runs that share it do not see earlier messages.
  posix_spawn_file_actions_addopen(&fa, 2, errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>(prog.c_str()), nullptr};
  pid_t pid;
  Result r{false, -1, ""};
  int spawned = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return r;
  int st = 0;
  // 100 tries with 100 ms between them give the program about ten seconds.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, &st, WNOHANG) == pid) {
      r.ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!r.ended) {
    kill(pid, SIGKILL);
    // This wait blocks until the killed child is collected, which also fills st for the status
    // below.
    waitpid(pid, &st, 0);
  }
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  std::ifstream f(errfile);
  std::stringstream s;
  s << f.rdbuf();
  r.err = s.str();
  return r;
}

std::string dist() { return shell_test::dist_dir(); }

TEST(NoDisplay, EndsAtOnceWithAMessageNamingWhatIsMissing) {
  tallix_test::TempFolder tmp;
  struct Case {
    std::vector<std::string> env;
    std::string says;
  } cases[] = {
      {{"DISPLAY"}, "DISPLAY is not set"},
      {{"DISPLAY="}, "DISPLAY is not set"},
      {{"DISPLAY=:4711"}, "cannot open the X display \":4711\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Result r = run(dist() + "/WTALLIX.EXE", c.env, tmp.path() / "err");
    EXPECT_TRUE(r.ended) << "still running";
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("WTALLIX.EXE: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(tmp.exists("tallix.def"));
  }
}

TEST(RunTimeLibrary, IsLoadedFromTheShellsOwnFolder) {
  tallix_test::TempFolder tmp;
  fs::create_directories(tmp.path() / "alone");
  fs::create_directories(tmp.path() / "pkg");
  fs::copy_file(dist() + "/WTALLIX.EXE", tmp.path() / "alone" / "WTALLIX.EXE");
  fs::copy_file(dist() + "/WTALLIX.EXE", tmp.path() / "pkg" / "WTALLIX.EXE");
  fs::copy_file(dist() + "/BC450RTL.DLL", tmp.path() / "pkg" / "BC450RTL.DLL");

  Result alone = run((tmp.path() / "alone" / "WTALLIX.EXE").string(), {"DISPLAY"},
                     tmp.path() / "err");
  // Without the library the start fails before the program's own code, so the exact status is left
  // open and only the library's name is looked for.
  EXPECT_NE(alone.status, 0);
  EXPECT_NE(alone.err.find("BC450RTL.DLL"), std::string::npos) << alone.err;

  Result pkg = run((tmp.path() / "pkg" / "WTALLIX.EXE").string(), {"DISPLAY"}, tmp.path() / "err");
  // Status 1 with the DISPLAY message shows that the program got past loading the library and
  // reached its own check.
  EXPECT_EQ(pkg.status, 1);
  EXPECT_NE(pkg.err.find("DISPLAY is not set"), std::string::npos) << pkg.err;
}

}  // namespace
