// A program in a real terminal: tmux at 80 x 25 on a server of the test's own, and the pane read
// back, as text or cell by cell with its colours.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tallix_test {

// One cell of a pane: its glyph (UTF-8), its colours as the terminal numbers them (0-255, -1 for
// the terminal's default) and whether it is underlined.
struct PaneCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;
  bool underline = false;
};

// A pane as capture-pane -p -e -N gives it (blanks at the ends of rows kept, for their colours):
// text with SGR sequences wherever the colours change, taken apart cell by cell.
class Pane {
 public:
  Pane(const std::string& capture, int cols = 80, int rows = 25);
  // The cell at (col, row), both from 1.
  const PaneCell& at(int col, int row) const {
    return cells_[static_cast<std::size_t>(row - 1) * cols_ + (col - 1)];
  }
  // The glyphs of columns `from` to `to` (-1: the last) of a row.
  std::string text(int row, int from = 1, int to = -1) const;
  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  int cols_, rows_;
  std::vector<PaneCell> cells_;
};

// A tmux server of the test's own, on a socket no other test uses, reading no configuration,
// in UTF-8; its one session "e2e" of 80 x 25. The server goes with the object.
class Tmux {
 public:
  // The socket is named by `name`, the process id and a count.
  explicit Tmux(const std::string& name);
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // The command line of the tmux command `args` on this server.
  std::string tmux(const std::string& args) const;
  // The session started in the folder `dir`, running the shell command line `command`: false
  // when tmux could not start it (not installed, for one).
  bool start(const std::filesystem::path& dir, const std::string& command) const;
  // A program of the package on the terminal console (TALLIX_CONSOLE unset), in UTF-8.
  bool run(const std::filesystem::path& dir, const std::filesystem::path& exe) const;

  std::string screen() const;               // the pane as plain text
  Pane pane() const;                        // the pane cell by cell
  bool alive() const;                       // the session is still there
  void key(const std::string& keys) const;  // tmux's send-keys: key names ("Enter", "y", "BSpace")
  void text(const std::string& t) const;    // typed as it stands
  void field(const std::string& t) const;   // typed as it stands (if any), then Enter

  // Waits (30 seconds at the most) until the screen shows `t`; else the screen last seen.
  ::testing::AssertionResult shows(const std::string& t) const;
  // Waits (30 seconds at the most) until the session has ended with its program.
  ::testing::AssertionResult ends() const;

 private:
  std::string sock_;
};

// Waits (30 seconds at the most, looking again every 50 ms) until `ok` holds: whether it did.
bool eventually(const std::function<bool()>& ok);

// `s` in single quotes for the shell.
std::string shell_quoted(const std::string& s);

}  // namespace tallix_test
