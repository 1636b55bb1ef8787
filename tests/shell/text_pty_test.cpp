// WTALLIX.EXE without a display on a pseudo-terminal of its own: what it sends is the shell's
// screen (caption and menu bar, in the alternate screen, the cursor hidden); when the terminal
// goes away (the master side closed, as a terminal window closed or an SSH link lost) the shell
// ends as a closed window does, with 0 and no hand-off file, and does not spin; with standard
// input not a terminal it says there is neither a display nor a terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bmpfile.h"
#include "screen_test.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The shell on a new pseudo-terminal of 80 x 25, in `folder`, without a display.
pid_t start_on_pty(const fs::path& folder, int& master) {
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::unsetenv("DISPLAY");
    ::unsetenv("TMUX");
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::string exe = (folder / "WTALLIX.EXE").string();
    ::execl(exe.c_str(), "WTALLIX.EXE", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Reads what the shell sends until each of `texts` has come, or a few seconds have passed.
std::string read_until(int master, const std::vector<std::string>& texts) {
  std::string got;
  auto all = [&] {
    for (const auto& t : texts)
      if (got.find(t) == std::string::npos) return false;
    return true;
  };
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!all() && Clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) == 1) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
  }
  return got;
}

class TextPty : public ::testing::Test {
 protected:
  void SetUp() override {
    pkg = tmp.path() / "pkg";
    fs::create_directories(pkg);
    for (const auto& e : fs::directory_iterator(shell_test::dist_dir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), pkg / e.path().filename());
  }
  tallix_test::TempFolder tmp;
  fs::path pkg;
};

TEST_F(TextPty, ShellShowsItsScreenAndEndsWhenTheTerminalGoes) {
  int master = -1;
  pid_t pid = start_on_pty(pkg, master);
  ASSERT_GT(pid, 0);
  std::string out = read_until(master, {"Tallix v 1.5 for Windows", "▀", "Tutorial"});
  EXPECT_NE(out.find("Tallix v 1.5 for Windows"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "the alternate screen";
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << "the cursor hidden";
  EXPECT_NE(out.find("▀"), std::string::npos) << "the picture in half blocks";
  ::close(master);  // the terminal goes
  int st = 0;
  bool ended = false;
  auto end = Clock::now() + std::chrono::seconds(10);
  while (!ended && Clock::now() < end) {
    ended = ::waitpid(pid, &st, WNOHANG) == pid;
    if (!ended) ::usleep(50000);
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &st, 0);
  }
  ASSERT_TRUE(ended) << "the shell goes on without its terminal";
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  EXPECT_FALSE(fs::exists(pkg / "tallix.def"));
}

TEST_F(TextPty, WithoutADisplayOrATerminalTheShellSaysSoAndEnds) {
  fs::path err = tmp.path() / "err";
  std::string cmd = "cd '" + pkg.string() +
                    "' && env -u DISPLAY ./WTALLIX.EXE </dev/null >/dev/null 2>'" + err.string() +
                    "'; echo $?";
  EXPECT_EQ(tallix_test::command_output(cmd), "1\n");
  std::ifstream f(err);
  std::stringstream s;
  s << f.rdbuf();
  EXPECT_NE(s.str().find("DISPLAY is not set"), std::string::npos) << s.str();
  EXPECT_NE(s.str().find("no terminal to show the menu in"), std::string::npos) << s.str();
}

}  // namespace
