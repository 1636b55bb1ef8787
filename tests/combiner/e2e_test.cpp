// TLXADD.EXE in a real 80 x 25 terminal (tmux): from tallix.def naming the current folder, through
// the dialogues typed as keys, to COMBINED.DTA and combined.pro on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "combiner_test.h"

using namespace cbt;
namespace fs = std::filesystem;

namespace {

using tallix_test::command_output;

struct Tmux {
  std::string sock = "tlxadd-e2e-" + std::to_string(::getpid());
  std::string tmux = "tmux -L " + sock + " ";
  ~Tmux() { std::system((tmux + "kill-server 2>/dev/null").c_str()); }
  std::string screen() { return command_output(tmux + "capture-pane -p -t e2e 2>/dev/null"); }
  bool alive() { return std::system((tmux + "has-session -t e2e 2>/dev/null").c_str()) == 0; }
  void keys(const std::string& k) { std::system((tmux + "send-keys -t e2e " + k).c_str()); }
  // Waits until the screen shows `text`; the screen last seen otherwise.
  ::testing::AssertionResult shows(const std::string& text) {
    std::string s;
    for (int i = 0; i < 200; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "no \"" << text << "\" on the screen:\n" << s;
  }
};

}  // namespace

TEST(EndToEnd, CombinesInATerminal) {
  const char* dist = std::getenv("TALLIX_DIST");
  ASSERT_NE(dist, nullptr) << "TALLIX_DIST names the folder of TLXADD.EXE";
  fs::path exe = fs::path(dist) / "TLXADD.EXE";
  ASSERT_TRUE(fs::exists(exe));

  Folder dir;  // tallix.def naming the current folder
  std::string pro = profile(3, {3, 2});
  dir.write("DEMO.PRO", pro);
  dir.write("A.DTA", data("10,2,4,3,5", cells(34)));
  dir.write("B.DTA", data("4,2,0,1,1", cells(26, 100)));

  Tmux t;
  std::string cmd = t.tmux + "new-session -d -s e2e -x 80 -y 25 -c '" + dir.path().string() +
                    "' 'env -u TALLIX_CONSOLE " + exe.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  ASSERT_TRUE(t.shows("TALLIX for WINDOWS"));
  ASSERT_TRUE(t.shows("PROFILE"));
  t.keys("demo Enter");
  ASSERT_TRUE(t.shows("FIRST DATA"));
  t.keys("a Enter");
  ASSERT_TRUE(t.shows("SECOND DATA"));
  t.keys("b Enter");
  ASSERT_TRUE(t.shows("IS THIS CORRECT? (Y/N)"));
  EXPECT_TRUE(t.shows("The data in Data File:B.DTA"));
  t.keys("y");
  ASSERT_TRUE(t.shows("PRESS ANY KEY"));

  std::string c = dir.read("COMBINED.DTA");
  EXPECT_EQ(header_line(c), "14,2,4,4,6");
  Cells got = body(c);
  ASSERT_EQ(got.size(), 34u);
  EXPECT_EQ(got[7], (std::pair{8, 16}));               // the first file's extra block
  EXPECT_EQ(got[8], (std::pair{9 + 101, 18 + 202}));   // then the sums
  EXPECT_EQ(got[33], (std::pair{34 + 126, 68 + 252}));
  EXPECT_EQ(dir.read("combined.pro"), pro);
  EXPECT_FALSE(dir.exists("temps.dta"));

  t.keys("Space");
  for (int i = 0; i < 100 && t.alive(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(t.alive()) << "TLXADD.EXE still running after the last key";
}
