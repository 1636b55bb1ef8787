// The 80 x 25 text screen model: cells of a code-page-437 byte and an attribute, the text window,
// the cursor and its shape, the current attribute. It owns every rule of the console; backends
// only show it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

constexpr int kCols = 80;
constexpr int kRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2 && offsetof(Cell, attr) == 1,
              "a cell is its character and then its attribute, as on the display");

struct CursorShape {
  std::uint8_t start = 6;  // scan lines of an eight-line cell
  std::uint8_t end = 7;
  bool hidden() const { return (start & 0x20) != 0; }
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

class Screen {
 public:
  Screen();

  // Cells by screen position, column and row counted from 1.
  const Cell& at(int col, int row) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  Cell& at(int col, int row) { return cells_[(row - 1) * kCols + (col - 1)]; }

  // Text window in screen coordinates.
  int winleft() const { return winleft_; }
  int wintop() const { return wintop_; }
  int winright() const { return winright_; }
  int winbottom() const { return winbottom_; }
  bool set_window(int left, int top, int right, int bottom);

  // Cursor relative to the window.
  int curx() const { return curx_; }
  int cury() const { return cury_; }
  bool move(int x, int y);
  // Cursor in screen coordinates.
  int cursor_col() const { return winleft_ + curx_ - 1; }
  int cursor_row() const { return wintop_ + cury_ - 1; }

  std::uint8_t attribute() const { return attr_; }
  void set_attribute(std::uint8_t a) { attr_ = a; }
  void set_foreground(int c) {
    // Foreground 0-15 and the blink bit (128); the background stays.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x8F));
  }
  void set_background(int c) {
    // Only the low three bits of a background colour count: 15 gives 7.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((c & 0x07) << 4));
  }

  int mode() const { return mode_; }
  void set_mode(int m);
  int width() const { return width_; }

  CursorShape cursor_shape() const { return shape_; }
  void set_cursor_shape(CursorShape s) { shape_ = s; }

  void clear();  // the window, current attribute, cursor home
  void clear_to_eol();
  // Writes one character at the cursor with the current attribute (or, for the teletype,
  // keeping the cell's attribute) and applies the controls. Returns true for a bell.
  bool put(std::uint8_t c, bool keep_attr = false) {
    // a plain character before the window's last column: the cell and the cursor
    if (!control(c) && curx_ < winright_ - winleft_ + 1) {
      Cell& cell = at(cursor_col(), cursor_row());
      cell.ch = c;
      if (!keep_attr) cell.attr = attr_;
      ++curx_;
      ++generation_;
      return false;
    }
    return put_by_rule(c, keep_attr);
  }
  // Writes `n` characters as put writes them one after the other, a row's plain characters at
  // once. Returns the number of bells among them.
  int write(const char* s, std::size_t n, bool keep_attr = false);
  // The same for the characters of `s` up to its zero byte or `most` of them, read one at a time
  // (a text the caller has just made is read back without a wide load stalling on its stores);
  // `*n` gets their number.
  int write_text(const char* s, std::size_t most, std::size_t* n, bool keep_attr = false);

  // Counts every change, so a backend can tell whether anything is new.
  std::uint64_t generation() const { return generation_; }

  friend bool operator==(const Screen& a, const Screen& b) { return a.cells_ == b.cells_; }

 private:
  // The characters put acts on rather than writes: bell, backspace, line feed, carriage return.
  // Asked of every character drawn: never a call, whatever the build optimizes for.
  [[gnu::always_inline]] static bool control(std::uint8_t c) {
    return c <= 13 && ((1u << c) & 0x2580u) != 0;
  }
  bool put_by_rule(std::uint8_t c, bool keep_attr);  // put for every character
  void scroll_up();
  void advance_line();

  std::array<Cell, kCols * kRows> cells_{};
  int winleft_ = 1, wintop_ = 1, winright_ = kCols, winbottom_ = kRows;
  int curx_ = 1, cury_ = 1;
  std::uint8_t attr_ = 0x07;
  int mode_ = 3;
  int width_ = kCols;
  CursorShape shape_{};
  std::uint64_t generation_ = 0;
};

}  // namespace console
