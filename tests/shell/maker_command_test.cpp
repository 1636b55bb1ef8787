// The profile maker's menu commands run the real TLXMAKE.EXE: "&Make New Survey" (11),
// "&Duplicate Survey with New Name" (12) and "P&rint a Survey Form" (42) write their codes, and
// the program the shell starts for them, run as the shell's terminal would run it, carries out
// that command on the survey files of the package folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core.h"
#include "headless.h"
#include "program_run.h"
#include "screen_test.h"
#include "shell_run.h"
#include "winexec.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// Runs argv in `dir` and waits for it; its exit status, -1 when it did not exit.
int runwait(const std::vector<std::string>& argv, const fs::path& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> a;
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    ::execvp(a[0], a.data());
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

struct Case {
  int id;
  int code;
  std::string keys;   // typed into TLXMAKE
  const char* made;   // the file it makes
  const char* first;  // on its first screen, at (3, 3)
};

TEST(MakerCommands, RunThisTlxmake) {
  const Case cases[] = {
      {11, 1, "new\rA new survey\r\rA\rQ\r\r\r2\ra\rb\r\ry ", "NEW.PRO",
       "Make New Survey: the name of the new survey (the names taken are listed)"},
      {12, 2, "demo\rcopy\r\r ", "COPY.PRO",
       "Duplicate Survey with New Name: choose the survey to copy"},
      {42, 32, "demo\r ", "DEMO.FRM", "Print a Survey Form: choose the survey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.id));
    tallix_test::TempFolder tmp;  // the package folder
    fs::copy_file(tallix_test::dist_dir() / "TLXMAKE.EXE", tmp.path() / "TLXMAKE.EXE");
    fs::copy_file(tallix_test::dist_dir() / "DEMO.PRO", tmp.path() / "DEMO.PRO");
    std::ofstream(tmp.path() / "keys", std::ios::binary) << c.keys;

    EXPECT_EQ(run_shell({},
                        {
                            [&] { PostMessage(win::headless::main_window(), WM_COMMAND, c.id, 0); },
                            [] { close_by_system_menu(); },
                        }),
              0);
    EXPECT_EQ(tmp.read("tallix.def"), "\"\"," + std::to_string(c.code) + ",0");
    ASSERT_EQ(win::headless::started().size(), 1u);
    std::string cmdline = win::headless::started()[0].cmdline;
    EXPECT_EQ(cmdline, "Dosprmpt.pif /C TLXMAKE.EXE");

    // what the shell starts for that command line, with a terminal that is the headless console
    win::Env env = win::environment();
    env["TALLIX_TERMINAL"] = "env TALLIX_CONSOLE=headless TALLIX_KEYS=" +
                             (tmp.path() / "keys").string() +
                             " TALLIX_SCREENS=" + (tmp.path() / "screens").string() +
                             " TALLIX_PRINT=false";  // no printer: the form goes to DEMO.FRM
    win::Launch l = win::plan_winexec(cmdline, env, tmp.path().string());
    ASSERT_FALSE(l.argv.empty());
    EXPECT_EQ(l.argv.back(), "./TLXMAKE.EXE");  // started in the package folder, by its name there
    EXPECT_EQ(runwait(l.argv, tmp.path()), 0);
    EXPECT_TRUE(tmp.exists(c.made));
    std::ifstream sf(tmp.path() / "screens");
    std::string text((std::istreambuf_iterator<char>(sf)), {});
    auto screens = console::headless::parse_dumps(text);
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(tallix_test::text_at(screens[0], 3, 3, c.first));
  }
}

}  // namespace
