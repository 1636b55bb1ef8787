// TLXINFO.EXE end to end: the overview paged through in an 80 x 25 tmux pane on the terminal
// console, and the terminal handed back as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "screen_test.h"

namespace {

using tallix_test::command_output;

namespace fs = std::filesystem;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

// A tmux server of our own, on a socket no other test uses; it goes when the test ends.
class Tmux {
 public:
  Tmux() : sock_("tlxinfo-e2e-" + std::to_string(getpid())) {}
  ~Tmux() { command_output(tmux() + " kill-server 2>/dev/null"); }
  std::string tmux() const { return "tmux -u -f /dev/null -L " + sock_; }
  std::string capture() const { return command_output(tmux() + " capture-pane -p -t tlx"); }
  std::string display(const std::string& fmt) const {
    return command_output(tmux() + " display-message -p -t tlx " + quoted(fmt));
  }
  void keys(const std::string& k) const { command_output(tmux() + " send-keys -t tlx " + k); }

  // Waits (bounded) until the pane shows every one of `texts`; gives the last capture.
  std::string wait_for(const std::vector<std::string>& texts) const {
    std::string pane;
    for (int i = 0; i < 400; ++i) {
      pane = capture();
      bool all = true;
      for (const auto& t : texts) all = all && pane.find(t) != std::string::npos;
      if (all) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return pane;
  }

 private:
  std::string sock_;
};

// Texts that only the given page shows, in the order of the overview.
const std::vector<std::vector<std::string>> kPages = {
    {" Types ", "Only one choice to be made among several possible selections",
     " PRESS ANY KEY TO CONTINUE "},
    {" VIEW/PRINT ", " INSTRUCTIONS VIEW/PRINT. ", "WTALLIX.DOC"},
    {"nine areas or divisions", "(or press <ESC> to return to the menu)",
     "* Be sure to print and read the complete instructions *"},
    {"(4) the number and titles", "(or press <ESC> to return to the menu)"},
    {" For responding companies, the employees were grouped as follows: ",
     "* Be sure to print and read the complete instructions *"},
    {" Less than 10 ", " Over 100 ", "(or press <Esc> to return to the menu)"},
    {" VIEW/PRINT-", " VIEW REPORT ", " INPUT DATA-", " MORE DATA ADDED"},
    {"BE SURE TO USE THE OPTION THAT PRINTS THE REPORT TO THE SCREEN", " PRESS ANY KEY CONTINUE "},
    {"Checks, comments or suggestions to:", " PRESS ANY KEY TO RETURN TO THE MENU "},
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TlxinfoTerminal, OverviewPagedThroughInTmux) {
  fs::path exe = tallix_test::dist_dir() / "TLXINFO.EXE";
  ASSERT_TRUE(fs::exists(exe)) << exe;

  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"\",41,0");

  Tmux t;
  // The pane runs the program from the package folder on the terminal console, keeps its exit
  // status and the terminal settings before and after, and stays open to be looked at.
  dir.write("run.sh", "cd " + quoted(dir.path().string()) +
                          "\nstty -g > before\n"
                          "env -u TALLIX_CONSOLE LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                          quoted(exe.string()) +
                          "\necho EXIT=$? > status\n"
                          "stty -g > after\n"
                          "echo ENDED\n"
                          "exec sleep 120\n");
  command_output(t.tmux() + " new-session -d -s tlx -x 80 -y 25 " +
                 quoted("sh " + (dir.path() / "run.sh").string()));
  ASSERT_EQ(t.display("#{pane_width}x#{pane_height}"), "80x25\n");

  const std::string top = " ╔" + repeat("═", 75) + "╗";
  const std::string bottom = " ╚" + repeat("═", 75) + "╝";
  for (std::size_t k = 0; k < kPages.size(); ++k) {
    SCOPED_TRACE("page " + std::to_string(k + 1));
    std::string pane = t.wait_for(kPages[k]);
    for (const auto& text : kPages[k]) EXPECT_NE(pane.find(text), std::string::npos) << text;
    std::vector<std::string> rows = lines_of(pane);
    ASSERT_GE(rows.size(), 24u) << pane;
    EXPECT_EQ(rows[0].substr(0, top.size()), top) << pane;
    EXPECT_EQ(rows[23].substr(0, bottom.size()), bottom) << pane;
    for (int r = 1; r < 23; ++r) {
      EXPECT_EQ(rows[r].substr(0, 4), " ║") << "row " << r + 1;
      EXPECT_NE(rows[r].find("║", 4), std::string::npos) << "row " << r + 1;
    }
    // The Esc hint belongs to pages 3 to 8 of the overview only.
    bool hint = pane.find("to return to the menu)") != std::string::npos;
    EXPECT_EQ(hint, k >= 2 && k <= 7);
    // Ctrl-C is an ordinary key on a page: it moves on and does not end the program.
    t.keys(k == 1 ? "C-c" : "x");
  }

  std::string pane = t.wait_for({"ENDED"});
  ASSERT_NE(pane.find("ENDED"), std::string::npos) << pane;
  EXPECT_EQ(dir.read("status"), "EXIT=0\n");
  // The terminal is back: no page left on it, the normal screen, the cursor shown, the same
  // terminal settings as before the program.
  for (const char* glyph : {"╔", "═", "╗", "║", "╚", "╝"})
    EXPECT_EQ(pane.find(glyph), std::string::npos) << pane;
  EXPECT_EQ(t.display("#{alternate_on} #{cursor_flag}"), "0 1\n");
  EXPECT_EQ(dir.read("after"), dir.read("before"));
  // The hand-off file is only read.
  EXPECT_EQ(dir.read("tallix.def"), "\"\",41,0");
}

}  // namespace
