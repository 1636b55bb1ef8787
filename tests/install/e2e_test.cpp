// The distribution installed from end to end in a real terminal: build/dist/INSTALL.EXE in an
// 80 x 25 tmux window, Enter at every question, drive C: a temporary folder; then the installed
// programs are started from the folder they were installed into.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "run.h"
#include "screen_test.h"

namespace install_test {
namespace {

using tallix_test::command_output;

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

class Tmux {
 public:
  explicit Tmux(const fs::path& dir) : sock_((dir / "tmux.sock").string()) {}
  ~Tmux() { std::system((base() + " kill-server >/dev/null 2>&1").c_str()); }

  bool start(const std::string& command) {
    std::string cmd = base() + " new-session -d -x 80 -y 25 -s install " + quoted(command);
    return std::system(cmd.c_str()) == 0;
  }
  std::string screen() {
    return command_output(base() + " capture-pane -p -t install 2>/dev/null");
  }
  // Waits up to 20 seconds for `text` to appear on the screen.
  bool wait_for(const std::string& text) {
    for (int k = 0; k < 400; ++k) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void key(const std::string& name) {
    std::system((base() + " send-keys -t install " + name).c_str());
  }

 private:
  std::string base() const { return "tmux -f /dev/null -S " + quoted(sock_); }
  std::string sock_;
};

// A program started in the background in `dir`, its output dropped, ended with the test.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& dir,
        const std::map<std::string, std::string>& env) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (running()) ::kill(pid_, SIGTERM);
    if (pid_ > 0 && !reaped_) ::waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool running() {
    if (pid_ <= 0 || reaped_) return false;
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
    reaped_ = true;
    return false;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Waits up to ten seconds for `done`.
template <typename F>
bool eventually(F done) {
  for (int k = 0; k < 200; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool wait_file(const fs::path& p) {
  for (int k = 0; k < 400; ++k) {
    if (fs::exists(p) && fs::file_size(p) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(EndToEnd, InstallWithEnterEverywhereThenRunTheInstalledPrograms) {
  TempDir tmp;
  fs::path c = tmp.path / "c";
  fs::create_directory(c);
  fs::path status = tmp.path / "status";
  fs::path installer = dist_dir() / "INSTALL.EXE";
  ASSERT_TRUE(fs::exists(installer)) << installer;

  Tmux tmux(tmp.path);
  // The window's shell stays after the program so that its last screen can still be read.
  std::string command = "cd " + quoted(tmp.path.string()) +
                        " && TALLIX_DRIVE_C=" + quoted(c.string()) + " " +
                        quoted(installer.string()) + "; echo $? > " + quoted(status.string()) +
                        "; sleep 60";
  ASSERT_TRUE(tmux.start(command));

  const char* steps[] = {
      "Change source location or ENTER if ok",
      "Change letter or ENTER to accept",
      "Change Path or ENTER to accept",
      "Is this correct? (Y/N)",
      "The TALLIX files are now installed",
      "Do you wish to read the icon instructions now? (Y/N)",
  };
  for (const char* text : steps) {
    ASSERT_TRUE(tmux.wait_for(text)) << "waiting for \"" << text << "\", the screen is:\n"
                                     << tmux.screen();
    if (std::string(text) == "The TALLIX files are now installed") {
      EXPECT_NE(tmux.screen().find("C:\\WTLX"), std::string::npos) << tmux.screen();
    }
    tmux.key("Enter");
  }
  ASSERT_TRUE(wait_file(status)) << tmux.screen();
  EXPECT_EQ(slurp(status), "0\n");

  fs::path wtlx = c / "WTLX";
  ASSERT_EQ(listing(wtlx).size(), 12u);
  for (const char* name : names) {
    EXPECT_EQ(slurp(wtlx / name), slurp(dist_dir() / name)) << name;
    EXPECT_EQ(fs::last_write_time(wtlx / name), fs::last_write_time(dist_dir() / name)) << name;
    EXPECT_EQ(fs::status(wtlx / name).permissions() | fs::perms::owner_write,
              fs::status(dist_dir() / name).permissions() | fs::perms::owner_write)
        << name;
  }

  // The installed help pages show the page of the topic that the hand-off file names.
  spit(wtlx / "tallix.def", "\"\",42,0");
  Ran info = run_program(wtlx / "TLXINFO.EXE", wtlx, "x", {});
  EXPECT_EQ(info.status, 0);
  ASSERT_FALSE(info.screens.empty());
  EXPECT_TEXT(info.screens[0], 8, 4,
              "The responses to a survey can be analyzed by demographic groups:", -1);

  // The installed combiner adds the installed sample survey's data to a copy of itself: every
  // count doubles, and the profile is copied beside the result.
  fs::copy_file(wtlx / "DEMO.DTA", wtlx / "DEMO2.DTA");
  spit(wtlx / "tallix.def", "\"current\",3,0");
  Ran add = run_program(wtlx / "TLXADD.EXE", wtlx, "demo\rdemo\rdemo2\ry ", {});
  EXPECT_EQ(add.status, 0);
  EXPECT_EQ(slurp(wtlx / "combined.pro"), slurp(wtlx / "DEMO.PRO"));
  std::string demo = slurp(wtlx / "DEMO.DTA"), combined = slurp(wtlx / "COMBINED.DTA");
  ASSERT_FALSE(combined.empty()) << "no COMBINED.DTA";
  std::string doubled;  // DEMO.DTA with every count doubled, the question count of the header kept
  std::size_t field = 0, at = 0;
  while (at < demo.size()) {
    std::size_t end = demo.find_first_not_of("0123456789", at);
    if (end == at) {
      if (demo[at] == '\n') field = 0;
      if (demo[at] == ',') ++field;
      doubled += demo[at++];
      continue;
    }
    long n = std::stol(demo.substr(at, end - at));
    bool header_q = demo.find('\n') > at && field == 1;
    doubled += std::to_string(header_q ? n : 2 * n);
    at = end;
  }
  EXPECT_EQ(combined, doubled);

  // The shell loads its run-time library from the folder it was installed into; with no
  // desktop to show its window on, it says so and ends.
  std::string needed = command_output("readelf -d " + quoted((wtlx / "WTALLIX.EXE").string()));
  if (needed.find("BC450RTL.DLL") != std::string::npos) {
    std::string ldd = command_output("ldd " + quoted((wtlx / "WTALLIX.EXE").string()));
    EXPECT_NE(ldd.find("BC450RTL.DLL => " + (wtlx / "BC450RTL.DLL").string()), std::string::npos)
        << ldd;
  }
  Ran shell = run_program(wtlx / "WTALLIX.EXE", wtlx, "",
                          {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_NE(shell.status, -1) << "killed or crashed";
  EXPECT_NE(shell.status, 127) << "could not be loaded";

  // On a desktop (an X server of its own here) the installed shell opens its window and stays.
  for (const char* p : {"Xvfb", "xdotool"})
    ASSERT_FALSE(command_output(std::string("command -v ") + p).empty())
        << p << " is needed (Debian packages xvfb, xdotool)";
  std::string display;
  for (int i = 0; i < 50 && display.empty(); ++i) {
    int n = 150 + (static_cast<int>(::getpid()) + i) % 50;
    if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
        !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
      display = ":" + std::to_string(n);
  }
  ASSERT_FALSE(display.empty()) << "no free display number";
  // -noreset: a server that resets when its last client leaves would refuse the shell that
  // connects in that moment.
  Child xvfb({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
             tmp.path, {});
  ASSERT_TRUE(eventually([&] { return fs::exists("/tmp/.X11-unix/X" + display.substr(1)); }))
      << "Xvfb did not come up on " << display;
  Child window({(wtlx / "WTALLIX.EXE").string()}, wtlx, {{"DISPLAY", display}});
  std::string found;
  EXPECT_TRUE(eventually([&] {
    found = command_output("DISPLAY=" + display +
                           " xdotool search --name '^Tallix v 1.5 for Windows$'");
    return !found.empty();
  })) << "the installed shell showed no window";
  EXPECT_TRUE(window.running()) << "the installed shell ended";
}

}  // namespace
}  // namespace install_test
