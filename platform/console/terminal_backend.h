// The terminal backend's one record, shared by its files: terminal.cpp (opening, modes, cursor,
// restoring), terminal_draw.cpp (drawing what changed) and terminal_input.cpp (the input loop).
// Only those files include this header: it brings in the terminal library.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "keydecode.h"
#include "screen.h"
#include "shown_cells.h"
#include "terminal_colours.h"
#include "terminal_glyphs.h"

namespace console {

struct ScreenDeleter {
  void operator()(SCREEN* s) const { delscreen(s); }
};

class Terminal {
 public:
  // A terminal that cannot be used is left unopened: opened() is false.
  Terminal(std::FILE* out, std::FILE* in, const char* term, int escape_delay_ms);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool opened() const { return scr_ != nullptr; }

  // terminal.cpp
  void bell();
  void restore();

  // terminal_draw.cpp
  void present(const Screen& s);

  // terminal_input.cpp
  int next_key();
  bool key_waiting();

 private:
  enum class Read {
    Event,        // something came and was handled
    Nothing,      // the wait ended with nothing
    Interrupted,  // a signal that the program survives came first: read again
    Gone,         // the end of the input: the terminal has gone away
  };

  // terminal.cpp
  void send(const char* seq);
  static const char* capability(const char* name);
  void set_cursor(int visibility);

  // terminal_draw.cpp
  void init_colours();
  void put_cell(int col, int row, const Cell& c);
  bool too_small() const { return LINES < kRows || COLS < kCols; }
  void draw();
  void check_size();
  void resize_told();
  void resized();

  // terminal_input.cpp
  Read read_one(int wait_ms);
  keys::Event event_of(int r) const;
  [[noreturn]] void terminal_gone();

  std::unique_ptr<SCREEN, ScreenDeleter> scr_;
  std::FILE* out_;
  int out_fd_;
  int in_fd_;
  int escape_delay_;
  int laid_lines_ = 0, laid_cols_ = 0;  // the terminal size the screen was last drawn for
  bool active_ = false;
  bool utf8_ = false;
  colours::Depth depth_ = colours::Depth::Mono;
  bool small_ = false;
  int cursor_ = -1;      // visibility last set, -1 before the first
  bool shaped_ = false;  // the cursor style has been set to the underline
  std::array<glyphs::Glyph, 256> glyphs_{};
  ShownCells shown_;
  Screen last_;
  bool have_last_ = false;
  keys::Decoder dec_;
  std::string queue_;
  std::size_t qpos_ = 0;
};

}  // namespace console
