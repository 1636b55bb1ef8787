// What the terminal shows, cell by cell, so that only the cells that differ from it are sent.
// Pure: the drawing itself is the caller's.
#pragma once
#include <array>

#include "screen.h"

namespace console {

class ShownCells {
 public:
  // Calls put(col, row, cell) for every cell of `now` that differs from what is shown, or for
  // every cell after forget(), row by row; those cells are then taken as shown.
  template <class Put>
  void update(const Screen& now, Put put) {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        const Cell& cell = now.at(c, r);
        Cell& was = shown_[(r - 1) * kCols + (c - 1)];
        if (valid_ && was == cell) continue;
        put(c, r, cell);
        was = cell;
      }
    valid_ = true;
  }

  // The terminal's contents are no longer known (cleared, resized, a message over them).
  void forget() { valid_ = false; }

 private:
  std::array<Cell, kCols * kRows> shown_{};
  bool valid_ = false;
};

}  // namespace console
