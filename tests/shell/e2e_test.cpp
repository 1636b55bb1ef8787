// The shell in a real window on an X server of its own (Xvfb): the title picture at its place,
// then a white client area, with a pop-up menu held open over the tenth tick; "&Help/Tutorial"
// and "&Overview of Program" chosen by keyboard; tallix.def and the terminal started for
// TLXINFO.EXE, with no child of the shell left behind; "&Save and Exit" ending with 0; closing
// from the window manager ending with 0 and no file; a part of the picture covered and
// uncovered, and the window minimized and restored (under a window manager), before the tenth
// tick coming back white; two shells placed apart by the window manager; the shell started
// from another folder working in its own; the default terminal, xterm, 80 x 25 in a font that
// fills the screen, in the colours of the DOS screen and with its box lines whole.
// Needs Xvfb, xdotool, xwd, xterm and openbox (Debian packages xvfb, xdotool, x11-apps, xterm,
// openbox).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bmpfile.h"
#include "screen_test.h"
#include "xserver.h"

extern char** environ;
namespace fs = std::filesystem;
using namespace shell_test;
using namespace std::chrono_literals;

namespace {

constexpr int kLftmarg = 116;  // for the 1024 pixels wide screen of the server below

std::string on_path(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

// Starts a program with the environment changed: "NAME=value" sets NAME, "NAME" drops it.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env_change,
            const char* cwd = nullptr, const char* out = "/dev/null") {
  auto name = [](const std::string& e) { return e.substr(0, e.find('=')); };
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    bool changed = false;
    for (const auto& c : env_change) changed = changed || name(c) == name(*p);
    if (!changed) env.push_back(*p);
  }
  for (const auto& c : env_change)
    if (c.find('=') != std::string::npos) env.push_back(c);
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(s.data());
  e.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (cwd && ::chdir(cwd) != 0) ::_exit(126);
    std::FILE* f = std::freopen(out, "w", stdout);
    (void)f;
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  }
  return pid;
}

// Runs a command to its end and gives its standard output.
std::string output(const std::vector<std::string>& argv, const std::vector<std::string>& env_add,
                   const fs::path& file) {
  pid_t pid = spawn(argv, env_add, nullptr, file.c_str());
  int st;
  ::waitpid(pid, &st, 0);
  std::ifstream f(file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return ok();
}

// A screenshot in the X window dump format: 32 bits per pixel, masks read from the header.
struct Shot {
  int w = 0, h = 0, bpl = 0, bpp = 0;
  bool msb = false;
  std::uint32_t rmask = 0, gmask = 0, bmask = 0;
  std::vector<std::uint8_t> data;
  std::size_t at = 0;
  bool ok() const {
    return w > 0 && bpp == 32 && data.size() >= at + static_cast<std::size_t>(bpl) * h;
  }
  std::uint32_t rgb(int x, int y) const {
    const std::uint8_t* p = &data[at + static_cast<std::size_t>(y) * bpl + x * 4];
    std::uint32_t v = msb ? (p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3])
                          : (p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]);
    auto chan = [v](std::uint32_t m) {
      int s = 0;
      while (m && !(m & 1)) m >>= 1, ++s;
      return (v >> s) & 0xFF;
    };
    return chan(rmask) << 16 | chan(gmask) << 8 | chan(bmask);
  }
};

Shot parse_xwd(const std::string& s) {
  Shot r;
  auto be = [&](std::size_t i) -> std::uint32_t {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data()) + i * 4;
    return p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  if (s.size() < 100) return r;
  std::uint32_t header = be(0), ncolors = be(19);
  r.w = static_cast<int>(be(4));
  r.h = static_cast<int>(be(5));
  r.msb = be(7) != 0;
  r.bpp = static_cast<int>(be(11));
  r.bpl = static_cast<int>(be(12));
  r.rmask = be(14);
  r.gmask = be(15);
  r.bmask = be(16);
  r.data.assign(s.begin(), s.end());
  r.at = header + ncolors * 12;
  return r;
}

// The processes whose parent is `pid`, zombies included.
std::vector<std::string> children_of(pid_t pid) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream f(e.path() / "stat");
    std::string stat;
    if (!f || !std::getline(f, stat)) continue;
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == pid)
      out.push_back(stat.substr(0, close + 1) + " " + state);
  }
  return out;
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "xwd"})
      ASSERT_FALSE(on_path(p).empty())
          << p << " is needed (Debian packages xvfb, xdotool, x11-apps)";
    dist = dist_dir();
    ASSERT_TRUE(fs::exists(fs::path(dist) / "WTALLIX.EXE")) << "build WTALLIX.EXE first";
    ASSERT_TRUE(fs::exists(fs::path(dist) / "TLXINFO.EXE"))
        << "build TLXINFO.EXE first: the help command starts it";
    picture = read_bmp4(file_bytes(title_picture_path()));
    ASSERT_TRUE(picture.ok);

    // An X server on a display of its own.
    ASSERT_TRUE(x.start()) << "Xvfb did not come up";
    display = x.display();

    // The package folder: a copy of the distribution folder, and a terminal that only records.
    pkg = tmp.path() / "pkg";
    fs::create_directories(pkg);
    for (const auto& e : fs::directory_iterator(dist))
      if (e.is_regular_file()) fs::copy_file(e.path(), pkg / e.path().filename());
    recorder = tmp.path() / "terminal.sh";
    std::ofstream(recorder) << "#!/bin/sh\n{ pwd; echo \"$@\"; } > '"
                            << (tmp.path() / "terminal.tmp").string() << "'\nmv '"
                            << (tmp.path() / "terminal.tmp").string() << "' '"
                            << (tmp.path() / "terminal.out").string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
  }

  void TearDown() override {
    if (shell > 0 && ::waitpid(shell, nullptr, WNOHANG) == 0) {
      ::kill(shell, SIGKILL);
      ::waitpid(shell, nullptr, 0);
    }
    for (pid_t p : others)
      if (::waitpid(p, nullptr, WNOHANG) == 0) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
      }
  }

  // Starts the shell (in the package folder unless told otherwise, with the recording terminal
  // unless told otherwise) and finds its window and the window's place.
  void start_shell(std::vector<std::string> env = {}, const fs::path& cwd = {}) {
    if (env.empty()) env.push_back("TALLIX_TERMINAL=" + recorder.string());
    env.push_back("DISPLAY=" + display);
    started = std::chrono::steady_clock::now();
    shell = spawn({(pkg / "WTALLIX.EXE").string()}, env, cwd.empty() ? pkg.c_str() : cwd.c_str());
    ASSERT_TRUE(eventually(
        [&] {
          std::string out = xdotool({"search", "--onlyvisible", "--name",
                                     "^Tallix v 1.5 for Windows$"});
          wid = out.substr(0, out.find('\n'));
          return !wid.empty() && xtest::window_origin(display, std::stoul(wid), wx, wy);
        },
        10s))
        << "no window with the shell's caption";
  }

  // Finds the top of the client area (below the menu bar) by the title picture standing at
  // (lftmarg, 15) of it; -1 when the picture is not there.
  int find_picture(const Shot& s) const {
    for (int bar = 10; bar <= 60; ++bar)
      if (picture_at(s, wx + kLftmarg, wy + bar + 15)) return wy + bar;
    return -1;
  }

  // Chooses a menu item by keyboard: Alt and the pop-up's letter, then the item's letter; tries
  // again, a few times, until `done` (the keys may come before the window has the focus).
  bool choose(const std::string& popup, const std::string& item,
              const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      xdotool({"windowfocus", "--sync", wid});
      xdotool({"key", "alt+" + popup});
      std::this_thread::sleep_for(500ms);
      xdotool({"key", item});
      if (eventually(done, 5s)) return true;
    }
    return false;
  }

  // Waits for the shell to end; its exit status, or -1 when it did not end.
  int shell_status(std::chrono::milliseconds limit) {
    int st = 0;
    if (!eventually([&] { return ::waitpid(shell, &st, WNOHANG) == shell; }, limit)) return -1;
    shell = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }

  // The windows on the screen; a pulled-down menu adds windows of its own.
  std::size_t visible_windows() {
    std::string out = xdotool({"search", "--onlyvisible", "--name", ""});
    return static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n'));
  }

  std::vector<std::string> xenv() const { return {"DISPLAY=" + display}; }
  std::string xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> a{on_path("xdotool")};
    a.insert(a.end(), args.begin(), args.end());
    return output(a, xenv(), tmp.path() / "xdotool.out");
  }
  Shot shot() {
    return parse_xwd(output({on_path("xwd"), "-root", "-silent"}, xenv(), tmp.path() / "shot.xwd"));
  }

  // Whether the picture's pixels stand at (left, top) of the screen, on a grid of samples.
  bool picture_at(const Shot& s, int left, int top) const {
    for (int y = 0; y < picture.height; y += 3)
      for (int x = 0; x < 470; x += 3)
        if (s.rgb(left + x, top + y) != picture.rgb(x, y)) return false;
    return true;
  }
  bool white_at(const Shot& s, int left, int top) const {
    for (int y = 0; y < 400; y += 3)
      for (int x = 0; x < 470; x += 3)
        if (left + x < s.w && top + y < s.h && s.rgb(left + x, top + y) != 0xFFFFFF) return false;
    return true;
  }

  tallix_test::TempFolder tmp;
  xtest::XServer x;
  std::string dist, display, wid;
  int wx = -1, wy = -1;
  std::chrono::steady_clock::time_point started;
  fs::path pkg, recorder;
  BmpFile picture;
  pid_t shell = -1;
  std::vector<pid_t> others;  // shells of a test besides the first
};

TEST_F(EndToEnd, PictureThenWhiteThenHelpCommandByKeyboardThenSaveAndExit) {
  ASSERT_NO_FATAL_FAILURE(start_shell());

  // The picture is at (lftmarg, 15) of the client area, under a menu bar of some height.
  int top = -1;
  ASSERT_TRUE(eventually(
      [&] {
        Shot s = shot();
        return s.ok() && (top = find_picture(s)) >= 0;
      },
      4s))
      << "the title picture is not at (" << kLftmarg << ", 15) of the client area";
  Shot s = shot();
  EXPECT_EQ(s.rgb(wx + kLftmarg - 1, top + 15 + 100), 0xFFFFFFu) << "white left of the picture";
  EXPECT_EQ(s.rgb(wx + 5, top + 2), 0xFFFFFFu) << "the client area is white";

  // About five and a half seconds after the start the client area is white, also when a
  // pop-up menu has been held open over the tenth tick: the ticks go on while it is open.
  std::size_t alone = visible_windows();
  for (int attempt = 0; attempt < 3 && visible_windows() <= alone; ++attempt) {
    xdotool({"windowfocus", "--sync", wid});
    xdotool({"key", "alt+h"});
    eventually([&] { return visible_windows() > alone; }, 1s);
  }
  ASSERT_GT(visible_windows(), alone) << "the pop-up menu did not open";
  std::this_thread::sleep_until(started + 7s);
  xdotool({"key", "Escape"});
  ASSERT_TRUE(eventually([&] { return visible_windows() == alone; }, 2s))
      << "the pop-up menu did not close";
  EXPECT_TRUE(eventually(
      [&] {
        Shot t = shot();
        return t.ok() && white_at(t, wx + kLftmarg, top + 15);
      },
      1s))
      << "the picture was not taken away";

  // "&Help/Tutorial" by Alt+H, then "&Overview of Program" by its letter.
  fs::path def = pkg / "tallix.def", rec = tmp.path() / "terminal.out";
  ASSERT_TRUE(choose("h", "o", [&] { return fs::exists(rec); })) << "the terminal was not started";
  std::ifstream d(def, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(d)), {});
  EXPECT_EQ(bytes, "\"\",41,0");
  std::ifstream r(rec);
  std::string cwd, args;
  std::getline(r, cwd);
  std::getline(r, args);
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(pkg)) << "started in the package folder";
  std::vector<std::string> words = split(args);
  ASSERT_EQ(words.size(), 2u) << args << ": two words, which no terminal gives to a shell";
  EXPECT_EQ(fs::path(words[0]).filename(), "env") << args;
  EXPECT_EQ(words[1], "./TLXINFO.EXE") << args;
  // The terminal has ended by now; had the shell started it as a child of its own and not
  // waited for it, a zombie would be left here.
  std::vector<std::string> kids;
  EXPECT_TRUE(eventually([&] { return (kids = children_of(shell)).empty(); }, 2s))
      << "the shell has children left: " << (kids.empty() ? "" : kids[0]);

  // "&Save and Exit" ends the shell with 0.
  int status = -1;
  ASSERT_TRUE(choose("f", "s", [&] { return (status = shell_status(0ms)) != -1; }))
      << "the shell did not end";
  EXPECT_EQ(status, 0);
  std::ifstream d2(def, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(d2)), {});
  EXPECT_EQ(after, "\"\",0,0");
}

// Alt and a pop-up's letter open it with its first item highlighted, as on Windows: Enter runs
// that item. Alt+V, Enter: "&View a Report", its tallix.def and TLXRESP.EXE's terminal.
TEST_F(EndToEnd, AltAndALetterOpenThePopUpOnItsFirstItemAndEnterRunsIt) {
  ASSERT_NO_FATAL_FAILURE(start_shell());
  fs::path def = pkg / "tallix.def", rec = tmp.path() / "terminal.out";
  ASSERT_TRUE(choose("v", "Return", [&] { return fs::exists(rec); }))
      << "Enter ran nothing: no terminal was started";
  std::ifstream d(def, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(d)), {});
  EXPECT_EQ(bytes, "\"\",31,0");
  std::ifstream r(rec);
  std::string cwd, args;
  std::getline(r, cwd);
  std::getline(r, args);
  std::vector<std::string> words = split(args);
  ASSERT_EQ(words.size(), 2u) << args;
  EXPECT_EQ(words[1], "./TLXRESP.EXE") << args;
}

// The window manager's close (WM_DELETE_WINDOW, as the close button of the title bar sends it)
// goes through the system menu's close: the shell ends with 0 and writes no tallix.def.
TEST_F(EndToEnd, ClosingFromTheWindowManagerEndsWithZeroAndWritesNoFile) {
  ASSERT_NO_FATAL_FAILURE(start_shell());
  ASSERT_TRUE(xtest::send_wm_close(display, std::stoul(wid)));
  EXPECT_EQ(shell_status(5s), 0);
  EXPECT_FALSE(fs::exists(pkg / "tallix.def"));
}

// Before the tenth tick a part of the picture that another window covered and uncovers is
// painted again by the shell, whose paints after the first draw nothing: it comes back white,
// and the rest of the picture stays. A run whose tenth tick came before the check (a loaded
// machine) proves nothing and is tried again.
TEST_F(EndToEnd, PartOfThePictureCoveredAndUncoveredBeforeTheTenthTickComesBackWhite) {
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    if (attempt) {
      ::kill(shell, SIGKILL);
      ::waitpid(shell, nullptr, 0);
    }
    ASSERT_NO_FATAL_FAILURE(start_shell());
    int top = -1;
    ASSERT_TRUE(eventually(
        [&] {
          Shot s = shot();
          return s.ok() && (top = find_picture(s)) >= 0;
        },
        4s));
    int cx = wx + kLftmarg + 100, cy = top + 15 + 60;  // inside the blue panel
    {
      xtest::Cover cover(display, cx, cy, 150, 80);
      ASSERT_TRUE(cover.shown());
      ASSERT_TRUE(eventually(
          [&] {
            Shot s = shot();
            return s.ok() && s.rgb(cx + 5, cy + 5) == 0xFF0000u;
          },
          2s));
    }
    bool white = eventually(
        [&] {
          Shot s = shot();
          if (!s.ok()) return false;
          for (int y = 0; y < 80; y += 4)
            for (int x = 0; x < 150; x += 4)
              if (s.rgb(cx + x, cy + y) != 0xFFFFFFu) return false;
          return true;
        },
        2s);
    Shot s = shot();
    shown = std::chrono::steady_clock::now() < started + 5s && s.ok() &&
            s.rgb(wx + kLftmarg + 30, top + 15 + 30) == 0x000080u;
    if (shown) {
      EXPECT_TRUE(white) << "the uncovered part did not come back white";
    }
  }
  EXPECT_TRUE(shown) << "the tenth tick came each time before the part could be uncovered";
}

// Under a window manager: minimized and restored before the tenth tick, the window is painted
// whole again, white; and a second shell opens where the window manager places it, not on top
// of the first.
TEST_F(EndToEnd, MinimizedAndRestoredBeforeTheTenthTickComesBackWhiteAndShellsArePlacedApart) {
  ASSERT_TRUE(x.start_window_manager()) << "openbox is needed (Debian package openbox)";
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    if (attempt) {
      ::kill(shell, SIGKILL);
      ::waitpid(shell, nullptr, 0);
    }
    ASSERT_NO_FATAL_FAILURE(start_shell());
    int top = -1;
    ASSERT_TRUE(eventually(
        [&] {
          Shot s = shot();
          return s.ok() && (top = find_picture(s)) >= 0;
        },
        4s));
    unsigned long w = std::stoul(wid);
    xdotool({"windowminimize", wid});
    ASSERT_TRUE(eventually([&] { return !xtest::viewable(display, w); }, 2s)) << "not minimized";
    xdotool({"windowactivate", wid});
    ASSERT_TRUE(eventually([&] { return xtest::viewable(display, w); }, 2s)) << "not restored";
    bool white = eventually(
        [&] {
          Shot t = shot();
          return t.ok() && white_at(t, wx + kLftmarg, top + 15);
        },
        2s);
    shown = std::chrono::steady_clock::now() < started + 5s;
    if (shown) {
      EXPECT_TRUE(white) << "the restored window shows the picture again";
    }
  }
  EXPECT_TRUE(shown) << "the tenth tick came each time before the window could be restored";

  int fx = wx, fy = wy;
  pid_t first = shell;
  const std::string firstwid = wid;
  ASSERT_NO_FATAL_FAILURE(start_shell());
  others.push_back(shell);
  // start_shell sees the first window at once: the second is waited for here
  std::string out;
  std::vector<std::string> ids;
  EXPECT_TRUE(eventually(
      [&] {
        out = xdotool({"search", "--onlyvisible", "--name", "^Tallix v 1.5 for Windows$"});
        ids = split(out);
        return ids.size() >= 2;
      },
      10s));
  ASSERT_EQ(ids.size(), 2u) << out;
  int sx = -1, sy = -1;
  std::string second = ids[0] == firstwid ? ids[1] : ids[0];
  ASSERT_TRUE(xtest::window_origin(display, std::stoul(second), sx, sy));
  EXPECT_TRUE(sx != fx || sy != fy) << "both at " << fx << "," << fy;
  shell = first;
}

// Started from another folder (a launcher, a path typed in a terminal), the shell writes
// tallix.def in its own folder and starts the programs there.
TEST_F(EndToEnd, StartedFromAnotherFolderWorksInTheFolderOfItsPrograms) {
  fs::path elsewhere = tmp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  ASSERT_NO_FATAL_FAILURE(start_shell({}, elsewhere));
  fs::path rec = tmp.path() / "terminal.out";
  ASSERT_TRUE(choose("h", "o", [&] { return fs::exists(rec); })) << "the terminal was not started";
  EXPECT_TRUE(fs::exists(pkg / "tallix.def"));
  EXPECT_FALSE(fs::exists(elsewhere / "tallix.def"));
  std::ifstream r(rec);
  std::string cwd;
  std::getline(r, cwd);
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(pkg));
}

// Without TALLIX_TERMINAL the help command opens xterm (the only terminal on the PATH here):
// 80 x 25 cells wholly on the screen below the shell's menu bar, in the largest font that fits
// there (the window takes the width or the height left, to a cell), its margin the light grey
// of the DOS screen, not white; the DOS screen shows its colours, the yellow on blue of the
// highlighted words on the light grey page, and the page's frame of box lines whole.
TEST_F(EndToEnd, DefaultTerminalIsAnXtermOf80By25WhollyOnTheScreenBelowTheMenuWithTheDosScreen) {
  ASSERT_FALSE(on_path("xterm").empty()) << "xterm is needed (Debian package xterm)";
  fs::path bin = tmp.path() / "bin";
  fs::create_directories(bin);
  for (const char* t : {"xterm", "env"}) fs::create_symlink(on_path(t), bin / t);
  ASSERT_NO_FATAL_FAILURE(start_shell({"TALLIX_TERMINAL", "PATH=" + bin.string()}));
  // The shell's client area begins below its menu bar (the title picture's place tells where).
  int below = -1;
  ASSERT_TRUE(eventually(
      [&] {
        Shot s = shot();
        return s.ok() && (below = find_picture(s)) >= 0;
      },
      4s));
  std::string term;
  ASSERT_TRUE(choose("h", "o", [&] {
    std::string out = xdotool({"search", "--onlyvisible", "--name", "^TLXINFO.EXE$"});
    term = out.substr(0, out.find('\n'));
    return !term.empty();
  })) << "no terminal window came up";
  int tw = 0, th = 0;
  std::string geo = xdotool({"getwindowgeometry", "--shell", term});
  std::sscanf(geo.c_str() + geo.find("WIDTH="), "WIDTH=%d", &tw);
  std::sscanf(geo.c_str() + geo.find("HEIGHT="), "HEIGHT=%d", &th);
  // 80 x 25 cells and xterm's border of 2 pixels round them
  ASSERT_EQ((tw - 4) % 80, 0) << geo;
  ASSERT_EQ((th - 4) % 25, 0) << geo;
  int cw = (tw - 4) / 80, ch = (th - 4) / 25;
  int tx = 0, ty = 0;
  ASSERT_TRUE(xtest::window_origin(display, std::stoul(term), tx, ty));
  EXPECT_GE(tx, 0) << geo;
  EXPECT_GE(ty, below) << "the terminal covers the shell's menu bar: " << geo;
  EXPECT_LE(tx + tw, 1024) << geo;
  EXPECT_LE(ty + th, 768) << "the terminal runs off the screen: " << geo;
  EXPECT_TRUE(tw + 80 > 1024 || th + 25 > 768 - below) << "a larger font would still fit: " << geo;

  // The first page of the overview: yellow on blue words on light grey.
  auto colours = [&](int& blue, int& yellow, int& grey) {
    Shot t = shot();
    blue = yellow = grey = 0;
    if (!t.ok()) return;
    for (int y = 0; y < t.h; y += 2)
      for (int x = 0; x < t.w; x += 2) {
        std::uint32_t c = t.rgb(x, y);
        int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        blue += r < 64 && g < 64 && b > 160;
        yellow += r > 200 && g > 200 && b < 64;
        grey += r > 160 && r < 240 && r == g && g == b;
      }
  };
  int blue = 0, yellow = 0, grey = 0;
  EXPECT_TRUE(eventually(
      [&] {
        colours(blue, yellow, grey);
        return blue > 200 && yellow > 20 && grey > 2000;
      },
      5s))
      << "blue " << blue << ", yellow " << yellow << ", light grey " << grey;
  // The frame's left line (column 2, rows 2 to 23) runs down without a gap, and its top line
  // (row 1, columns 3 to 77) across: some pixel column, or row, of those cells is dark (the
  // black lines on the light grey page) all the way.
  Shot t = shot();
  ASSERT_TRUE(t.ok());
  auto dark = [&](int x, int y) {
    std::uint32_t c = t.rgb(x, y);
    return (c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF) < 450;  // the page is about 3 x 229
  };
  int left = tx + 2, top = ty + 2;  // the first cell's top-left pixel
  bool down = false;
  for (int x = left + cw; x < left + 2 * cw && !down; ++x) {
    down = true;
    for (int y = top + ch; y < top + 23 * ch && down; ++y) down = dark(x, y);
  }
  bool across = false;
  for (int y = top; y < top + ch && !across; ++y) {
    across = true;
    for (int x = left + 2 * cw; x < left + 77 * cw && across; ++x) across = dark(x, y);
  }
  EXPECT_TRUE(down) << "the frame's left line is broken";
  EXPECT_TRUE(across) << "the frame's top line is broken";
  // The margin of 2 pixels round the cells, on all four sides, is the page's light grey.
  int off = 0;
  for (int i = 0; i < 2; ++i) {
    for (int x = tx; x < tx + tw; x += 7)
      off += (t.rgb(x, ty + i) != 0xE5E5E5) + (t.rgb(x, ty + th - 1 - i) != 0xE5E5E5);
    for (int y = ty; y < ty + th; y += 7)
      off += (t.rgb(tx + i, y) != 0xE5E5E5) + (t.rgb(tx + tw - 1 - i, y) != 0xE5E5E5);
  }
  EXPECT_EQ(off, 0) << "pixels of the terminal's margin that are not the page's light grey "
                    << std::hex << t.rgb(tx, ty + th / 2);
}

}  // namespace
