// WTALLIX.EXE without a display, in a terminal: tmux at 80 x 25 on a private socket, keys by
// send-keys, the pane read back with its colours. The title picture in half blocks and its
// erasure at the tenth tick; Alt+H O writing "",41,0 and TLXINFO's first page in the same pane,
// Esc back to the menu with its screen whole; every command's hand-off bytes and program;
// "&Save and Exit"; inside tmux a program in a new window of the session; Ctrl-C and a signal
// ending the shell as closing its window does, the terminal as it was; a terminal too small;
// make run without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WTALLIX.h"
#include "bmpfile.h"
#include "core.h"
#include "tmux.h"
#include "screen_test.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tallix_test::command_output;
using tallix_test::Pane;

namespace {

// The terminal's numbers of the text colours the shell shows.
constexpr int kBlue = 4, kYellow = 11, kWhite = 15;

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool eventually(const std::function<bool()>& ok, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ok();
}

class TextShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(command_output("command -v tmux").empty())
        << "tmux is needed (scripts/deps installs it)";
    sock = "wtallix-text-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    term = std::system("infocmp tmux-256color >/dev/null 2>&1") == 0 ? "tmux-256color"
                                                                     : "screen-256color";
    pkg = tmp.path() / "pkg";
    fs::create_directories(pkg);
    for (const auto& e : fs::directory_iterator(shell_test::dist_dir()))
      if (e.is_regular_file()) fs::copy_file(e.path(), pkg / e.path().filename());
  }
  void TearDown() override { command_output(tmux("kill-server") + " 2>/dev/null"); }

  std::string tmux(const std::string& args) const {
    return "tmux -u -f /dev/null -L " + sock + " " + args;
  }
  // Ends the tmux server and goes on with a new one on a socket of its own: a server that is
  // going away may still take the next session on its socket, and end with it.
  void fresh_server() {
    command_output(tmux("kill-server") + " 2>/dev/null");
    sock = "wtallix-text-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  }

  // Starts a session of cols x rows running `cmd` (a shell command line) in the package
  // folder; what the command line prints after the shell stays in the pane.
  void start(const std::string& cmd, int cols = 80, int rows = 25) {
    command_output(tmux("new-session -d -s tlx -x " + std::to_string(cols) + " -y " +
                        std::to_string(rows) + " -c " + quoted(pkg.string()) + " " +
                        quoted(cmd + "; sleep 120")));
    started = std::chrono::steady_clock::now();
  }
  // The shell without a display; `tmux_env` false: as if started outside tmux.
  // `set`: settings for the shell ("NAME=value ..."), `unset`: "-u NAME ...".
  std::string shell_cmd(bool in_tmux = false, const std::string& set = "",
                        const std::string& unset = "") const {
    return "stty -g > " + quoted((tmp.path() / "stty.before").string()) + "; env -u DISPLAY " +
           (in_tmux ? "" : "-u TMUX ") + unset + " TERM=" + term + " " + set +
           " ./WTALLIX.EXE; echo SHELL-ENDED $?; stty -g > " +
           quoted((tmp.path() / "stty.after").string());
  }
  Pane pane(const std::string& target = "tlx") const {
    return Pane(command_output(tmux("capture-pane -p -e -N -t " + target)), 80, 25);
  }
  std::string plain(const std::string& target = "tlx") const {
    return command_output(tmux("capture-pane -p -t " + target));
  }
  void keys(const std::string& k) const { command_output(tmux("send-keys -t tlx " + k)); }
  bool shows(const std::string& text, std::chrono::milliseconds limit = 5s) const {
    return eventually([&] { return plain().find(text) != std::string::npos; }, limit);
  }
  bool menu_up() const {
    return eventually(
        [&] {
          Pane p = pane();
          return p.text(1, 29, 52) == "Tallix v 1.5 for Windows" &&
                 p.text(2, 1, 51) == " File  Edit  Input Data  View/Print  Help/Tutorial ";
        },
        5s);
  }
  // Cells of the client area (rows 3 to 25) with a half block, or a background other than white.
  int picture_cells(const Pane& p) const {
    int n = 0;
    for (int r = 3; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) n += p.at(c, r).glyph != " " || p.at(c, r).bg != kWhite;
    return n;
  }

  tallix_test::TempFolder tmp;
  fs::path pkg;
  std::string sock, term;
  std::chrono::steady_clock::time_point started;
  static inline int counter = 0;
};

TEST_F(TextShell, PictureThenErasedThenHelpInTheSamePaneThenEscBackThenSaveAndExit) {
  start(shell_cmd());
  ASSERT_TRUE(menu_up()) << plain();
  Pane first = pane();
  EXPECT_EQ(first.at(1, 1).bg, kBlue) << "the caption bar";
  EXPECT_EQ(first.at(29, 1).fg, kWhite);
  for (int col : {2, 8, 14, 26, 38})
    EXPECT_TRUE(first.at(col, 2).underline) << "the letter of the title at " << col;
  EXPECT_FALSE(first.at(3, 2).underline);

  // The picture: the blue panel in half blocks, with its yellow lettering, left of centre.
  int blue = 0, yellow = 0;
  for (int r = 3; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      const auto& cell = first.at(c, r);
      blue += cell.bg == kBlue || (cell.glyph == "▀" && cell.fg == kBlue);
      yellow += (cell.glyph == "▀" && cell.fg == kYellow) || cell.bg == kYellow;
    }
  EXPECT_GT(blue, 600) << "the panel";
  EXPECT_GT(yellow, 40) << "its lettering";
  EXPECT_EQ(first.at(5, 10).bg, kWhite) << "white left of the picture";
  EXPECT_EQ(first.at(75, 10).bg, kWhite) << "and right of it";

  // Erased at the tenth tick of 550 ms: not before about five seconds, and then white.
  ASSERT_TRUE(eventually([&] { return picture_cells(pane()) == 0; }, 15s)) << plain();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 4500ms) << "erased before the tenth tick";

  // Alt+H and O: the overview of TLXINFO in this pane.
  keys("M-h");
  ASSERT_TRUE(shows("Overview of Program")) << "the pop-up did not open";
  keys("o");
  ASSERT_TRUE(shows("PRESS ANY KEY TO CONTINUE")) << plain();
  EXPECT_EQ(slurp(pkg / "tallix.def"), "\"\",41,0");
  EXPECT_NE(plain().find(" Types "), std::string::npos);
  EXPECT_EQ(command_output(tmux("list-windows -t tlx -F x")), "x\n") << "no other window";

  // Esc ends TLXINFO: the menu again, whole, and a white client area.
  keys("Escape");
  ASSERT_TRUE(menu_up()) << plain();
  ASSERT_TRUE(eventually([&] { return picture_cells(pane()) == 0; }, 2s)) << plain();

  // "&Save and Exit"
  keys("M-f");
  ASSERT_TRUE(shows("Save and Exit"));
  keys("s");
  ASSERT_TRUE(shows("SHELL-ENDED 0")) << plain();
  EXPECT_EQ(slurp(pkg / "tallix.def"), "\"\",0,0");
  ASSERT_TRUE(eventually([&] { return !slurp(tmp.path() / "stty.after").empty(); }, 2s));
  EXPECT_EQ(slurp(tmp.path() / "stty.before"), slurp(tmp.path() / "stty.after"))
      << "the terminal as it was";
}

// Before the tenth tick, a part of the window uncovered comes back white, as on Windows: the cells
// a pop-up covered once it closes, the whole window when a program run in this terminal gives the
// screen back, the whole window when the terminal changes its size.
TEST_F(TextShell, APartUncoveredBeforeTheTenthTickComesBackWhite) {
  std::ofstream(pkg / "TLXINFO.EXE") << "#!/bin/sh\nexit 0\n";
  fs::permissions(pkg / "TLXINFO.EXE", fs::perms::owner_all);
  enum Way { popup, program, resize };
  for (Way way : {popup, program, resize}) {
    SCOPED_TRACE(way == popup ? "a pop-up closed" : way == program ? "a program run" : "a resize");
    bool in_time = false;
    for (int attempt = 0; attempt < 3 && !in_time; ++attempt) {
      fresh_server();
      start(shell_cmd());
      ASSERT_TRUE(menu_up()) << plain();
      ASSERT_TRUE(eventually([&] { return picture_cells(pane()) > 600; }, 3s)) << plain();
      Pane before = pane();
      bool white = false, kept = true;
      if (way == popup) {
        keys("M-h");
        ASSERT_TRUE(shows("Overview of Program"));
        Pane open = pane();
        keys("Escape Escape");
        ASSERT_TRUE(eventually(
            [&] { return plain().find("Overview of Program") == std::string::npos; }, 2s));
        Pane after = pane();
        // the cells the pop-up took (those that changed when it opened) are white, the rest of
        // the picture is as it was
        int took = 0;
        white = true;
        for (int r = 3; r <= 25; ++r)
          for (int c = 1; c <= 80; ++c) {
            bool under = open.at(c, r).glyph != before.at(c, r).glyph ||
                         open.at(c, r).bg != before.at(c, r).bg ||
                         open.at(c, r).fg != before.at(c, r).fg;
            took += under;
            if (under && (after.at(c, r).glyph != " " || after.at(c, r).bg != kWhite))
              white = false;
            if (!under && (after.at(c, r).glyph != before.at(c, r).glyph ||
                           after.at(c, r).bg != before.at(c, r).bg))
              kept = false;
          }
        EXPECT_GT(took, 40) << "the pop-up over the picture";
      } else if (way == program) {
        keys("M-h o");
        white = eventually(
            [&] { return fs::exists(pkg / "tallix.def") && picture_cells(pane()) == 0; }, 3s);
      } else {
        command_output(tmux("resize-window -t tlx -x 100 -y 30"));
        white = eventually([&] { return picture_cells(pane()) == 0; }, 3s);
      }
      in_time = std::chrono::steady_clock::now() - started < 5s;
      if (in_time) {
        EXPECT_TRUE(white) << plain();
        EXPECT_TRUE(kept) << "what stayed covered by nothing keeps the picture";
      }
    }
    EXPECT_TRUE(in_time) << "the tenth tick came each time first";
  }
}

// Every item of the menu by its keys (Alt and the pop-up's letter, then the item's letter, or
// the arrows for an item without one): the bytes of tallix.def, and the program started in this
// terminal (here stand-ins that note their name and the file they found) or the word processor.
TEST_F(TextShell, EveryCommandWritesItsHandOffBytesAndStartsItsProgram) {
  fs::path log = tmp.path() / "started";
  for (const char* prog : {"TLXINFO.EXE", "TLXMAKE.EXE", "TLXRESP.EXE", "TLXADD.EXE"}) {
    std::ofstream(pkg / prog) << "#!/bin/sh\n{ echo \"" << prog
                              << " $(pwd) $(cat tallix.def)\"; } >> '" << log.string() << "'\n";
    fs::permissions(pkg / prog, fs::perms::owner_all);
  }
  fs::path writer = tmp.path() / "writer";
  // The word processor is started before the file is written (as on Windows): it notes only
  // what it opens.
  std::ofstream(writer) << "#!/bin/sh\necho \"WRITE $1\" >> '" << log.string() << "'\n";
  fs::permissions(writer, fs::perms::owner_all);
  start(shell_cmd(false, "TALLIX_WRITE=" + quoted(writer.string())));
  ASSERT_TRUE(menu_up()) << plain();

  // What each command starts, as the menu's table gives it.
  auto program = [](UINT id) -> std::string {
    if (id == 13) return "TLXADD.EXE";
    if (id == 46) return "WRITE";
    if (id == 42 || (id >= 11 && id <= 28)) return "TLXMAKE.EXE";
    if (id >= 31 && id <= 45) return "TLXRESP.EXE";
    return "TLXINFO.EXE";
  };
  HMENU menu = LoadMenu(win::instance(wtallix_module), "wtallix");
  ASSERT_NE(menu, nullptr);
  int count = 0;
  std::vector<std::string> lines;
  for (const auto& pop : menu->items) {
    char title = static_cast<char>(std::tolower(pop.text[pop.text.find('&') + 1]));
    for (std::size_t i = 0; i < pop.items.size(); ++i) {
      const auto& item = pop.items[i];
      if (item.id == 14) continue;  // "&Save and Exit" comes last
      SCOPED_TRACE(item.text);
      ++count;
      std::size_t amp = item.text.find('&');
      std::string k = "M-" + std::string(1, title) + " ";
      if (amp != std::string::npos)
        k += std::string(1, static_cast<char>(std::tolower(item.text[amp + 1])));
      else
        k += std::string(i, 'x').empty() ? "Enter" : [&] {
          std::string d;
          for (std::size_t n = 0; n < i; ++n) d += "Down ";
          return d + "Enter";
        }();
      keys(k);
      ASSERT_TRUE(eventually(
          [&] {
            std::istringstream in(slurp(log));
            lines.clear();
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            return static_cast<int>(lines.size()) == count;
          },
          5s))
          << "nothing started for " << item.text << " by " << k << "\n"
          << plain();
      std::string code = std::to_string(item.id - 10);
      std::string want = program(item.id) == "WRITE"
                             ? "WRITE " + (pkg / "WTALLIX.DOC").string()
                             : program(item.id) + " " + pkg.string() + " \"\"," + code + ",0";
      EXPECT_EQ(lines.back(), want);
      EXPECT_TRUE(eventually([&] { return slurp(pkg / "tallix.def") == "\"\"," + code + ",0"; },
                             2s))
          << slurp(pkg / "tallix.def");
      ASSERT_TRUE(menu_up()) << plain();
    }
  }
  EXPECT_EQ(count, 28);
  keys("M-f s");
  ASSERT_TRUE(shows("SHELL-ENDED 0")) << plain();
  EXPECT_EQ(slurp(pkg / "tallix.def"), "\"\",0,0");
}

// Inside tmux the program opens in a new window of the session, in the package folder and with
// the package's settings, and the shell's window stays as it was.
TEST_F(TextShell, InsideTmuxAProgramOpensInANewWindowOfTheSession) {
  fs::path log = tmp.path() / "started", go = tmp.path() / "go";
  std::ofstream(pkg / "TLXINFO.EXE")
      << "#!/bin/sh\necho \"$(pwd) $TALLIX_DRIVE_Q $(cat tallix.def)\" > '" << log.string()
      << "'\nwhile [ ! -e '" << go.string() << "' ]; do sleep 0.05; done\n";
  fs::permissions(pkg / "TLXINFO.EXE", fs::perms::owner_all);
  start(shell_cmd(true, "TALLIX_DRIVE_Q=/srv/q"));
  ASSERT_TRUE(menu_up()) << plain();
  keys("M-h o");
  ASSERT_TRUE(eventually([&] { return fs::exists(log) && !slurp(log).empty(); }, 5s));
  EXPECT_EQ(slurp(log), pkg.string() + " /srv/q \"\",41,0\n");
  EXPECT_EQ(command_output(tmux("list-windows -t tlx -F '#{window_index}'")), "0\n1\n")
      << "a new window";
  Pane shell = pane("tlx:0");
  EXPECT_EQ(shell.text(1, 29, 52), "Tallix v 1.5 for Windows") << "the shell's window";
  std::ofstream(go) << "go";
  EXPECT_TRUE(eventually([&] { return command_output(tmux("list-windows -t tlx -F x")) == "x\n"; },
                         5s))
      << "the program's window closes with it";
  keys("-t tlx:0 C-c");
  EXPECT_TRUE(shows("SHELL-ENDED 0"));
}

// "&Instructions View/Print" with no word processor named: the manual as text in this terminal,
// a page at a time, and Esc back to the menu.
TEST_F(TextShell, InstructionsWithoutAWordProcessorShowTheManualAsText) {
  start(shell_cmd(false, "", "-u TALLIX_WRITE"));
  ASSERT_TRUE(menu_up()) << plain();
  keys("M-v i");
  ASSERT_TRUE(shows("Lines 1 to 23 of ")) << plain();
  Pane p = pane();
  EXPECT_EQ(p.text(1, 1, 12), " WTALLIX.DOC");
  EXPECT_NE(plain().find("TALLIX v 1.5 for Windows"), std::string::npos) << "the manual's title";
  EXPECT_NE(plain().find("1. About TALLIX"), std::string::npos);
  EXPECT_EQ(plain().find("\\par"), std::string::npos) << "no Rich Text codes";
  keys("PageDown");
  ASSERT_TRUE(shows("Lines 24 to 46 of ")) << plain();
  keys("Escape");
  ASSERT_TRUE(menu_up()) << plain();
  // The command starts the word processor first and writes its code after, as on Windows.
  EXPECT_TRUE(eventually([&] { return slurp(pkg / "tallix.def") == "\"\",36,0"; }, 2s));
  keys("C-c");
  EXPECT_TRUE(shows("SHELL-ENDED 0"));
}

// A hand-off file that cannot be written: the box with its caption, text and OK button over the
// menu; Enter takes it away, and the command goes on to start its program.
TEST_F(TextShell, FailureToWriteTheHandOffFileShowsItsBox) {
  fs::create_directories(pkg / "tallix.def");  // a folder where the file would be
  fs::path log = tmp.path() / "started";
  std::ofstream(pkg / "TLXINFO.EXE") << "#!/bin/sh\necho started > '" << log.string() << "'\n";
  fs::permissions(pkg / "TLXINFO.EXE", fs::perms::owner_all);
  start(shell_cmd());
  ASSERT_TRUE(menu_up()) << plain();
  keys("M-h o");
  ASSERT_TRUE(shows("Error In Writing File to Drive.")) << plain();
  std::string screen = plain();
  EXPECT_NE(screen.find("File Error."), std::string::npos);
  EXPECT_NE(screen.find("[  OK  ]"), std::string::npos);
  Pane p = pane();
  int row = 0;
  for (int r = 1; r <= 25 && !row; ++r)
    if (p.text(r).find("File Error.") != std::string::npos) row = r;
  ASSERT_GT(row, 2);
  EXPECT_EQ(p.at(40, row).bg, kBlue) << "the box's caption bar";
  EXPECT_FALSE(fs::exists(log)) << "the box waits for its OK";
  keys("Enter");
  EXPECT_TRUE(eventually([&] { return fs::exists(log); }, 5s))
      << "the program is started all the same";
  ASSERT_TRUE(eventually([&] { return plain().find("File Error.") == std::string::npos; }, 5s))
      << plain();
  ASSERT_TRUE(menu_up()) << plain();
  keys("C-c");
  EXPECT_TRUE(shows("SHELL-ENDED 0"));
}

// Ctrl-C, or SIGTERM, ends the shell as closing its window does: exit status 0, no tallix.def,
// the terminal as it was.
TEST_F(TextShell, CtrlCOrASignalEndsTheShellLikeAClosedWindowWithTheTerminalRestored) {
  start(shell_cmd());
  ASSERT_TRUE(menu_up()) << plain();
  keys("C-c");
  ASSERT_TRUE(shows("SHELL-ENDED 0")) << plain();
  EXPECT_FALSE(fs::exists(pkg / "tallix.def"));
  ASSERT_TRUE(eventually([&] { return !slurp(tmp.path() / "stty.after").empty(); }, 2s));
  EXPECT_EQ(slurp(tmp.path() / "stty.before"), slurp(tmp.path() / "stty.after"));

  fresh_server();
  fs::remove(tmp.path() / "stty.after");
  fs::path pid = tmp.path() / "pid";
  start("stty -g > " + quoted((tmp.path() / "stty.before").string()) + "; sh -c " +
        quoted("echo $$ > " + quoted(pid.string()) + "; exec env -u DISPLAY -u TMUX TERM=" + term +
               " ./WTALLIX.EXE") +
        "; echo SHELL-ENDED $?; stty -g > " + quoted((tmp.path() / "stty.after").string()));
  ASSERT_TRUE(menu_up()) << plain();
  ASSERT_TRUE(eventually([&] { return !slurp(pid).empty(); }, 2s));
  command_output("kill -TERM " + slurp(pid));
  ASSERT_TRUE(shows("SHELL-ENDED 0")) << plain();
  EXPECT_FALSE(fs::exists(pkg / "tallix.def"));
  ASSERT_TRUE(eventually([&] { return !slurp(tmp.path() / "stty.after").empty(); }, 2s));
  EXPECT_EQ(slurp(tmp.path() / "stty.before"), slurp(tmp.path() / "stty.after"));
}

TEST_F(TextShell, TerminalSmallerThan80By25ShowsAMessageUntilItIsLargeEnough) {
  start(shell_cmd(), 70, 20);
  ASSERT_TRUE(shows("Make the terminal at least")) << plain();
  EXPECT_TRUE(shows("80 columns by 25 rows."));
  command_output(tmux("resize-window -t tlx -x 80 -y 25"));
  ASSERT_TRUE(menu_up()) << plain();
  keys("C-c");
  EXPECT_TRUE(shows("SHELL-ENDED 0"));
}

// make run (scripts/run-package) on a machine without a display: the build tree's launcher
// brings the package folder in the home folder up to date, keeping what the user had there, and
// the shell starts in this terminal.
TEST_F(TextShell, MakeRunWithoutADisplayStartsTheShellInTheTerminal) {
  fs::path build = tmp.path() / "build", home = tmp.path() / "home";
  fs::create_directories(build / "dist");
  fs::create_directories(build / "bin");
  fs::create_directories(home / "WTLX");
  for (const auto& e : fs::directory_iterator(pkg))
    fs::copy_file(e.path(), build / "dist" / e.path().filename());
  fs::copy_file(fs::path(shell_test::dist_dir()).parent_path() / "bin" / "tallix",
                build / "bin" / "tallix");
  std::ofstream(home / "WTLX" / "LIM.RSP") << "the user's responses";
  // What an earlier make run left in build/pkg: moved into the folder, never deleted.
  fs::create_directories(build / "pkg");
  std::ofstream(build / "pkg" / "OLD.RSP") << "responses of an earlier make run";
  start("env -u DISPLAY -u TMUX -u TALLIX_DRIVE_C HOME=" + quoted(home.string()) + " TERM=" + term +
        " " + quoted(shell_test::source_dir() + "/scripts/run-package") + " " +
        quoted(build.string()) + " 2>/dev/null; echo SHELL-ENDED $?");
  ASSERT_TRUE(menu_up()) << plain();
  keys("C-c");
  EXPECT_TRUE(shows("SHELL-ENDED 0")) << plain();
  EXPECT_EQ(slurp(home / "WTLX" / "LIM.RSP"), "the user's responses");
  EXPECT_TRUE(slurp(home / "WTLX" / "TLXRESP.EXE") == slurp(build / "dist" / "TLXRESP.EXE"));
  EXPECT_EQ(slurp(home / "WTLX" / "OLD.RSP"), "responses of an earlier make run");
  EXPECT_EQ(slurp(build / "pkg.moved" / "OLD.RSP"), "responses of an earlier make run");

  // And again: the folder is the user's, not made anew.
  fresh_server();
  start("env -u DISPLAY -u TMUX -u TALLIX_DRIVE_C HOME=" + quoted(home.string()) + " TERM=" + term +
        " " + quoted(shell_test::source_dir() + "/scripts/run-package") + " " +
        quoted(build.string()) + " 2>/dev/null; echo SHELL-ENDED $?");
  ASSERT_TRUE(menu_up()) << plain();
  keys("C-c");
  EXPECT_TRUE(shows("SHELL-ENDED 0")) << plain();
  EXPECT_EQ(slurp(home / "WTLX" / "LIM.RSP"), "the user's responses");
  EXPECT_EQ(slurp(home / "WTLX" / "OLD.RSP"), "responses of an earlier make run");
}

}  // namespace
