/*
 * Drives a program in a detached tmux session by running tmux command lines through the shell, and
 * reads the screen back with capture-pane. Keys are sent without waiting for the program to react,
 * so a test should follow them with shows or ends, which poll through eventually. Pane replays the
 * captured SGR sequences to give each cell its colours.
 */
#include "tmux.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "screen_test.h"

namespace tallix_test {

namespace {

// The colours and underlining an SGR sequence's parameters (`body`, as "1;38;5;11") set.
void sgr(const std::string& body, int& fg, int& bg, bool& ul) {
  // An empty parameter counts as 0, so an empty body is a reset and "1;" gives 1 and 0. After the
  // last piece k is set past the end of `body`, which stops the loop.
  std::vector<int> ps;
  std::size_t k = 0;
  do {
    std::size_t semi = body.find(';', k);
    std::string p = body.substr(k, semi == std::string::npos ? std::string::npos : semi - k);
    ps.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
    k = semi == std::string::npos ? body.size() + 1 : semi + 1;
  } while (k <= body.size());
  for (std::size_t j = 0; j < ps.size(); ++j) {
    int p = ps[j];
    if (p == 0) fg = bg = -1, ul = false;
    else if (p == 4) ul = true;
    else if (p == 24) ul = false;
    else if (p >= 30 && p <= 37) fg = p - 30;
    else if (p >= 90 && p <= 97) fg = p - 90 + 8;
    else if (p >= 40 && p <= 47) bg = p - 40;
    else if (p >= 100 && p <= 107) bg = p - 100 + 8;
    else if (p == 39) fg = -1;
    else if (p == 49) bg = -1;
    else if ((p == 38 || p == 48) && j + 2 < ps.size() && ps[j + 1] == 5) {
      (p == 38 ? fg : bg) = ps[j + 2];
      // Skips the two parameters just used, which would otherwise be read on their own: in
      // "38;5;4" the 4 is a colour, not underlining.
      j += 2;
    }
  }
}

// Tells apart the servers of one process; the process id in the socket name tells apart test
// processes.
int servers = 0;

}  // namespace

Pane::Pane(const std::string& capture, int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols) * rows) {
  // Colours and underlining carry over from cell to cell and across line ends until a sequence
  // changes them. Cells the capture does not reach keep the defaults of PaneCell.
  int row = 0, col = 0, fg = -1, bg = -1;
  bool ul = false;
  for (std::size_t i = 0; i < capture.size() && row < rows;) {
    unsigned char b = static_cast<unsigned char>(capture[i]);
    if (b == '\n') {
      ++row, col = 0, ++i;
      continue;
    }
    if (b == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      // The first letter ends the sequence. One that does not end in 'm' is skipped without taking
      // a column.
      std::size_t end = capture.find_first_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') sgr(capture.substr(i + 2, end - i - 2), fg, bg, ul);
      i = end + 1;
      continue;
    }
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (col < cols)
      cells_[static_cast<std::size_t>(row) * cols + col] = PaneCell{capture.substr(i, len), fg, bg,
                                                                    ul};
    ++col;
    i += len;
  }
}

std::string Pane::text(int row, int from, int to) const {
  std::string s;
  for (int c = from; c <= (to < 0 ? cols_ : to); ++c) s += at(c, row).glyph;
  return s;
}

bool eventually(const std::function<bool()>& ok) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::chrono::steady_clock::now() < end;) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look, for a condition that came true during the final sleep.
  return ok();
}

std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  // A quote cannot stand inside single quotes, so each one closes the string, adds an escaped
  // quote and opens it again: don't becomes 'don'\''t'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Tmux::Tmux(const std::string& name)
    : sock_(name + "-" + std::to_string(::getpid()) + "-" + std::to_string(servers++)) {}

Tmux::~Tmux() { command_output(tmux("kill-server") + " 2>/dev/null"); }

std::string Tmux::tmux(const std::string& args) const {
  return "tmux -u -f /dev/null -L " + sock_ + " " + args;
}

bool Tmux::start(const std::filesystem::path& dir, const std::string& command) const {
  // `command` is quoted once for the shell of std::system, so it reaches tmux as one argument. A
  // path inside it needs quotes of its own for the shell tmux starts, as run() gives it.
  std::string cmd = tmux("new-session -d -s e2e -x 80 -y 25 -c " + shell_quoted(dir.string()) +
                         " " + shell_quoted(command));
  return std::system(cmd.c_str()) == 0;
}

bool Tmux::run(const std::filesystem::path& dir, const std::filesystem::path& exe) const {
  return start(dir, "env -u TALLIX_CONSOLE LANG=C.UTF-8 " + shell_quoted(exe.string()));
}

std::string Tmux::screen() const {
  return command_output(tmux("capture-pane -p -t e2e 2>/dev/null"));
}

Pane Tmux::pane() const {
  return Pane(command_output(tmux("capture-pane -p -e -N -t e2e 2>/dev/null")));
}

bool Tmux::alive() const {
  // Also false when no server runs at all, so ends() succeeds after a failed start; check the
  // result of start or run first.
  return std::system(tmux("has-session -t e2e 2>/dev/null").c_str()) == 0;
}

// Not quoted, so "y Enter" sends two keys.
void Tmux::key(const std::string& keys) const { command_output(tmux("send-keys -t e2e " + keys)); }

void Tmux::text(const std::string& t) const {
  // With -l tmux does not look up key names: "Enter" is typed as five letters.
  command_output(tmux("send-keys -t e2e -l " + shell_quoted(t)));
}

void Tmux::field(const std::string& t) const {
  if (!t.empty()) text(t);
  key("Enter");
}

::testing::AssertionResult Tmux::shows(const std::string& t) const {
  // Holds the latest capture, so a failure reports the same screen the last check looked at.
  std::string s;
  if (eventually([&] { return (s = screen()).find(t) != std::string::npos; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << t << "\" on the screen:\n" << s;
}

::testing::AssertionResult Tmux::ends() const {
  if (eventually([&] { return !alive(); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still running:\n" << screen();
}

}  // namespace tallix_test
