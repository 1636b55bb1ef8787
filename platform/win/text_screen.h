// The terminal's picture of a window, as a grid of character cells in the 16 text colours: the
// caption on row 1, the menu bar with its titles on row 2 (the letter after the ampersand
// underlined), the client area below in half blocks (the window's pixels scaled to the cells:
// each cell shows its share of them, its upper and lower halves in their commonest colours),
// and over them a pulled-down pop-up, a message box, or a page of a document. Pure: the terminal
// backend (text_curses.cpp) sends the grid out; the tests read it cell by cell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core.h"

namespace win::text {

constexpr int kMinCols = 80, kMinRows = 25;  // the smallest terminal the window is shown in
// The screen the window stands on: that of the 80 x 25 text mode, 640 x 400 pixels in cells of
// 8 x 16; a larger terminal shows it in finer cells.
constexpr int kScreenW = 640, kScreenH = 400, kCellW = 8, kCellH = 16;

// The colour numbers of the text screen: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 brown, 7 light grey, 8 dark grey ... 14 yellow, 15 white; and their colours as pixels
// (those of the standard 16-colour palette).
extern const std::uint32_t kPalette[16];
enum : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kLightGrey = 7,
  kDarkGrey = 8,
  kYellow = 14,
  kWhite = 15
};

// The nearest of the 16 colours to a pixel.
std::uint8_t colour_of(std::uint32_t rgb);

struct Cell {
  char32_t ch = U' ';
  std::uint8_t fg = kBlack, bg = kWhite;
  bool underline = false;
  bool operator==(const Cell&) const = default;
};

// Cells at (column, row), both counted from 1.
struct Grid {
  int cols = 0, rows = 0;
  std::vector<Cell> cells;
  Grid(int c, int r) : cols(c), rows(r), cells(static_cast<std::size_t>(c) * r) {}
  Cell& at(int col, int row) { return cells[static_cast<std::size_t>(row - 1) * cols + (col - 1)]; }
  const Cell& at(int col, int row) const {
    return cells[static_cast<std::size_t>(row - 1) * cols + (col - 1)];
  }
  // Writes UTF-8 text from (col, row) on, cut at the right edge; the cells take fg and bg.
  void put(int col, int row, const std::string& utf8, std::uint8_t fg, std::uint8_t bg);
  void fill(int col, int row, int width, int height, std::uint8_t fg, std::uint8_t bg);
  // The UTF-8 text of a row's cells from `from` to `to`.
  std::string text(int row, int from = 1, int to = -1) const;
};

// A menu text without its ampersand, and the letter after it (upper case; 0 when none).
std::string plain(const std::string& text);
char mnemonic(const std::string& text);

// Where each title of the bar stands: from `col`, its text with a blank on each side.
struct Title {
  int col, width;
};
std::vector<Title> bar_titles(const Menu& m);

// The frame of title t's pop-up: below its title, inside the terminal's width.
struct Box {
  int col, row, width, height;
};
Box popup_box(const Menu& m, int t, int cols);

// The rows of the client area: from row 3 with a menu bar, from row 2 without.
int client_top(const Window& w);

void draw_caption(Grid& g, const std::string& caption);
// The bar with title `open` highlighted (-1: none).
void draw_bar(Grid& g, const Menu& m, int open);
// The client pixels scaled to the rows from `top` down, in half blocks.
void draw_client(Grid& g, int top, const Pixels& client);
// Title t's pop-up with item `item` highlighted (-1: none).
void draw_popup(Grid& g, const Menu& m, int t, int item);
// A message box in the middle: its caption bar, its icon and text, and the OK button; the cells
// it takes.
Box message_frame(int cols, int rows, const std::string& caption, const std::string& text,
                  UINT type);
void draw_message(Grid& g, const std::string& caption, const std::string& text, UINT type);
// A terminal smaller than 80 x 25: a message alone.
void draw_too_small(Grid& g);
// A page of a document: its name and the keys on row 1, `lines` from `first` on, the place on
// the last row.
void draw_document(Grid& g, const std::string& name, const std::vector<std::string>& lines,
                   int first);

}  // namespace win::text
