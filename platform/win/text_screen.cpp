// The terminal's picture of a window (see text_screen.h).
#include "text_screen.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "cp437.h"

namespace win::text {

// Turns a window's caption, menu, pixels and messages into cells of a caller's Grid, the one thing
// the drawing functions change. A Grid has no layers: a later call overwrites the cells of an
// earlier one, so a pop-up or message box has to be drawn after the client area under it. Places
// come from bar_titles, popup_box and message_frame, which the drawing functions call again rather
// than keep the result. Menu widths are measured through plain and drawn through put_menu_text, so
// both must treat ampersands alike.
const std::uint32_t kPalette[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

namespace {

// The code points of UTF-8 text; a byte that starts no sequence stands for itself.
std::vector<char32_t> code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 110 starts two bytes, 1110 three, 11110
    // four. A stray continuation byte falls through to length 1, so the loop always advances.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // The mask keeps the payload bits of the lead byte. For E2 94 80 the length is 3 and the mask
    // 0x0F, which leaves 2; the two bytes after it then build 0x2500, the horizontal frame line.
    char32_t c = len == 1 ? b : b & (0xFF >> (len + 1));
    // A sequence cut off by the end of the string gives the bits read so far; i then passes the
    // size and the outer loop ends.
    for (int k = 1; k < len && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// Writes a menu text: without its ampersand, the letter after it underlined.
void put_menu_text(Grid& g, int col, int row, const std::string& text, std::uint8_t fg,
                   std::uint8_t bg) {
  // Set by a single ampersand and used up by the next cell written, so "&File" underlines only the
  // F. An ampersand at the very end has no letter to mark and is written as itself, as plain also
  // keeps it.
  bool mark = false;
  for (std::size_t i = 0; i < text.size() && col <= g.cols; ++i) {
    if (text[i] == '&' && !mark && i + 1 < text.size() && text[i + 1] != '&') {
      mark = true;
      continue;
    }
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;  // "&&" is an ampersand
    Cell& c = g.at(col++, row);
    c = Cell{static_cast<unsigned char>(text[i]), fg, bg, mark};
    mark = false;
  }
}

// A single-line frame round a box, inside it, in the box's colours.
void frame(Grid& g, const Box& b, std::uint8_t fg, std::uint8_t bg) {
  // The last column and row, both inclusive. Grid::at does not check its arguments, so the box
  // must lie wholly in the grid.
  int r = b.col + b.width - 1, d = b.row + b.height - 1;
  for (int x = b.col; x <= r; ++x) {
    g.at(x, b.row) = Cell{U'─', fg, bg};
    g.at(x, d) = Cell{U'─', fg, bg};
  }
  for (int y = b.row; y <= d; ++y) {
    g.at(b.col, y) = Cell{U'│', fg, bg};
    g.at(r, y) = Cell{U'│', fg, bg};
  }
  // The corners come last because both edge loops have already written those cells; only the
  // character changes, the colours stay.
  g.at(b.col, b.row).ch = U'┌';
  g.at(r, b.row).ch = U'┐';
  g.at(b.col, d).ch = U'└';
  g.at(r, d).ch = U'┘';
}

// The commonest colour of the pixels of a block (inside the pixels there are); white for none.
std::uint8_t block_colour(const Pixels& p, int x0, int y0, int w, int h) {
  std::array<int, 16> n{};
  // This start value matches last_c: colour_of ignores the top byte, so a first pixel of
  // 0xFFFFFFFF would be white anyway.
  std::uint32_t last = 0xFFFFFFFFu;
  std::uint8_t last_c = kWhite;
  for (int y = std::max(y0, 0); y < std::min(y0 + h, p.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x0 + w, p.w); ++x) {
      std::uint32_t px = p.at(x, y);
      if (px != last) {  // runs of one colour are the rule
        last = px;
        last_c = colour_of(px);
      }
      ++n[last_c];
    }
  // Starting from white with a strict comparison lets white win a tie; between other colours the
  // lower number wins. A block with no pixels leaves all counts at 0 and so gives white.
  int best = kWhite;
  for (int c = 0; c < 16; ++c)
    if (n[c] > n[best]) best = c;
  return static_cast<std::uint8_t>(best);
}

}  // namespace

// Takes the least squared distance over red, green and blue. The strict comparison keeps the lower
// number on a tie: 0x404040 is as far from black as from 0x808080, and gives black.
std::uint8_t colour_of(std::uint32_t rgb) {
  int best = 0;
  long bestd = -1;
  for (int c = 0; c < 16; ++c) {
    long dr = static_cast<long>((rgb >> 16) & 0xFF) - ((kPalette[c] >> 16) & 0xFF);
    long dg = static_cast<long>((rgb >> 8) & 0xFF) - ((kPalette[c] >> 8) & 0xFF);
    long db = static_cast<long>(rgb & 0xFF) - (kPalette[c] & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    if (bestd < 0 || d < bestd) {
      bestd = d;
      best = c;
    }
  }
  return static_cast<std::uint8_t>(best);
}

void Grid::put(int col, int row, const std::string& utf8, std::uint8_t fg, std::uint8_t bg) {
  if (row < 1 || row > rows) return;
  // Columns left of 1 are skipped but still counted, so text that starts off the grid shows its
  // later part in the right place.
  for (char32_t c : code_points(utf8)) {
    if (col > cols) break;
    if (col >= 1) at(col, row) = Cell{c, fg, bg};
    ++col;
  }
}

void Grid::fill(int col, int row, int width, int height, std::uint8_t fg, std::uint8_t bg) {
  for (int y = std::max(row, 1); y < std::min(row + height, rows + 1); ++y)
    for (int x = std::max(col, 1); x < std::min(col + width, cols + 1); ++x)
      at(x, y) = Cell{U' ', fg, bg};
}

std::string Grid::text(int row, int from, int to) const {
  std::string s;
  // A negative or too large `to` means the end of the row. `from` is used as it comes and must be
  // at least 1; past `to` it gives no text.
  if (to < 0 || to > cols) to = cols;
  for (int c = from; c <= to; ++c) s += console::utf8(at(c, row).ch);
  return s;
}

std::string plain(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Dropping the ampersand and copying what follows unseen turns "&&" into "&": "Save && &Exit"
    // becomes "Save & Exit".
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    s += text[i];
  }
  return s;
}

char mnemonic(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&')
      return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    // Steps over the second half of "&&", which would otherwise be taken for a mark on the
    // character after it.
    ++i;
  }
  return 0;
}

std::vector<Title> bar_titles(const Menu& m) {
  std::vector<Title> t;
  int col = 1;
  for (const MenuItem& i : m.items) {
    // "&File" measures 4 and takes 6 columns, so the next title starts at column 7.
    int w = static_cast<int>(plain(i.text).size()) + 2;
    t.push_back(Title{col, w});
    col += w;
  }
  return t;
}

Box popup_box(const Menu& m, int t, int cols) {
  const MenuItem& p = m.items[static_cast<std::size_t>(t)];
  int w = 0;
  for (const MenuItem& i : p.items) w = std::max(w, static_cast<int>(plain(i.text).size()));
  // The 4 columns are the frame and a blank on each side, the 2 rows the frame's top and bottom.
  // `t` must be a valid title index.
  Box b{bar_titles(m)[static_cast<std::size_t>(t)].col, 3, w + 4,
        static_cast<int>(p.items.size()) + 2};
  // Shifts the box left until it ends at the last column: 20 wide from column 70 of 80, it moves
  // to 61.
  if (b.col + b.width - 1 > cols) b.col = std::max(1, cols - b.width + 1);
  return b;
}

int client_top(const Window& w) { return w.menu ? 3 : 2; }

void draw_caption(Grid& g, const std::string& caption) {
  g.fill(1, 1, g.cols, 1, kWhite, kBlue);
  int len = static_cast<int>(code_points(caption).size());
  g.put(std::max(1, (g.cols - len) / 2 + 1), 1, caption, kWhite, kBlue);
}

void draw_bar(Grid& g, const Menu& m, int open) {
  g.fill(1, 2, g.cols, 1, kBlack, kWhite);
  std::vector<Title> t = bar_titles(m);
  for (std::size_t i = 0; i < t.size(); ++i) {
    bool hi = static_cast<int>(i) == open;
    std::uint8_t fg = hi ? kWhite : kBlack, bg = hi ? kBlue : kWhite;
    g.fill(t[i].col, 2, t[i].width, 1, fg, bg);
    put_menu_text(g, t[i].col + 1, 2, m.items[i].text, fg, bg);
  }
}

void draw_client(Grid& g, int top, const Pixels& client) {
  // Each row shows two pixel blocks, one above the other: 25 rows with top at 3 give 23 rows and
  // 46 halves.
  int rows = g.rows - top + 1, halves = 2 * rows;
  if (rows <= 0 || g.cols <= 0) return;
  // The pixels from edge(i) to edge(i + 1) of n parts of a length, never none.
  auto edge = [](int i, int n, int len) {
    return static_cast<int>(static_cast<long>(i) * len / n);
  };
  auto span = [&](int i, int n, int len) {
    // When there are fewer pixels than parts, neighbouring edges can coincide; the minimum of 1
    // makes such a part repeat a pixel instead of finding none.
    return std::max(1, edge(i + 1, n, len) - edge(i, n, len));
  };
  for (int row = top; row <= g.rows; ++row)
    for (int col = 1; col <= g.cols; ++col) {
      int c = col - 1, h = 2 * (row - top);
      int x = edge(c, g.cols, client.w), w = span(c, g.cols, client.w);
      std::uint8_t up = block_colour(client, x, edge(h, halves, client.h), w,
                                     span(h, halves, client.h));
      std::uint8_t down = block_colour(client, x, edge(h + 1, halves, client.h), w,
                                       span(h + 1, halves, client.h));
      // The upper half block shows the upper colour as foreground and the lower as background;
      // equal halves need only a blank.
      g.at(col, row) = up == down ? Cell{U' ', kBlack, up} : Cell{U'▀', up, down};
    }
}

void draw_popup(Grid& g, const Menu& m, int t, int item) {
  const MenuItem& p = m.items[static_cast<std::size_t>(t)];
  Box b = popup_box(m, t, g.cols);
  g.fill(b.col, b.row, b.width, b.height, kBlack, kWhite);
  frame(g, b, kBlack, kWhite);
  for (std::size_t i = 0; i < p.items.size(); ++i) {
    int row = b.row + 1 + static_cast<int>(i);
    bool hi = static_cast<int>(i) == item;
    std::uint8_t fg = hi ? kWhite : kBlack, bg = hi ? kBlue : kWhite;
    // Stays inside the frame drawn before it, so the highlight spans the item's row without wiping
    // the side lines.
    g.fill(b.col + 1, row, b.width - 2, 1, fg, bg);
    put_menu_text(g, b.col + 2, row, p.items[i].text, fg, bg);
  }
}

namespace {
const char* icon_of(UINT type) {
  // Masks off the other bits of the type, such as the buttons; an icon value not named here falls
  // to "i".
  UINT kind = type & MB_ICONMASK;
  return kind == MB_ICONEXCLAMATION ? "!"
         : kind == MB_ICONHAND      ? "X"
         : kind == MB_ICONQUESTION  ? "?"
         : kind                     ? "i"
                                    : "";
}
}  // namespace

Box message_frame(int cols, int rows, const std::string& caption, const std::string& text,
                  UINT type) {
  int tl = static_cast<int>(code_points(text).size()),
      cl = static_cast<int>(code_points(caption).size());
  int body = (*icon_of(type) ? 4 : 0) + tl;
  // Wide enough for the text or the caption, at least 20, but never wider than the terminal. A
  // 20-character text with an icon has a body of 24 and a width of 30, so on 80 columns the box
  // starts at column 26.
  int w = std::min(cols, std::max({body + 6, cl + 4, 20}));
  int h = 6;
  return Box{(cols - w) / 2 + 1, std::max(1, (rows - h) / 2 + 1), w, h};
}

void draw_message(Grid& g, const std::string& caption, const std::string& text, UINT type) {
  const char* icon = icon_of(type);
  int tl = static_cast<int>(code_points(text).size()),
      cl = static_cast<int>(code_points(caption).size());
  // Must match the sum in message_frame, or the text would not sit centred in the box. The 4 are
  // three cells of icon and a blank.
  int body = (*icon ? 4 : 0) + tl;
  Box b = message_frame(g.cols, g.rows, caption, text, type);
  int w = b.width, h = b.height;
  g.fill(b.col, b.row, w, 1, kWhite, kBlue);
  g.put(b.col + (w - cl) / 2, b.row, caption, kWhite, kBlue);
  Box f{b.col, b.row + 1, w, h - 1};
  g.fill(f.col, f.row, f.width, f.height, kBlack, kWhite);
  frame(g, f, kBlack, kWhite);
  int x = b.col + (w - body) / 2;
  if (*icon) {
    g.put(x, b.row + 2, std::string(" ") + icon + " ", kBlack, kYellow);
    x += 4;
  }
  g.put(x, b.row + 2, text, kBlack, kWhite);
  g.put(b.col + (w - 8) / 2, b.row + 4, "[  OK  ]", kBlack, kLightGrey);
}

void draw_too_small(Grid& g) {
  g.fill(1, 1, g.cols, g.rows, kLightGrey, kBlack);
  const std::string lines[] = {"Make the terminal at least", "80 columns by 25 rows."};
  for (int i = 0; i < 2; ++i) {
    int len = static_cast<int>(lines[i].size());
    g.put(std::max(1, (g.cols - len) / 2 + 1), std::max(1, g.rows / 2 + i), lines[i], kLightGrey,
          kBlack);
  }
}

void draw_document(Grid& g, const std::string& name, const std::vector<std::string>& lines,
                   int first) {
  g.fill(1, 1, g.cols, 1, kWhite, kBlue);
  g.put(2, 1, name, kWhite, kBlue);
  std::string keys = "Arrows, PgUp, PgDn: move   Esc: back to the menu";
  // The keys end one column short of the right edge, but a long name pushes them right to keep two
  // blanks between; put then cuts them.
  g.put(std::max(2 + static_cast<int>(name.size()) + 2, g.cols - static_cast<int>(keys.size())), 1,
        keys, kWhite, kBlue);
  g.fill(1, 2, g.cols, g.rows - 2, kBlack, kWhite);
  for (int r = 2; r < g.rows; ++r) {
    // `first` is an index from 0 and lands on row 2; rows past the last line stay blank.
    int i = first + r - 2;
    if (i >= 0 && i < static_cast<int>(lines.size()))
      g.put(2, r, lines[static_cast<std::size_t>(i)], kBlack, kWhite);
  }
  g.fill(1, g.rows, g.cols, 1, kBlack, kLightGrey);
  int n = static_cast<int>(lines.size()), last = std::min(n, first + g.rows - 2);
  std::string place = "Lines " + std::to_string(n ? first + 1 : 0) + " to " + std::to_string(last) +
                      " of " + std::to_string(n);
  g.put(2, g.rows, place, kBlack, kLightGrey);
}

}  // namespace win::text
