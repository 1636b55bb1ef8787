// The terminal backend through ncursesw.
//
// The screen model is shown at the terminal's top-left corner. present() compares the screen with
// the one shown last and writes only the cells that differ, then sends everything in one update;
// nothing else reaches the terminal while a program draws. The terminal is restored on every way
// out: restore() at the program's end, at exit, on a fatal signal and on std::terminate.
#include "terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <memory>
#include <string>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "cp437.h"
#include "keydecode.h"

namespace console {
namespace {

constexpr const char* kTooSmall = "Please make the terminal at least 80 x 25";

// The DOS colour numbers 0-7 as the terminal library numbers them.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How one code-page-437 byte is drawn: a Unicode character, or in a terminal without UTF-8 a
// character of the terminal's line-drawing set (acs) or a plain substitute.
struct Glyph {
  wchar_t ch = L' ';
  bool acs = false;
};

// Without UTF-8 the lines and blocks come from the terminal's line-drawing set (single lines
// stand in for double ones); other characters beyond ASCII show as '?'.
Glyph fallback_glyph(std::uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return {static_cast<wchar_t>(b), false};
  switch (b) {
    case 0x00: return {L' ', false};
    case 0xC9: case 0xDA: case 0xD5: case 0xD6: return {L'l', true};  // top-left corners
    case 0xBB: case 0xBF: case 0xB7: case 0xB8: return {L'k', true};  // top-right corners
    case 0xC8: case 0xC0: case 0xD3: case 0xD4: return {L'm', true};  // bottom-left corners
    case 0xBC: case 0xD9: case 0xBD: case 0xBE: return {L'j', true};  // bottom-right corners
    case 0xCD: case 0xC4: return {L'q', true};                        // horizontal lines
    case 0xBA: case 0xB3: return {L'x', true};                        // vertical lines
    case 0xC5: case 0xCE: return {L'n', true};                        // crossings
    case 0xC3: case 0xCC: return {L't', true};                        // tees pointing right
    case 0xB4: case 0xB9: return {L'u', true};                        // tees pointing left
    case 0xC1: case 0xCA: return {L'v', true};                        // tees pointing up
    case 0xC2: case 0xCB: return {L'w', true};                        // tees pointing down
    case 0xB0: case 0xB1: case 0xB2: return {L'a', true};             // shades
    case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return {L'0', true};  // blocks
    default: return {L'?', false};
  }
}

class Terminal;
std::atomic<Terminal*> g_active{nullptr};

void restore_active();

// Fatal signals restore the terminal, then end the program as the signal would have.
void on_fatal_signal(int sig) {
  restore_active();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

std::terminate_handler g_old_terminate = nullptr;

// A resize of the terminal (SIGWINCH) is told through a pipe as well, so that a program waiting
// for a key wakes for it at once: the library alone can miss a resize that comes just before it
// starts to wait. The library's own handler still runs after ours.
int g_resize_pipe[2] = {-1, -1};
struct sigaction g_library_resize {};

void on_resize_signal(int sig) {
  int saved = errno;
  char b = 1;
  if (::write(g_resize_pipe[1], &b, 1) < 0) {
    // A full pipe already tells of a resize.
  }
  errno = saved;
  if (!(g_library_resize.sa_flags & SA_SIGINFO) && g_library_resize.sa_handler != SIG_DFL &&
      g_library_resize.sa_handler != SIG_IGN)
    g_library_resize.sa_handler(sig);
}

// Installed once, after the terminal library has set up its own handler.
void watch_resizes() {
  static bool done = false;
  if (done) return;
  done = true;
  if (pipe2(g_resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = on_resize_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, &g_library_resize);
}

// Empties the resize pipe; true when a resize had been told.
bool take_resize() {
  if (g_resize_pipe[0] < 0) return false;
  bool any = false;
  char buf[64];
  while (::read(g_resize_pipe[0], buf, sizeof buf) > 0) any = true;
  return any;
}

// Installed once, before the terminal library sets up its own handlers, so that ours are kept.
// A signal the program was started with ignored (nohup) stays ignored.
void install_exit_hooks() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  std::atexit(restore_active);
  g_old_terminate = std::set_terminate([] {
    restore_active();
    if (g_old_terminate) g_old_terminate();
    std::abort();
  });
}

struct ScreenDeleter {
  void operator()(SCREEN* s) const { delscreen(s); }
};

class Terminal {
 public:
  // A terminal that cannot be used is left unopened: opened() is false.
  Terminal(std::FILE* out, std::FILE* in, const char* term, int escape_delay_ms)
      : out_(out), out_fd_(fileno(out)), in_fd_(fileno(in)), escape_delay_(escape_delay_ms) {
    std::setlocale(LC_ALL, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (term == nullptr || *term == '\0') return;
    install_exit_hooks();
    scr_.reset(newterm(term, out, in));
    if (!scr_) return;
    set_term(scr_.get());
    watch_resizes();
    take_resize();  // a resize before now is in the size the library has just taken
    laid_lines_ = LINES;
    laid_cols_ = COLS;
    active_ = true;
    g_active = this;
    raw();                      // every key reaches the program; Ctrl-C is the key 3
    noecho();
    nonl();                     // Enter arrives as carriage return
    keypad(stdscr, TRUE);       // arrows and function keys come decoded
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);     // the cursor stays where the program put it
    set_escdelay(escape_delay_);
    init_colours();
    for (int b = 0; b < 256; ++b) glyphs_[b] = glyph_of(static_cast<std::uint8_t>(b));
    erase();
  }

  ~Terminal() {
    if (scr_) set_term(scr_.get());
    restore();
  }

  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool opened() const { return scr_ != nullptr; }

  void present(const Screen& s) {
    if (!active_) return;
    last_ = s;
    have_last_ = true;
    draw();
  }

  void bell() {
    if (active_) beep();
  }

  void restore() {
    if (!active_) return;
    active_ = false;
    Terminal* self = this;
    g_active.compare_exchange_strong(self, nullptr);
    curs_set(1);
    if (shaped_) {
      // The terminal's own cursor style again: its reset sequence, or the style numbered 0.
      if (const char* se = capability("Se"))
        send(se);
      else if (const char* ss = capability("Ss"))
        send(tiparm(ss, 0));
    }
    endwin();
  }

  int next_key() {
    for (;;) {
      if (qpos_ < queue_.size()) {
        int k = static_cast<unsigned char>(queue_[qpos_++]);
        if (qpos_ == queue_.size()) {
          queue_.clear();
          qpos_ = 0;
        }
        return k;
      }
      if (!active_) terminal_gone();
      if (take_resize()) {
        resize_told();
        continue;
      }
      if (dec_.pending()) {
        // An Esc, or a sequence begun: the rest must come within the escape delay.
        Read r = read_one(escape_delay_);
        if (r == Read::Nothing) dec_.feed(keys::Event{keys::Kind::Pause, 0}, queue_);
        if (r == Read::Gone) terminal_gone();
        continue;
      }
      if (read_one(0) == Read::Event) continue;
      // Nothing held anywhere: sleep until a key or a resize comes.
      pollfd p[2] = {{in_fd_, POLLIN, 0}, {g_resize_pipe[0], POLLIN, 0}};
      if (poll(p, g_resize_pipe[0] < 0 ? 1 : 2, -1) < 0) continue;  // a signal: look again
      if (p[0].revents != 0 && read_one(-1) == Read::Gone) terminal_gone();
    }
  }

  bool key_waiting() {
    if (!active_) return false;
    while (qpos_ >= queue_.size() && read_one(0) == Read::Event) {
    }
    return qpos_ < queue_.size();
  }

 private:
  enum class Read {
    Event,        // something came and was handled
    Nothing,      // the wait ended with nothing
    Interrupted,  // a signal that the program survives came first: read again
    Gone,         // the end of the input: the terminal has gone away
  };

  // Reads one input event, waiting at most `wait_ms` (-1: until one comes), and feeds it to the
  // decoder. The library is asked for bytes, not characters: the decoder gathers UTF-8 itself, so
  // that a byte that is no character costs only itself and never reads as the end of input.
  Read read_one(int wait_ms) {
    wtimeout(stdscr, wait_ms);
    errno = 0;
    int r = wgetch(stdscr);
    if (r == ERR) {
      if (errno == EINTR) return Read::Interrupted;
      return wait_ms < 0 ? Read::Gone : Read::Nothing;
    }
    if (r == KEY_RESIZE) {
      // The library has taken the new size; a size already drawn for is not drawn again.
      if (LINES != laid_lines_ || COLS != laid_cols_) resized();
      return Read::Event;
    }
    std::string got;
    dec_.feed(event_of(r), got);
    // Keys typed while the terminal is too small go nowhere: the user cannot see the screen. The
    // library may hand over a key before it tells of a resize, so the size is asked first.
    if (small_ && !got.empty()) check_size();
    if (!small_) queue_ += got;
    return Read::Event;
  }

  // What the library read, for the decoder: a key it decoded, or a byte. In a terminal that is
  // not UTF-8 each byte is a character of the locale's own one-byte set.
  keys::Event event_of(int r) const {
    if (r >= KEY_MIN) return {keys::Kind::Key, r};
    if (utf8_) return {keys::Kind::Byte, r};
    if (r < 0x80) return {keys::Kind::Char, r};
    wint_t wc = btowc(r);
    return {keys::Kind::Char, wc == WEOF ? 0 : static_cast<int>(wc)};  // 0: none, dropped
  }

  // End of input: the terminal has gone away, so the program ends as on a hang-up.
  [[noreturn]] void terminal_gone() {
    restore();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGHUP, &dfl, nullptr);
    raise(SIGHUP);
    std::_Exit(128 + SIGHUP);
  }

  // Takes the terminal's size from the terminal itself, and redraws when it has changed.
  void check_size() {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
    if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
    if (LINES != laid_lines_ || COLS != laid_cols_) resized();
  }

  // The terminal window has changed: its contents may be anywhere now, so everything is drawn
  // again, at the new size.
  void resize_told() {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row != 0 && ws.ws_col != 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS))
      resizeterm(ws.ws_row, ws.ws_col);
    resized();
  }

  void init_colours() {
    if (!has_colors()) return;
    start_color();
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      // Every background with every foreground, bright ones included: pair bg*16 + fg + 1.
      colours16_ = true;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(bg * 16 + fg + 1),
                    static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
    } else if (COLOR_PAIRS >= 64) {
      // Eight colours in as few as 64 pairs (xterm): pair bg*8 + fg, the bright foregrounds made
      // bright with bold. Pair 0 is the terminal's own and cannot be set; black on black, the one
      // colour pair without a number, is drawn as a blank on black (see put_cell).
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (bg * 8 + fg != 0)
            init_pair(static_cast<short>(bg * 8 + fg), kCursesColour[fg], kCursesColour[bg]);
    } else {
      return;
    }
    colours_ = true;
  }

  Glyph glyph_of(std::uint8_t b) const {
    if (!utf8_) return fallback_glyph(b);
    wchar_t u = static_cast<wchar_t>(cp437_to_unicode(b));
    // A glyph the terminal would not show one cell wide would shift the rest of the row.
    if (wcwidth(u) != 1) u = L'?';
    return {u, false};
  }

  // The terminal attributes and colour pair of an attribute byte.
  void attributes(std::uint8_t a, attr_t& attrs, short& pair) const {
    int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    attrs = (a & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    if (colours16_) {
      pair = static_cast<short>(bg * 16 + fg + 1);
    } else if (colours_) {
      if (bg * 8 + (fg & 7) != 0) {
        pair = static_cast<short>(bg * 8 + (fg & 7));
        if (fg & 8) attrs |= A_BOLD;
      } else {
        // Black or dark grey on black has no pair: light grey on black stands in (put_cell
        // blanks a black character, which looks the same; dark grey shows as light grey).
        pair = 7;
      }
    } else {
      // A terminal without colours: bright text bold, light backgrounds reversed.
      if (fg & 8) attrs |= A_BOLD;
      if (bg >= 4 && bg > (fg & 7)) attrs |= A_REVERSE;
    }
  }

  void put_cell(int col, int row, const Cell& c) {
    const Glyph& g = glyphs_[c.ch];
    attr_t attrs;
    short pair;
    attributes(c.attr, attrs, pair);
    if (g.acs) attrs |= A_ALTCHARSET;
    wchar_t text[2] = {g.ch, L'\0'};
    if (colours_ && !colours16_ && (c.attr & 0x7F) == 0x00) {
      text[0] = L' ';  // black on black: nothing of the character shows
      attrs &= ~A_ALTCHARSET;
    }
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // Writing the terminal's own last cell reports an error but does place the character.
    mvwadd_wch(stdscr, row - 1, col - 1, &cc);
  }

  // Sends a sequence of our own straight away. The library has sent all of its own by then: it
  // does so at once when the cursor's visibility changes.
  void send(const char* seq) {
    std::fputs(seq, out_);
    std::fflush(out_);
  }

  // A string capability of the terminal, or nullptr when it has none.
  static const char* capability(const char* name) {
    char* cap = tigetstr(name);
    return cap == nullptr || cap == reinterpret_cast<char*>(-1) ? nullptr : cap;
  }

  // The cursor, when shown, is the PC's blinking underline, on a terminal that can set its
  // cursor style (the style numbered 3); the others keep their own.
  void set_cursor(int visibility) {
    if (visibility == cursor_) return;
    cursor_ = visibility;
    curs_set(visibility);
    if (visibility == 0) return;
    if (const char* ss = capability("Ss")) {
      send(tiparm(ss, 3));
      shaped_ = true;
    }
  }

  bool too_small() const { return LINES < kRows || COLS < kCols; }

  void draw() {
    if (too_small()) {
      // Every draw while too small shows only the message, from the top-left corner.
      small_ = true;
      shown_valid_ = false;
      werase(stdscr);
      wattrset(stdscr, A_NORMAL);
      mvwaddstr(stdscr, 0, 0, kTooSmall);
      set_cursor(0);
      wrefresh(stdscr);
      return;
    }
    if (small_) {
      small_ = false;
      werase(stdscr);
    }
    if (!have_last_) {
      wrefresh(stdscr);
      return;
    }
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        const Cell& cell = last_.at(c, r);
        Cell& was = shown_[(r - 1) * kCols + (c - 1)];
        if (shown_valid_ && was == cell) continue;
        put_cell(c, r, cell);
        was = cell;
      }
    shown_valid_ = true;
    if (last_.cursor_shape().hidden()) {
      set_cursor(0);
    } else {
      wmove(stdscr, last_.cursor_row() - 1, last_.cursor_col() - 1);
      set_cursor(1);
    }
    wrefresh(stdscr);
  }

  // The terminal changed size (the library has already taken the new size): everything is drawn
  // again on a cleared terminal.
  void resized() {
    laid_lines_ = LINES;
    laid_cols_ = COLS;
    shown_valid_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    draw();
  }

  std::unique_ptr<SCREEN, ScreenDeleter> scr_;
  std::FILE* out_;
  int out_fd_;
  int in_fd_;
  int escape_delay_;
  int laid_lines_ = 0, laid_cols_ = 0;  // the terminal size the screen was last drawn for
  bool active_ = false;
  bool utf8_ = false;
  bool colours_ = false;
  bool colours16_ = false;
  bool small_ = false;
  int cursor_ = -1;  // visibility last set, -1 before the first
  bool shaped_ = false;  // the cursor style has been set to the underline
  std::array<Glyph, 256> glyphs_{};
  std::array<Cell, kCols * kRows> shown_{};
  bool shown_valid_ = false;
  Screen last_;
  bool have_last_ = false;
  keys::Decoder dec_;
  std::string queue_;
  std::size_t qpos_ = 0;
};

void restore_active() {
  if (Terminal* t = g_active.load()) t->restore();
}

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(std::shared_ptr<Terminal> t) : t_(std::move(t)) {}
  void present(const Screen& screen) override { t_->present(screen); }
  void bell() override { t_->bell(); }
  void restore() override { t_->restore(); }

 private:
  std::shared_ptr<Terminal> t_;
};

class TerminalInput : public Input {
 public:
  explicit TerminalInput(std::shared_ptr<Terminal> t) : t_(std::move(t)) {}
  int next_key() override { return t_->next_key(); }
  bool key_waiting() override { return t_->key_waiting(); }

 private:
  std::shared_ptr<Terminal> t_;
};

}  // namespace

Backend make_terminal_backend_on(std::FILE* out, std::FILE* in, const char* term,
                                 int escape_delay_ms) {
  auto t = std::make_shared<Terminal>(out, in, term, escape_delay_ms);
  if (!t->opened()) return Backend{};
  Backend b;
  b.display = std::make_unique<TerminalDisplay>(t);
  b.input = std::make_unique<TerminalInput>(t);
  return b;
}

Backend make_terminal_backend(std::string& why) {
  const char* term = std::getenv("TERM");
  Backend b = make_terminal_backend_on(stdout, stdin, term,
                                       keys::escape_delay(std::getenv("ESCDELAY")));
  if (b.display) return b;
  if (term == nullptr || *term == '\0')
    why = "The terminal's type is not known: TERM is not set.";
  else
    why = std::string("The terminal type \"") + term + "\" (TERM) is not known on this system.";
  return b;
}

}  // namespace console
