// The terminal backend through ncursesw: opening the terminal and setting its modes, the bell,
// the cursor's style, restoring the terminal, and the backend's two faces (display and input).
//
// The screen model is shown at the terminal's top-left corner (terminal_draw.cpp); keys are read
// and decoded in terminal_input.cpp. The terminal is restored on every way out: restore() at the
// program's end, at exit, on a fatal signal and on std::terminate (terminal_signals.cpp).
#include "terminal.h"

#include <langinfo.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "terminal_backend.h"
#include "terminal_signals.h"

namespace console {
namespace {

std::atomic<Terminal*> g_active{nullptr};

void restore_active() {
  if (Terminal* t = g_active.load()) t->restore();
}

}  // namespace

Terminal::Terminal(std::FILE* out, std::FILE* in, const char* term, int escape_delay_ms)
    : out_(out), out_fd_(fileno(out)), in_fd_(fileno(in)), escape_delay_(escape_delay_ms) {
  std::setlocale(LC_ALL, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (term == nullptr || *term == '\0') return;
  terminal_signals::restore_on_every_way_out(restore_active);
  scr_.reset(newterm(term, out, in));
  if (!scr_) return;
  set_term(scr_.get());
  terminal_signals::watch_resizes();
  terminal_signals::take_resize();  // a resize before now is in the size the library has just taken
  laid_lines_ = LINES;
  laid_cols_ = COLS;
  active_ = true;
  g_active = this;
  raw();  // every key reaches the program; Ctrl-C is the key 3
  noecho();
  nonl();                // Enter arrives as carriage return
  keypad(stdscr, TRUE);  // arrows and function keys come decoded
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);  // the cursor stays where the program put it
  set_escdelay(escape_delay_);
  init_colours();
  for (int b = 0; b < 256; ++b) glyphs_[b] = glyphs::glyph(static_cast<std::uint8_t>(b), utf8_);
  erase();
}

Terminal::~Terminal() {
  if (scr_) set_term(scr_.get());
  restore();
}

void Terminal::bell() {
  if (active_) beep();
}

void Terminal::restore() {
  if (!active_) return;
  active_ = false;
  Terminal* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  curs_set(1);
  if (shaped_) {
    // The terminal's own cursor style again: its reset sequence, or the style numbered 0.
    if (const char* se = capability("Se")) send(se);
    else if (const char* ss = capability("Ss")) send(tiparm(ss, 0));
  }
  endwin();
}

// Sends a sequence of our own straight away. The library has sent all of its own by then: it
// does so at once when the cursor's visibility changes.
void Terminal::send(const char* seq) {
  std::fputs(seq, out_);
  std::fflush(out_);
}

// A string capability of the terminal, or nullptr when it has none.
const char* Terminal::capability(const char* name) {
  char* cap = tigetstr(name);
  return cap == nullptr || cap == reinterpret_cast<char*>(-1) ? nullptr : cap;
}

// The cursor, when shown, is the PC's blinking underline, on a terminal that can set its cursor
// style (the style numbered 3); the others keep their own.
void Terminal::set_cursor(int visibility) {
  if (visibility == cursor_) return;
  cursor_ = visibility;
  curs_set(visibility);
  if (visibility == 0) return;
  if (const char* ss = capability("Ss")) {
    send(tiparm(ss, 3));
    shaped_ = true;
  }
}

namespace {

class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(std::shared_ptr<Terminal> t) : t_(std::move(t)) {}
  void present(const Screen& screen) override { t_->present(screen); }
  void bell() override { t_->bell(); }
  void restore() override { t_->restore(); }
  // The last screen shown, the terminal restored, and the process ended with the status.
  [[noreturn]] void end_program(const Screen& last, int status) override {
    t_->present(last);
    t_->restore();
    std::exit(status);
  }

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
  if (term == nullptr || *term == '\0') why = "The terminal's type is not known: TERM is not set.";
  else why = std::string("The terminal type \"") + term + "\" (TERM) is not known on this system.";
  return b;
}

}  // namespace console
