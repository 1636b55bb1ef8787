// The shell in a real window on an X server of its own (Xvfb): the title picture at its place,
// then a white client area; "&Help/Tutorial" and "&Overview of Program" chosen by keyboard;
// tallix.def and the terminal started for TLXINFO.EXE; "&Save and Exit" ending with 0.
// Needs Xvfb, xdotool and xwd (Debian packages xvfb, xdotool, x11-apps).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env_add, const char* cwd = nullptr,
            const char* out = "/dev/null") {
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) env.push_back(*p);
  for (const auto& e : env_add) env.push_back(e);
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
  bool ok() const { return w > 0 && bpp == 32 && data.size() >= at + static_cast<std::size_t>(bpl) * h; }
  std::uint32_t rgb(int x, int y) const {
    const std::uint8_t* p = &data[at + static_cast<std::size_t>(y) * bpl + x * 4];
    std::uint32_t v = msb ? (p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]) : (p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0]);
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

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "xdotool", "xwd"})
      ASSERT_FALSE(on_path(p).empty()) << p << " is needed (Debian packages xvfb, xdotool, x11-apps)";
    dist = dist_dir();
    ASSERT_TRUE(fs::exists(fs::path(dist) / "WTALLIX.EXE")) << "build WTALLIX.EXE first";
    ASSERT_TRUE(fs::exists(fs::path(dist) / "TLXINFO.EXE")) << "build TLXINFO.EXE first: the help command starts it";
    picture = read_bmp4(file_bytes(title_picture_path()));
    ASSERT_TRUE(picture.ok);

    // An X server on a display number of its own.
    for (int i = 0; i < 50 && display.empty(); ++i) {
      int n = 90 + (static_cast<int>(::getpid()) + i) % 50;
      if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
          !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
        display = ":" + std::to_string(n);
    }
    ASSERT_FALSE(display.empty()) << "no free display number";
    xvfb = spawn({on_path("Xvfb"), display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
    ASSERT_TRUE(eventually([&] { return fs::exists("/tmp/.X11-unix/X" + display.substr(1)); }, 10s))
        << "Xvfb did not come up on " << display;

    // The package folder: a copy of the distribution folder, and a terminal that only records.
    pkg = tmp.path() / "pkg";
    fs::create_directories(pkg);
    for (const auto& e : fs::directory_iterator(dist))
      if (e.is_regular_file()) fs::copy_file(e.path(), pkg / e.path().filename());
    recorder = tmp.path() / "terminal.sh";
    std::ofstream(recorder) << "#!/bin/sh\n{ pwd; echo \"$@\"; } > '" << (tmp.path() / "terminal.tmp").string()
                            << "'\nmv '" << (tmp.path() / "terminal.tmp").string() << "' '"
                            << (tmp.path() / "terminal.out").string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
  }

  void TearDown() override {
    if (shell > 0 && ::waitpid(shell, nullptr, WNOHANG) == 0) {
      ::kill(shell, SIGKILL);
      ::waitpid(shell, nullptr, 0);
    }
    if (xvfb > 0) {
      ::kill(xvfb, SIGTERM);
      ::waitpid(xvfb, nullptr, 0);
    }
  }

  std::vector<std::string> xenv() const { return {"DISPLAY=" + display}; }
  std::string xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> a{on_path("xdotool")};
    a.insert(a.end(), args.begin(), args.end());
    return output(a, xenv(), tmp.path() / "xdotool.out");
  }
  Shot shot() { return parse_xwd(output({on_path("xwd"), "-root", "-silent"}, xenv(), tmp.path() / "shot.xwd")); }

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
  std::string dist, display;
  fs::path pkg, recorder;
  BmpFile picture;
  pid_t xvfb = -1, shell = -1;
};

TEST_F(EndToEnd, PictureThenWhiteThenHelpCommandByKeyboardThenSaveAndExit) {
  shell = spawn({(pkg / "WTALLIX.EXE").string()}, {"DISPLAY=" + display, "TALLIX_TERMINAL=" + recorder.string()},
                pkg.c_str());
  std::string wid;
  ASSERT_TRUE(eventually(
      [&] {
        std::string out = xdotool({"search", "--name", "^Tallix v 1.5 for Windows$"});
        wid = out.substr(0, out.find('\n'));
        return !wid.empty();
      },
      10s))
      << "no window with the shell's caption";
  // Where the window and its client area are: the client area starts below the menu bar.
  std::string geo = xdotool({"getwindowgeometry", "--shell", wid});
  int wx = -1, wy = -1;
  std::sscanf(geo.c_str() + geo.find("X="), "X=%d", &wx);
  std::sscanf(geo.c_str() + geo.find("Y="), "Y=%d", &wy);
  ASSERT_GE(wx, 0) << geo;

  // The picture is at (lftmarg, 15) of the client area, under a menu bar of some height.
  int top = -1;
  ASSERT_TRUE(eventually(
      [&] {
        Shot s = shot();
        if (!s.ok()) return false;
        for (int bar = 10; bar <= 60 && top < 0; ++bar)
          if (picture_at(s, wx + kLftmarg, wy + bar + 15)) top = wy + bar;
        return top >= 0;
      },
      4s))
      << "the title picture is not at (" << kLftmarg << ", 15) of the client area";
  Shot s = shot();
  EXPECT_EQ(s.rgb(wx + kLftmarg - 1, top + 15 + 100), 0xFFFFFFu) << "white left of the picture";
  EXPECT_EQ(s.rgb(wx + 5, top + 2), 0xFFFFFFu) << "the client area is white";

  // About five and a half seconds after the start the client area is white.
  EXPECT_TRUE(eventually([&] { Shot t = shot(); return t.ok() && white_at(t, wx + kLftmarg, top + 15); }, 15s))
      << "the picture was not taken away";

  // "&Help/Tutorial" by Alt+H, then "&Overview of Program" by its letter.
  fs::path def = pkg / "tallix.def", rec = tmp.path() / "terminal.out";
  bool chosen = false;
  for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
    xdotool({"windowfocus", "--sync", wid});
    xdotool({"key", "alt+h"});
    std::this_thread::sleep_for(500ms);
    xdotool({"key", "o"});
    chosen = eventually([&] { return fs::exists(rec); }, 5s);
  }
  ASSERT_TRUE(chosen) << "the terminal was not started";
  std::ifstream d(def, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(d)), {});
  EXPECT_EQ(bytes, "\"\",41,0");
  std::ifstream r(rec);
  std::string cwd, args;
  std::getline(r, cwd);
  std::getline(r, args);
  EXPECT_EQ(fs::canonical(cwd), fs::canonical(pkg)) << "started in the package folder";
  EXPECT_EQ(args, (pkg / "TLXINFO.EXE").string());

  // "&Save and Exit" ends the shell with 0.
  int st = -1;
  bool ended = false;
  for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
    xdotool({"windowfocus", "--sync", wid});
    xdotool({"key", "alt+f"});
    std::this_thread::sleep_for(500ms);
    xdotool({"key", "s"});
    ended = eventually([&] { return ::waitpid(shell, &st, WNOHANG) == shell; }, 5s);
  }
  ASSERT_TRUE(ended) << "the shell did not end";
  shell = -1;
  EXPECT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0);
  std::ifstream d2(def, std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(d2)), {});
  EXPECT_EQ(after, "\"\",0,0");
}

}  // namespace
