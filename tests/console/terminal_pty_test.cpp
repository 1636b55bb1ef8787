// The terminal backend on a pseudo-terminal: what it sends, the keys it decodes, and the terminal
// it leaves behind on every way out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <string>

#include "pty_terminal.h"
#include "screen.h"

namespace {

using tallix_test::PtyTerminal;

bool has(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

// A small picture: a box corner row and a word, in the package's colours.
console::Screen picture() {
  console::Screen s;
  const std::uint8_t box[] = {0xC9, 0xCD, 0xBB};  // ╔═╗
  for (int i = 0; i < 3; ++i) s.at(20 + i, 5) = console::Cell{box[i], 0x70};
  const char* word = "Tallix";
  for (int i = 0; word[i]; ++i)
    s.at(30 + i, 7) = console::Cell{static_cast<std::uint8_t>(word[i]), 0x5E};
  return s;
}

TEST(TerminalPty, ShowsTheScreenAndSendsOnlyWhatChanged) {
  PtyTerminal t;
  console::Screen s = picture();
  t.display().present(s);
  std::string first = t.take_output();
  EXPECT_TRUE(has(first, "\u2554\u2550\u2557")) << "box characters as Unicode";
  EXPECT_TRUE(has(first, "Tallix"));

  t.display().present(s);
  EXPECT_EQ(t.take_output(), "") << "an unchanged screen sends nothing";

  // A page of text changing everywhere, then one field character.
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c)
      s.at(c, r) = console::Cell{static_cast<std::uint8_t>('A' + (r + c) % 26), 0x70};
  t.display().present(s);
  std::size_t page = t.take_output().size();
  s.at(40, 12) = console::Cell{0xE9, 0x5E};  // Θ
  t.display().present(s);
  std::string small = t.take_output();
  EXPECT_TRUE(has(small, "\u0398"));
  EXPECT_GT(page, 2000u);
  EXPECT_LT(small.size() * 20, page) << "one cell costs a small part of a page";
}

TEST(TerminalPty, CursorShapeAndBell) {
  PtyTerminal t;
  console::Screen s = picture();
  s.set_cursor_shape(console::CursorShape{0x20, 0});
  t.display().present(s);
  EXPECT_TRUE(has(t.take_output(), "\x1b[?25l")) << "hidden";
  s.set_cursor_shape(console::CursorShape{6, 7});
  s.move(10, 3);
  t.display().present(s);
  std::string shown = t.take_output();
  EXPECT_TRUE(has(shown, "\x1b[?25h")) << "shown";
  EXPECT_TRUE(has(shown, "\x1b[3;10H")) << "at column 10 of row 3";
  t.display().bell();
  EXPECT_TRUE(has(t.take_output(), "\a"));
}

TEST(TerminalPty, KeysAreDecodedToDosCodes) {
  struct Case { std::string typed, dos; const char* name; } cases[] = {
      {"\r", "\r", "Enter"},
      {"\x7f", "\b", "Backspace as 127"},
      {"\b", "\b", "Backspace as 8"},
      {"\x03", "\x03", "Ctrl-C, an ordinary key"},
      {"\x1bOD", std::string("\0K", 2), "Left"},
      {"\x1b[3~", std::string("\0S", 2), "Del"},
      {"\x1bOH", std::string("\0G", 2), "Home"},
      {"\x1bOP", std::string("\0;", 2), "F1"},
      {"\x1b[21~", std::string("\0D", 2), "F10"},
      {"\xc3\xa9", "\x82", "e acute in UTF-8"},
      {"\x1b[99~z", "z", "unknown sequence dropped"},
      {"\x1b", "\x1b", "Esc alone"},
  };
  PtyTerminal t;
  t.display().present(picture());
  for (const Case& c : cases) {
    t.type(c.typed);
    std::string got;
    for (std::size_t i = 0; i < c.dos.size(); ++i) got += static_cast<char>(t.input().next_key());
    EXPECT_EQ(got, c.dos) << c.name;
  }
  EXPECT_FALSE(t.input().key_waiting());
  t.type("q");
  EXPECT_TRUE(t.input().key_waiting());
  EXPECT_EQ(t.input().next_key(), 'q');
}

TEST(TerminalPty, ATooSmallTerminalShowsAMessageUntilItIsLargeEnough) {
  PtyTerminal t(60, 20);
  t.display().present(picture());
  std::string small = t.take_output();
  EXPECT_TRUE(has(small, "Please make the terminal at least 80 x 25"));
  EXPECT_FALSE(has(small, "Tallix"));

  t.resize(100, 30);
  t.type("x");
  EXPECT_EQ(t.input().next_key(), 'x');
  std::string large = t.take_output();
  EXPECT_TRUE(has(large, "Tallix")) << "drawn again in full";
  EXPECT_TRUE(has(large, "\x1b[7;30H")) << "at the top-left corner";
}

// Runs the backend in a child on a fresh pseudo-terminal, ends it in one of its ways out, and
// checks what the terminal is left with.
struct WayOut {
  const char* name;
  int signal;  // sent by the parent while the child waits for a key; 0: the child calls exit
};

class TerminalRestore : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestore, TheTerminalIsRestored) {
  const WayOut& w = GetParam();
  tallix_test::pty_environment();
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ioctl(master, TIOCSWINSZ, &ws);
  termios before{};
  tcgetattr(slave, &before);

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(master);
    std::FILE* out = fdopen(dup(slave), "w");
    std::FILE* in = fdopen(dup(slave), "r");
    console::Backend b = console::make_terminal_backend_on(out, in, tallix_test::kPtyTerm);
    b.display->present(picture());
    if (w.signal == 0) std::exit(0);
    b.input->next_key();
    std::_Exit(42);  // the signal should have ended it before any key
  }

  // Everything the child sends, until it has gone.
  std::string seen;
  bool signalled = false;
  int status = 0;
  for (int spins = 0; spins < 1000; ++spins) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
    }
    if (!signalled && w.signal && has(seen, "Tallix")) {
      kill(pid, w.signal);
      signalled = true;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  // The rest of the output after the child's end.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) break;
    char buf[4096];
    ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }

  if (w.signal) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), w.signal) << "ended by the signal itself";
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::size_t shown = seen.find("Tallix");
  ASSERT_NE(shown, std::string::npos);
  EXPECT_NE(seen.find("\x1b[?1049l", shown), std::string::npos) << "the normal screen is back";
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_EQ(after.c_iflag & ICRNL, before.c_iflag & ICRNL);
  ::close(slave);
  ::close(master);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, TerminalRestore,
                         ::testing::Values(WayOut{"exit", 0}, WayOut{"SIGINT", SIGINT},
                                           WayOut{"SIGTERM", SIGTERM}, WayOut{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// xterm's own type has eight colours and only 64 pairs: the colours must still show, and black
// on black, the combination without a pair, shows as a blank on black.
TEST(TerminalPty, EightColoursInSixtyFourPairs) {
  PtyTerminal t(80, 25, "xterm");
  console::Screen s;
  s.at(10, 3) = console::Cell{'Y', 0x5E};  // bright yellow on magenta
  s.at(11, 3) = console::Cell{'Q', 0x00};  // black on black
  t.display().present(s);
  std::string out = t.take_output();
  EXPECT_TRUE(has(out, "\x1b[45m")) << "magenta background";
  EXPECT_TRUE(has(out, "\x1b[33m")) << "yellow foreground";
  EXPECT_TRUE(has(out, "Y"));
  EXPECT_FALSE(has(out, "Q")) << "a black character on black is not sent";
}
