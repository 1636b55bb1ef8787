// A tmux pane read back cell by cell: capture-pane -e -N output (trailing blanks kept, for their
// colours) taken apart into glyphs, the colours as the terminal numbers them (0-15, -1 for the
// terminal's default) and underlining.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

namespace shell_test {

// Turns the text of one tmux capture into a fixed grid that tests can query by position. The Pane
// constructor goes through the bytes once, holding the current colours and underlining; sgr
// changes these through references, and every glyph stored takes a copy of them. Cells the capture
// does not reach keep the defaults here, a blank in the default colours. After that the grid is
// only read.
struct PaneCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;
  bool underline = false;
};

class Pane {
 public:
  Pane(const std::string& capture, int cols, int rows)
      : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols) * rows) {
    int row = 0, col = 0, fg = -1, bg = -1;
    bool ul = false;
    for (std::size_t i = 0; i < capture.size() && row < rows;) {
      unsigned char b = static_cast<unsigned char>(capture[i]);
      if (b == '\n') {
        // Colours and underlining are not reset here, so they run on into the next row until a
        // sequence changes them.
        ++row, col = 0, ++i;
        continue;
      }
      if (b == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
        // The first letter ends the sequence; those ending in anything but m are skipped without
        // effect.
        std::size_t end = capture.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        if (end == std::string::npos) break;
        if (capture[end] == 'm') sgr(capture.substr(i + 2, end - i - 2), fg, bg, ul);
        i = end + 1;
        continue;
      }
      // The lead byte gives the length in UTF-8: "▀" starts with 0xE2 and so takes 3 bytes, yet
      // fills one column.
      std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (col < cols) cells_[static_cast<std::size_t>(row) * cols + col] = PaneCell{capture.substr(i, len), fg, bg, ul};
      ++col;
      i += len;
    }
  }
  // The cell at (col, row), both from 1.
  const PaneCell& at(int col, int row) const { return cells_[static_cast<std::size_t>(row - 1) * cols_ + (col - 1)]; }
  // Takes the row first, unlike at, which takes the column first. A negative `to` means the last
  // column.
  std::string text(int row, int from = 1, int to = -1) const {
    std::string s;
    for (int c = from; c <= (to < 0 ? cols_ : to); ++c) s += at(c, row).glyph;
    return s;
  }
  int cols() const { return cols_; }
  int rows() const { return rows_; }

 private:
  static void sgr(const std::string& body, int& fg, int& bg, bool& ul) {
    std::vector<int> ps;
    std::size_t k = 0;
    // The body runs at least once, so an empty sequence yields a single 0, which is a full reset.
    do {
      std::size_t semi = body.find(';', k);
      std::string p = body.substr(k, semi == std::string::npos ? std::string::npos : semi - k);
      ps.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
      k = semi == std::string::npos ? body.size() + 1 : semi + 1;
    } while (k <= body.size());
    // 93 gives foreground 93 - 90 + 8 = 11, and "38;5;11" gives the same 11, with j moved past the
    // two extra numbers.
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
        j += 2;
      }
    }
  }
  int cols_, rows_;
  std::vector<PaneCell> cells_;
};

}  // namespace shell_test
