// The terminal backend's drawing: only the cells that changed since the last update are written,
// then everything is sent in one update; nothing else reaches the terminal while a program draws.
// A terminal smaller than 80 x 25 shows a message instead until it is large enough.
#include <sys/ioctl.h>

#include "terminal_backend.h"

namespace console {
namespace {

constexpr const char* kTooSmall = "Please make the terminal at least 80 x 25";

}  // namespace

void Terminal::present(const Screen& s) {
  if (!active_) return;
  last_ = s;
  have_last_ = true;
  draw();
}

void Terminal::init_colours() {
  if (!has_colors()) return;
  start_color();
  depth_ = colours::depth(true, COLORS, COLOR_PAIRS);
  for (const colours::Pair& p : colours::pairs(depth_)) init_pair(p.number, p.fg, p.bg);
}

void Terminal::put_cell(int col, int row, const Cell& c) {
  const glyphs::Glyph& g = glyphs_[c.ch];
  colours::Look look = colours::look(c.attr, depth_);
  attr_t attrs = A_NORMAL;
  if (look.blink) attrs |= A_BLINK;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  wchar_t text[2] = {g.ch, L'\0'};
  if (look.blank) text[0] = L' ';  // nothing of the character shows
  else if (g.acs) attrs |= A_ALTCHARSET;
  cchar_t cc;
  setcchar(&cc, text, attrs, look.pair, nullptr);
  // Writing the terminal's own last cell reports an error but does place the character.
  mvwadd_wch(stdscr, row - 1, col - 1, &cc);
}

void Terminal::draw() {
  if (too_small()) {
    // Every draw while too small shows only the message, from the top-left corner.
    small_ = true;
    shown_.forget();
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
  shown_.update(last_, [this](int col, int row, const Cell& c) { put_cell(col, row, c); });
  if (last_.cursor_shape().hidden()) {
    set_cursor(0);
  } else {
    wmove(stdscr, last_.cursor_row() - 1, last_.cursor_col() - 1);
    set_cursor(1);
  }
  wrefresh(stdscr);
}

// Takes the terminal's size from the terminal itself, and redraws when it has changed.
void Terminal::check_size() {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
  if (LINES != laid_lines_ || COLS != laid_cols_) resized();
}

// The terminal window has changed: its contents may be anywhere now, so everything is drawn
// again, at the new size.
void Terminal::resize_told() {
  winsize ws{};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row != 0 && ws.ws_col != 0 &&
      (ws.ws_row != LINES || ws.ws_col != COLS))
    resizeterm(ws.ws_row, ws.ws_col);
  resized();
}

// The terminal changed size (the library has already taken the new size): everything is drawn
// again on a cleared terminal.
void Terminal::resized() {
  laid_lines_ = LINES;
  laid_cols_ = COLS;
  shown_.forget();
  werase(stdscr);
  clearok(curscr, TRUE);
  draw();
}

}  // namespace console
