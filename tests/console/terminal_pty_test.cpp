// The terminal backend on a pseudo-terminal: what it sends, the keys it decodes, and the terminal
// it leaves behind on every way out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "conio.h"
#include "pty_terminal.h"
#include "screen.h"
#include "screen_test.h"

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

// A program's page as the conio calls draw it.
void draw_page() {
  textbackground(BLUE);
  clrscr();
  gotoxy(30, 7);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs("Tallix");
}

// A small double-line box, drawn a character at a time.
void mywindow_like_box() {
  textattr(0x70);
  gotoxy(40, 10);
  for (int c : {0xC9, 0xCD, 0xCD, 0xBB}) putch(c);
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
  struct Case {
    std::string typed, dos;
    const char* name;
  } cases[] = {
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
      {"\xe2\x80\x93", std::string("\0\xff\xe2\x80\x93", 5), "an en dash: the wide key"},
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
  // as a program reads it: the wide key's character kept, not passed on as keys
  t.type("\xe2\x80\x94q");
  EXPECT_EQ(t.input().key(), 0);
  EXPECT_EQ(t.input().key(), 0xFF);
  EXPECT_EQ(t.input().wide(), U'\u2014');
  EXPECT_EQ(t.input().key(), 'q');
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

// The colours a terminal shows, read from what was sent to it: the state its SGR sequences leave
// at each character.
struct Shown {
  int fg = -1, bg = -1;  // ANSI colour numbers, 8-15 bright; -1: the terminal's default
  bool bold = false, blink = false;
};

std::map<char, Shown> shown_colours(const std::string& out) {
  std::map<char, Shown> at;
  Shown st;
  for (std::size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (c == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
      if (end < out.size() && out[end] == 'm') {
        std::vector<int> ps;
        std::string body = out.substr(i + 2, end - i - 2) + ";";
        for (std::size_t k = 0, semi; (semi = body.find(';', k)) != std::string::npos; k = semi + 1)
          ps.push_back(semi == k ? 0 : std::atoi(body.substr(k, semi - k).c_str()));
        for (std::size_t j = 0; j < ps.size(); ++j) {
          int p = ps[j];
          if (p == 0) st = Shown{};
          else if (p == 1) st.bold = true;
          else if (p == 5) st.blink = true;
          else if (p == 22) st.bold = false;
          else if (p == 25) st.blink = false;
          else if (p >= 30 && p <= 37) st.fg = p - 30;
          else if (p == 39) st.fg = -1;
          else if (p >= 40 && p <= 47) st.bg = p - 40;
          else if (p == 49) st.bg = -1;
          else if (p >= 90 && p <= 97) st.fg = p - 90 + 8;
          else if (p >= 100 && p <= 107) st.bg = p - 100 + 8;
          else if ((p == 38 || p == 48) && j + 2 < ps.size() && ps[j + 1] == 5) {
            (p == 38 ? st.fg : st.bg) = ps[j + 2];
            j += 2;
          }
        }
      }
      i = end;
    } else if (c == '\x1b' && i + 1 < out.size()) {
      i += out[i + 1] == '(' || out[i + 1] == ')' ? 2 : 1;  // character set choices and the like
    } else if (c >= 'a' && c <= 'z') {
      at[c] = st;
    }
  }
  return at;
}

// Every attribute shows as background x 16 + foreground gives it, with 128 blinking: in sixteen
// colours where the terminal has them, else in eight with the bright ones bold.
TEST(TerminalPty, ColoursAsTheAttributesGiveThem) {
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // DOS colour 0-7 as the terminal numbers it
  const std::uint8_t attrs[] = {0x07, 0x70, 0x1E, 0x5E, 0x17, 0x10, 0x71, 0x4C,
                                0x3A, 0x62, 0x09, 0x2F, 0x8F, 0xF1, 0x8E};
  struct Term {
    const char* name;
    bool sixteen;
  } terms[] = {
      {"xterm-256color", true}, {"screen-256color", true}, {"xterm", false},
      {"screen", false},        {"linux", false},
  };
  for (const Term& term : terms) {
    PtyTerminal t(80, 25, term.name);
    console::Screen s;
    for (std::size_t i = 0; i < std::size(attrs); ++i)
      s.at(10 + 2 * static_cast<int>(i), 3) = console::Cell{static_cast<std::uint8_t>('a' + i),
                                                            attrs[i]};
    t.display().present(s);
    std::map<char, Shown> got = shown_colours(t.take_output());
    for (std::size_t i = 0; i < std::size(attrs); ++i) {
      int a = attrs[i];
      char ch = static_cast<char>('a' + i);
      ASSERT_TRUE(got.count(ch)) << term.name << ": attribute " << std::hex << a << " not drawn";
      const Shown& g = got[ch];
      int fg = ansi[a & 7] + (term.sixteen && (a & 8) ? 8 : 0);
      EXPECT_EQ(g.fg, fg) << term.name << ": foreground of " << std::hex << a;
      EXPECT_EQ(g.bg, ansi[(a >> 4) & 7]) << term.name << ": background of " << std::hex << a;
      EXPECT_EQ(g.bold, !term.sixteen && (a & 8)) << term.name << ": bold for " << std::hex << a;
      EXPECT_EQ(g.blink, (a & 0x80) != 0) << term.name << ": blink for " << std::hex << a;
    }
  }
}

// A shown cursor is the PC's underline, on a terminal that can set its cursor style; a hidden one
// is hidden. At the end the terminal's own style comes back.
TEST(TerminalPty, TheShownCursorIsAnUnderline) {
  struct Term {
    const char* name;
    const char* underline;
    const char* back;
  } terms[] = {
      {"xterm-256color", "\x1b[3 q", "\x1b[2 q"},
      {"xterm", "\x1b[3 q", "\x1b[2 q"},
      {"screen", nullptr, nullptr},  // no cursor styles: nothing of them is sent
  };
  for (const Term& term : terms) {
    PtyTerminal t(80, 25, term.name);
    console::Screen s = picture();
    s.set_cursor_shape(console::CursorShape{0x20, 0});
    t.display().present(s);
    std::string hidden = t.take_output();
    EXPECT_TRUE(has(hidden, "\x1b[?25l")) << term.name;
    EXPECT_FALSE(has(hidden, " q")) << term.name;
    s.set_cursor_shape(console::CursorShape{6, 7});
    t.display().present(s);
    std::string shown = t.take_output();
    std::size_t visible = shown.find("\x1b[?25h");
    ASSERT_NE(visible, std::string::npos) << term.name;
    if (term.underline)
      EXPECT_NE(shown.find(term.underline, visible), std::string::npos)
          << term.name << ": the underline, after the terminal's own visible-cursor sequence";
    else EXPECT_FALSE(has(shown, " q")) << term.name;
    s.move(5, 5);
    t.display().present(s);
    EXPECT_FALSE(has(t.take_output(), " q")) << term.name << ": sent once, not at every update";
    t.display().restore();
    std::string end = t.take_output();
    if (term.back) EXPECT_TRUE(has(end, term.back)) << term.name;
    else EXPECT_FALSE(has(end, " q")) << term.name;
  }
}

// Puts the terminal backend under the conio calls for one test, and takes it away again while
// the pseudo-terminal is still open.
struct ConioOnPty {
  explicit ConioOnPty(PtyTerminal& t) {
    t.take_output();  // the terminal's own set-up
    console::install_backend(t.take_backend());
    console::the_screen() = console::Screen{};
  }
  ~ConioOnPty() { console::install_backend(console::Backend{}); }
};

TEST(TerminalPty, ADrawingProgramSendsNothingUntilItAwaitsAKey) {
  PtyTerminal t;
  ConioOnPty conio(t);
  draw_page();
  mywindow_like_box();
  std_putc(7);
  std::string before = t.take_output();
  EXPECT_TRUE(has(before, "\a")) << "the bell rings at once";
  EXPECT_FALSE(has(before, "Tallix")) << "but nothing drawn goes with it";
  t.type("k");
  EXPECT_EQ(getch(), 'k');
  std::string page = t.take_output();
  EXPECT_TRUE(has(page, "Tallix"));
  EXPECT_TRUE(has(page, "\u2554\u2550\u2550\u2557")) << "the box";
  gotoxy(30, 8);
  cputs("More");
  clrscr();
  EXPECT_EQ(t.take_output(), "") << "nothing while drawing again";
  std_putc(7);
  EXPECT_EQ(t.take_output(), "\a") << "the bell alone";
  t.type("q");
  EXPECT_EQ(getch(), 'q');
  EXPECT_FALSE(has(t.take_output(), "More")) << "the cleared screen, not what was drawn before";
  // Asking whether a key is there shows the screen as well.
  gotoxy(10, 10);
  cputs("Polled");
  EXPECT_EQ(kbhit(), 0);
  EXPECT_TRUE(has(t.take_output(), "Polled"));
  t.type("z");
  bool there = false;
  for (int tries = 0; tries < 500 && !there; ++tries) {
    there = kbhit() != 0;
    if (!there) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(there);
  EXPECT_EQ(getch(), 'z');
}

// The test program (pty_program.cpp) in a child process whose standard input and output are a
// fresh pseudo-terminal of type xterm-256color, its controlling terminal: what it sends is read
// from the master side, keys are typed there, and a new size there reaches it as it would from a
// terminal window.
class ChildOnPty {
 public:
  // `escdelay`: the child's ESCDELAY, or nullptr for none.
  explicit ChildOnPty(const char* how, const char* escdelay = nullptr) {
    tallix_test::pty_environment();
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    tcgetattr(slave, &modes_before_);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::close(master_);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      ::close(slave);
      setenv("TERM", tallix_test::kPtyTerm, 1);
      unsetenv("TALLIX_CONSOLE");
      if (escdelay) setenv("ESCDELAY", escdelay, 1);
      execl(PTY_PROGRAM, PTY_PROGRAM, how, static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    slave_ = slave;
  }

  ~ChildOnPty() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    ::close(slave_);
    ::close(master_);
  }

  ChildOnPty(const ChildOnPty&) = delete;
  ChildOnPty& operator=(const ChildOnPty&) = delete;

  // Reads until `needle` comes after everything an earlier wait found; false after 10 seconds.
  bool wait_for(const std::string& needle) {
    for (int spins = 0; spins < 500; ++spins) {
      std::size_t at = seen_.find(needle, from_);
      if (at != std::string::npos) {
        from_ = at + needle.size();
        return true;
      }
      read_some(20);
    }
    return false;
  }

  // Reads everything until the child has ended, and gives its wait status.
  int wait_exit() {
    int status = 0;
    for (int spins = 0; spins < 500 && !exited_; ++spins) {
      read_some(20);
      if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
    }
    while (read_some(50)) {
    }
    return exited_ ? status : -1;
  }

  void type(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("write to the master failed");
  }
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel tells the child with SIGWINCH
  }
  void signal(int sig) { kill(pid_, sig); }

  // Waits for each of `texts` in turn.
  bool wait_for_each(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
      if (!wait_for(t)) return false;
    return true;
  }

  const std::string& seen() const { return seen_; }
  // What was read after the last wait_for's find.
  std::string since() const { return seen_.substr(from_); }
  termios modes_before() const { return modes_before_; }
  termios modes_now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  bool read_some(int wait_ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    seen_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1, slave_ = -1;
  bool exited_ = false;
  termios modes_before_{};
  std::string seen_;
  std::size_t from_ = 0;
};

// The ways a program ends, each checked for the terminal it leaves behind.
struct WayOut {
  const char* name;
  int signal;       // sent while the program waits for a key
  const char* how;  // without a signal: how the program ends
};

class TerminalRestore : public ::testing::TestWithParam<WayOut> {};

TEST_P(TerminalRestore, TheTerminalIsRestored) {
  const WayOut& w = GetParam();
  ChildOnPty child(w.signal ? "wait" : w.how);
  // The page reaches the terminal at the key wait, or, with none, only at the program's end.
  ASSERT_TRUE(child.wait_for("Tallix")) << child.seen();
  if (w.signal) child.signal(w.signal);
  int status = child.wait_exit();
  if (w.signal) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), w.signal) << "ended by the signal itself";
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(has(child.since(), "\x1b[?1049l")) << "the normal screen is back";
  EXPECT_TRUE(has(child.since(), "\x1b[2 q")) << "the terminal's own cursor style is back";
  termios before = child.modes_before(), after = child.modes_now();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), before.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_EQ(after.c_iflag & ICRNL, before.c_iflag & ICRNL);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, TerminalRestore,
    ::testing::Values(WayOut{"dos_exit", 0, "dos_exit"}, WayOut{"end_of_main", 0, "return"},
                      WayOut{"SIGINT", SIGINT, ""}, WayOut{"SIGTERM", SIGTERM, ""},
                      WayOut{"SIGHUP", SIGHUP, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A terminal resized while the program waits for a key is drawn again at once, without a key:
// larger, too small (the message), and back to 80 x 25.
TEST(TerminalResize, ARunningProgramIsRedrawnAtOnce) {
  ChildOnPty child("keys");
  ASSERT_TRUE(child.wait_for("Tallix")) << child.seen();
  child.resize(100, 30);
  EXPECT_TRUE(child.wait_for("\x1b[2J")) << "cleared";
  EXPECT_TRUE(child.wait_for("Tallix")) << "and drawn again in full: " << child.since();
  child.resize(60, 20);
  EXPECT_TRUE(child.wait_for("Please make the terminal at least 80 x 25")) << child.since();
  child.resize(80, 25);
  EXPECT_TRUE(child.wait_for("Tallix")) << "drawn again at its old size: " << child.since();
  child.type("#");
  EXPECT_TRUE(child.wait_for("#")) << "keys still arrive: " << child.since();
  child.type("q");
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A byte that is no UTF-8 character (a Latin-1 terminal, an 8-bit Alt key) followed by an arrow
// or Del costs only itself: the key after it arrives, and the program goes on.
TEST(TerminalPty, AByteThatIsNoCharacterIsDroppedAndTheKeyAfterItCounts) {
  struct Case {
    std::string typed, dos;
    const char* name;
  } cases[] = {
      {"\xe9\x1bOD", std::string("\0K", 2), "Latin-1 e acute, then Left"},
      {"\xe9\x1b[3~", std::string("\0S", 2), "Latin-1 e acute, then Del"},
      {"\xe9"
       "a",
       "a", "Latin-1 e acute, then a"},
      {"\xff\xfe\x1bOA", std::string("\0H", 2), "two bytes that begin nothing, then Up"},
      {"\xc3\xa9", "\x82", "and UTF-8 still reads"},
  };
  PtyTerminal t;
  t.display().present(picture());
  for (const Case& c : cases) {
    t.type(c.typed);
    std::string got;
    for (std::size_t i = 0; i < c.dos.size(); ++i) got += static_cast<char>(t.input().next_key());
    EXPECT_EQ(got, c.dos) << c.name;
  }
}

// The program writes the code of each key it reads as <code>.
TEST(TerminalKeys, AByteThatIsNoCharacterDoesNotEndTheProgram) {
  ChildOnPty child("codes");
  ASSERT_TRUE(child.wait_for("Tallix")) << child.seen();
  child.type("\xe9\x1bOD");
  EXPECT_TRUE(child.wait_for_each({"<0>", "<75>"})) << "Left: " << child.since();
  child.type("\xe9\x1b[3~");
  EXPECT_TRUE(child.wait_for_each({"<0>", "<83>"})) << "Del: " << child.since();
  child.type("\xe9"
             "a");
  EXPECT_TRUE(child.wait_for("<97>")) << "a: " << child.since();
  child.type("q");
  int status = child.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The Esc wait is the user's ESCDELAY: an arrow whose bytes come apart over a slow link is still
// an arrow when they come within it. Without it the wait is short, and the same bytes are an Esc
// and two letters. The program writes the code of each key it reads as <code>.
TEST(TerminalKeys, TheEscWaitIsTheUsersEscdelay) {
  struct Case {
    const char* escdelay;
    std::vector<std::string> shown;
    bool esc;  // whether the Esc key was read
    const char* name;
  } cases[] = {
      {"5000", {"<0>", "<75>"}, false, "ESCDELAY=5000: Left"},
      {nullptr, {"<27>", "<79>", "<68>"}, true, "no ESCDELAY: Esc, O and D"},
  };
  for (const Case& c : cases) {
    ChildOnPty child("codes", c.escdelay);
    ASSERT_TRUE(child.wait_for("Tallix")) << c.name << ": " << child.seen();
    child.type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    child.type("OD");
    EXPECT_TRUE(child.wait_for_each(c.shown)) << c.name << ": " << child.since();
    child.type("q");
    int status = child.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    EXPECT_EQ(c.esc, has(child.seen(), "<27>")) << c.name << ": " << child.seen();
  }
}

// Without a terminal type, or with one the system does not know, a program says so once, on its
// error output, and ends: whether it first awaits a key or returns from main with a page drawn.
TEST(TerminalKeys, AnUnknownTerminalIsToldOnce) {
  struct Case {
    const char* env;
    const char* how;
    const char* message;
  } cases[] = {
      {"-u TERM", "keys", "The terminal's type is not known: TERM is not set.\n"},
      {"-u TERM", "return", "The terminal's type is not known: TERM is not set.\n"},
      {"TERM=", "dos_exit", "The terminal's type is not known: TERM is not set.\n"},
      {"TERM=no-such-terminal", "keys",
       "The terminal type \"no-such-terminal\" (TERM) is not known on this system.\n"},
      {"TERM=no-such-terminal", "return",
       "The terminal type \"no-such-terminal\" (TERM) is not known on this system.\n"},
  };
  for (const Case& c : cases) {
    std::string out = tallix_test::command_output(
        std::string("env -u TALLIX_CONSOLE ") + c.env + " " PTY_PROGRAM " " + c.how +
        " </dev/null 2>&1 >/dev/null; echo \"status $?\"");
    EXPECT_EQ(out, std::string(c.message) + "status 1\n") << c.env << " " << c.how;
  }
}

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
