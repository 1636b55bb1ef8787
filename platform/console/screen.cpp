// The rules of the DOS text console, applied to the 80 x 25 cell array.
#include "screen.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace console {

namespace {

// `n` cells from `p` made `c`, four at a time: a row is blanked at every key.
void fill(Cell* p, int n, Cell c) {
  std::uint64_t four = 0;
  for (int i = 0; i < 4; ++i) std::memcpy(reinterpret_cast<char*>(&four) + 2 * i, &c, 2);
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(static_cast<void*>(p + i), &four, 8);
  for (; i < n; ++i) p[i] = c;
}

}  // namespace

Screen::Screen() { cells_.fill(Cell{' ', 0x07}); }

bool Screen::set_window(int left, int top, int right, int bottom) {
  // A window that does not fit on the screen is not set, and nothing else changes.
  if (left < 1 || top < 1 || right > width_ || bottom > kRows || left > right || top > bottom)
    return false;
  winleft_ = left;
  wintop_ = top;
  winright_ = right;
  winbottom_ = bottom;
  curx_ = 1;
  cury_ = 1;
  ++generation_;
  return true;
}

bool Screen::move(int x, int y) {
  // A move outside the window is ignored: the next character goes where the cursor was.
  if (x < 1 || y < 1 || x > winright_ - winleft_ + 1 || y > winbottom_ - wintop_ + 1) return false;
  curx_ = x;
  cury_ = y;
  ++generation_;
  return true;
}

void Screen::set_mode(int m) {
  mode_ = m;
  width_ = (m == 0 || m == 1) ? 40 : kCols;
  winleft_ = 1;
  wintop_ = 1;
  winright_ = width_;
  winbottom_ = kRows;
  curx_ = 1;
  cury_ = 1;
  attr_ = 0x07;
  std::fill(cells_.begin(), cells_.end(), Cell{' ', 0x07});
  ++generation_;
}

void Screen::clear() {
  if (winleft_ == 1 && winright_ == kCols) {
    // rows of the whole width follow one another: blanked as one run
    fill(&at(1, wintop_), (winbottom_ - wintop_ + 1) * kCols, Cell{' ', attr_});
    curx_ = 1;
    cury_ = 1;
    ++generation_;
    return;
  }
  // the window's first row blanked, the others copied from it
  fill(&at(winleft_, wintop_), winright_ - winleft_ + 1, Cell{' ', attr_});
  const std::size_t row = sizeof(Cell) * static_cast<std::size_t>(winright_ - winleft_ + 1);
  for (int r = wintop_ + 1; r <= winbottom_; ++r)
    std::memcpy(&at(winleft_, r), &at(winleft_, wintop_), row);
  curx_ = 1;
  cury_ = 1;
  ++generation_;
}

void Screen::clear_to_eol() {
  fill(&at(cursor_col(), cursor_row()), winright_ - cursor_col() + 1, Cell{' ', attr_});
  ++generation_;
}

void Screen::scroll_up() {
  for (int r = wintop_; r < winbottom_; ++r)
    for (int c = winleft_; c <= winright_; ++c) at(c, r) = at(c, r + 1);
  for (int c = winleft_; c <= winright_; ++c) at(c, winbottom_) = Cell{' ', attr_};
}

void Screen::advance_line() {
  // Past the window's bottom row the window scrolls up one line.
  if (cury_ < winbottom_ - wintop_ + 1) ++cury_;
  else scroll_up();
}

bool Screen::put_by_rule(std::uint8_t c, bool keep_attr) {
  ++generation_;
  switch (c) {
    case 7:  // bell: nothing on the screen
      return true;
    case 8:  // one column left, nothing erased
      if (curx_ > 1) --curx_;
      return false;
    case 10:  // line feed: one row down, same column
      advance_line();
      return false;
    case 13:  // carriage return: first column of the window
      curx_ = 1;
      return false;
    default: break;
  }
  Cell& cell = at(cursor_col(), cursor_row());
  cell.ch = c;
  if (!keep_attr) cell.attr = attr_;
  // The wrap happens as soon as the window's last column is written, so writing the last cell of
  // the window scrolls it at once.
  if (++curx_ > winright_ - winleft_ + 1) {
    curx_ = 1;
    advance_line();
  }
  return false;
}

int Screen::write(const char* s, std::size_t n, bool keep_attr) {
  int bells = 0;
  for (std::size_t i = 0; i < n;) {
    // The plain characters up to the cell before the window's last column go straight in; a
    // control and the last column (which wraps) go through put.
    Cell* const cell = &at(cursor_col(), cursor_row());
    const std::size_t room = static_cast<std::size_t>(winright_ - winleft_ + 1 - curx_);
    const std::size_t most = std::min(room, n - i);
    const auto* from = reinterpret_cast<const std::uint8_t*>(s + i);
    std::size_t k = 0;
    if (keep_attr) {
      for (; k < most && !control(from[k]); ++k) cell[k].ch = from[k];
    } else {
      const std::uint8_t attr = attr_;
      if constexpr (std::endian::native == std::endian::little) {
        // Eight at a time while none is below 14 (no control among them): each character spread
        // to the low byte of its cell, the attribute in the high one.
        const std::uint64_t attrs = 0x0100010001000100ULL * attr;
        for (; k + 8 <= most; k += 8) {
          std::uint64_t x;
          std::memcpy(&x, from + k, 8);
          if (((x - 0x0E0E0E0E0E0E0E0EULL) & ~x & 0x8080808080808080ULL) != 0) break;
          std::uint64_t half[2] = {x & 0xFFFFFFFFULL, x >> 32};
          for (std::uint64_t& h : half) {
            h = (h | h << 16) & 0x0000FFFF0000FFFFULL;
            h = (h | h << 8) & 0x00FF00FF00FF00FFULL;
            h |= attrs;
          }
          std::memcpy(static_cast<void*>(cell + k), half, 16);
        }
      }
      for (; k < most && !control(from[k]); ++k) cell[k] = Cell{from[k], attr};
    }
    i += k;
    curx_ += static_cast<int>(k);
    ++generation_;
    if (i < n && put_by_rule(static_cast<std::uint8_t>(s[i++]), keep_attr)) ++bells;
  }
  return bells;
}

int Screen::write_text(const char* s, std::size_t most, std::size_t* n, bool keep_attr) {
  int bells = 0;
  const char* p = s;
  const char* const end = s + most;
  while (p < end && *p) {
    Cell* const cell = &at(cursor_col(), cursor_row());
    const int room = std::min(winright_ - winleft_ + 1 - curx_, static_cast<int>(end - p));
    const std::uint8_t attr = attr_;
    int k = 0;
    for (; k < room; ++k) {
      const auto c = static_cast<std::uint8_t>(p[k]);
      if (c == 0 || control(c)) break;
      cell[k].ch = c;
      if (!keep_attr) cell[k].attr = attr;
    }
    p += k;
    curx_ += k;
    ++generation_;
    if (p < end && *p && put_by_rule(static_cast<std::uint8_t>(*p++), keep_attr)) ++bells;
  }
  *n = static_cast<std::size_t>(p - s);
  return bells;
}

}  // namespace console
