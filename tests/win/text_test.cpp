// The text backend's pure parts: the window drawn into character cells (caption, menu bar with
// its underlined letters, pop-ups, the client area in half blocks, message boxes, the message of
// a terminal too small, a page of a document), the menu worked by keys, and a Rich Text
// document read as plain text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtftext.h"
#include "text_menu.h"
#include "text_screen.h"

using namespace win::text;

namespace {

// The menu that the drawing and key tests share. The ids are what the key table expects as chosen
// commands. One item, Designing a Survey, has no ampersand on purpose, so it can be reached by the
// arrows but not by a letter.
win::Menu small_menu() {
  win::Menu m;
  auto popup = [](const char* t, std::vector<std::pair<const char*, UINT>> items) {
    win::MenuItem p;
    p.text = t;
    p.popup = true;
    for (auto& [text, id] : items) {
      win::MenuItem i;
      i.text = text;
      i.id = id;
      p.items.push_back(i);
    }
    return p;
  };
  m.items.push_back(popup("&File", {{"&Make New Survey", 11}, {"&Save and Exit", 14}}));
  m.items.push_back(popup("&Edit", {{"&Title of Survey", 21}}));
  m.items.push_back(
      popup("&Help/Tutorial",
            {{"&Overview of Program", 51}, {"Designing a Survey", 57}, {"P&rint", 59}}));
  return m;
}

TEST(TextScreen, CaptionIsCentredWhiteOnBlueAndTheBarShowsTheTitlesWithTheirLettersUnderlined) {
  Grid g(80, 25);
  draw_caption(g, "Tallix v 1.5 for Windows");
  // The 24 characters leave 56 columns, 28 on each side, so the caption runs from column 29 to 52.
  EXPECT_EQ(g.text(1, 29, 52), "Tallix v 1.5 for Windows");
  EXPECT_EQ(g.at(1, 1), (Cell{U' ', kWhite, kBlue}));
  EXPECT_EQ(g.at(29, 1), (Cell{U'T', kWhite, kBlue}));
  win::Menu m = small_menu();
  // An index of -1 means that no title is open.
  draw_bar(g, m, -1);
  // Each title has a blank on both sides: File takes columns 1 to 6, Edit 7 to 12 and
  // Help/Tutorial 13 to 27. That puts the underlined letters at 2, 8 and 14.
  EXPECT_EQ(g.text(2, 1, 28), " File  Edit  Help/Tutorial  ");
  for (int col = 1; col <= 80; ++col) {
    SCOPED_TRACE(col);
    bool letter = col == 2 || col == 8 || col == 14;  // F, E, H
    EXPECT_EQ(g.at(col, 2).underline, letter);
    EXPECT_EQ(g.at(col, 2).fg, kBlack);
    EXPECT_EQ(g.at(col, 2).bg, kWhite);
  }
  draw_bar(g, m, 1);
  for (int col = 7; col <= 12; ++col)
    EXPECT_EQ(g.at(col, 2).bg, kBlue) << "the open title, its blanks too";
  EXPECT_EQ(g.at(13, 2).bg, kWhite);
  EXPECT_EQ(plain("P&rint a Survey Form"), "Print a Survey Form");
  // The letter comes back in upper case, whatever its case in the text, and 0 means that there is
  // none.
  EXPECT_EQ(mnemonic("P&rint a Survey Form"), 'R');
  EXPECT_EQ(mnemonic("Register Please"), 0);
  EXPECT_EQ(mnemonic("A && B"), 0) << "a doubled ampersand is an ampersand";
}

TEST(TextScreen, PopUpHangsBelowItsTitleFramedWithTheItemHighlighted) {
  Grid g(80, 25);
  win::Menu m = small_menu();
  draw_popup(g, m, 2, 1);
  Box b = popup_box(m, 2, 80);
  // The box starts at the title's leading blank, column 13, just below the bar. Its longest item
  // has 19 characters; a blank and a border on each side make it 23 wide, and three items plus two
  // borders make it 5 high.
  EXPECT_EQ((std::vector<int>{b.col, b.row, b.width, b.height}), (std::vector<int>{13, 3, 23, 5}));
  EXPECT_EQ(g.text(3, 13, 35), "┌─────────────────────┐");
  EXPECT_EQ(g.text(4, 13, 35), "│ Overview of Program │");
  EXPECT_EQ(g.text(5, 13, 35), "│ Designing a Survey  │");
  EXPECT_EQ(g.text(6, 13, 35), "│ Print               │");
  EXPECT_EQ(g.text(7, 13, 35), "└─────────────────────┘");
  // Item text starts two columns into the box, at 15. Print has its ampersand before the r, so the
  // underline moves to 16.
  EXPECT_TRUE(g.at(15, 4).underline) << "O";
  EXPECT_FALSE(g.at(15, 5).underline) << "no letter of its own";
  EXPECT_TRUE(g.at(16, 6).underline) << "r";
  // The highlighted index 1 is the second item, on row 5. Row 4 keeps the normal white.
  EXPECT_EQ(g.at(20, 5).bg, kBlue);
  EXPECT_EQ(g.at(20, 5).fg, kWhite);
  EXPECT_EQ(g.at(20, 4).bg, kWhite);
  // In 30 columns a box of 23 cannot start at 13. It moves left to 30 - 23 + 1 = 8 so that its
  // right border still fits.
  EXPECT_EQ(popup_box(m, 2, 30).col, 8) << "kept inside a narrow terminal";
}

// At 80 columns each cell shows 8 x 16 pixels: the commonest colour of its upper half over that
// of its lower.
TEST(TextScreen, ClientPixelsAreShownInHalfBlocksOfTheirCommonestColours) {
  win::Pixels p;
  // 640 x 32 pixels make 80 columns and two rows of cells, each cell having two halves of 8 x 8
  // pixels.
  p.resize(80 * 8, 2 * 16, 0xFFFFFF);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) p.at(x, y) = 0x000080;  // cell 1: navy over white
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) p.at(x, y) = 0xFFFF00;  // cell 2: yellow all through
  // A quarter of the pixels, 16 of each 64, are red. Light grey must win outright, with no mixing
  // of the two.
  for (int y = 16; y < 32; ++y)
    for (int x = 0; x < 8; ++x) p.at(x, y) = (x + y) % 4 == 0 ? 0xFF0000 : 0xC0C0C0;  // mostly grey
  p.at(16, 0) = 0x000000;  // one black pixel of 64: white wins
  Grid g(80, 4);
  draw_client(g, 3, p);
  // The half block paints the upper half in the foreground and the lower half in the background.
  EXPECT_EQ(g.at(1, 3), (Cell{U'▀', kBlue, kWhite}));
  // When both halves have the same colour the cell is a blank on that background, with a black
  // foreground.
  EXPECT_EQ(g.at(2, 3), (Cell{U' ', kBlack, kYellow}));
  EXPECT_EQ(g.at(3, 3), (Cell{U' ', kBlack, kWhite}));
  EXPECT_EQ(g.at(1, 4), (Cell{U' ', kBlack, kLightGrey}));
  EXPECT_EQ(g.at(80, 4), (Cell{U' ', kBlack, kWhite}));

  // A terminal of twice the width and height shows the same pixels in cells of 4 x 8.
  Grid fine(160, 6);
  draw_client(fine, 3, p);
  // Each cell now covers half as many pixels each way, so the navy square of 8 x 8 fills two cells
  // of row 3 and the white beneath it moves to row 4.
  EXPECT_EQ(fine.at(1, 3), (Cell{U' ', kBlack, kBlue}));
  EXPECT_EQ(fine.at(2, 3), (Cell{U' ', kBlack, kBlue}));
  EXPECT_EQ(fine.at(1, 4), (Cell{U' ', kBlack, kWhite}));
  // Column 3 covers pixels 8 to 11, the left part of the yellow area.
  EXPECT_EQ(fine.at(3, 4), (Cell{U' ', kBlack, kYellow}));
  EXPECT_EQ(fine.at(5, 3), (Cell{U' ', kBlack, kWhite}));
}

TEST(TextScreen, PixelsTakeTheNearestOfTheSixteenColours) {
  // The numbers follow the text-mode order, where blue is 1 and red is 4. The last rows test
  // colours between the sixteen: a blue of 0xC8 is 200, which is 55 away from 255 but 72 from 128,
  // so it becomes bright blue 9.
  struct Case {
    std::uint32_t rgb;
    std::uint8_t colour;
  } cases[] = {{0x000000, 0},  {0x000080, 1},  {0x008000, 2},  {0x008080, 3},  {0x800000, 4},
               {0x800080, 5},  {0x808000, 6},  {0xC0C0C0, 7},  {0x808080, 8},  {0x0000FF, 9},
               {0x00FF00, 10}, {0x00FFFF, 11}, {0xFF0000, 12}, {0xFF00FF, 13}, {0xFFFF00, 14},
               {0xFFFFFF, 15}, {0xF0F0F0, 15}, {0x10000A, 0},  {0x0000C8, 9}};
  for (const auto& c : cases) EXPECT_EQ(colour_of(c.rgb), c.colour) << std::hex << c.rgb;
}

TEST(TextScreen, MessageBoxShowsCaptionIconTextAndOkInTheMiddle) {
  Grid g(80, 25);
  draw_message(g, "File Error.", "Error In Writing File to Drive.", MB_ICONEXCLAMATION | MB_OK);
  // 41 wide (the icon, the text and a margin of three each side), 6 high, from (20, 10)
  EXPECT_EQ(g.text(10, 20, 60), "               File Error.               ");
  // The caption row is blue across the whole width of the box, and the white part starts one row
  // below.
  EXPECT_EQ(g.at(20, 10).bg, kBlue);
  EXPECT_EQ(g.at(20, 11).bg, kWhite);
  EXPECT_EQ(g.text(11, 20, 60), "┌───────────────────────────────────────┐");
  EXPECT_EQ(g.text(12, 20, 60), "│   !  Error In Writing File to Drive.  │");
  // The icon is a single character in its own colours. The text begins three columns after it, at
  // 27.
  EXPECT_EQ(g.at(24, 12), (Cell{U'!', kBlack, kYellow}));
  EXPECT_EQ(g.text(13, 20, 60), "│                                       │");
  EXPECT_EQ(g.text(14, 20, 60), "│               [  OK  ]                │");
  // The button's opening bracket is at column 36, and the button has its own grey to stand out
  // from the white box.
  EXPECT_EQ(g.at(36, 14).bg, kLightGrey);
  EXPECT_EQ(g.text(15, 20, 60), "└───────────────────────────────────────┘");
  Grid h(80, 25);
  // Without an icon the box is 20 wide, columns 31 to 50. The nine letters leave nine blanks
  // inside, and the odd one goes to the right.
  draw_message(h, "Fatal Error", "No Bitmap", MB_OK);
  EXPECT_EQ(h.text(12, 31, 50), "│    No Bitmap     │");
}

TEST(TextScreen, TooSmallTerminalAndDocumentPage) {
  Grid g(60, 20);
  draw_too_small(g);
  // Both lines are centred separately: 26 characters in 60 columns start at 18, and 22 characters
  // start at 20.
  EXPECT_EQ(g.text(10, 18, 43), "Make the terminal at least");
  EXPECT_EQ(g.text(11, 20, 41), "80 columns by 25 rows.");
  Grid d(80, 5);
  // The last argument is the index of the first line shown, counted from 0. Of five rows, one is
  // the title and one the status line, so three lines fit: two, three and four. The status line
  // counts from 1 and says 2 to 4.
  draw_document(d, "WTALLIX.DOC", {"one", "two", "three", "four", "five"}, 1);
  EXPECT_EQ(d.text(1, 1, 12), " WTALLIX.DOC");
  EXPECT_EQ(d.text(1, 32, 80), "Arrows, PgUp, PgDn: move   Esc: back to the menu ");
  EXPECT_EQ(d.text(2, 2, 4), "two");
  EXPECT_EQ(d.text(4, 2, 5), "four");
  EXPECT_EQ(d.text(5, 1, 20), " Lines 2 to 4 of 5  ");
}

// A key sequence from a closed menu, and the command it chooses (0: none) with the state after.
struct Keys {
  const char* what;
  std::vector<Key> keys;
  UINT chosen;
  // Title and item give the state together: both -1 is a closed menu, a title with item -1 is an
  // active bar, and a title with an item is an open pop-up.
  int title, item;
};

// Short makers for keys, so that each row of the table reads as a sequence of presses.
Key alt(char c) { return Key{Key::alt, c}; }
Key let(char c) { return Key{Key::letter, c}; }
Key k(Key::Kind kind) { return Key{kind}; }

TEST(TextMenu, KeysWorkTheBarAsOnWindows) {
  win::Menu m = small_menu();
  // In the row where Enter opens, F10 activates File, Right moves to Edit, the first Enter opens
  // it at item 0 and the second chooses id 21. Choosing an item also closes the menu, so those
  // rows end with -1, -1.
  const Keys cases[] = {
      {"Alt and a title's letter opens it", {alt('H')}, 0, 2, 0},
      {"... and an item's letter chooses", {alt('H'), let('O')}, 51, -1, -1},
      {"the letter after the ampersand", {alt('H'), let('R')}, 59, -1, -1},
      {"an item without a letter by the arrows",
       {alt('H'), k(Key::down), k(Key::enter)},
       57,
       -1,
       -1},
      {"up from the first wraps to the last", {alt('F'), k(Key::up), k(Key::enter)}, 14, -1, -1},
      {"End and Home", {alt('H'), k(Key::end), k(Key::home), k(Key::enter)}, 51, -1, -1},
      {"right goes to the next pop-up", {alt('F'), k(Key::right)}, 0, 1, 0},
      {"left from the first wraps to the last", {alt('F'), k(Key::left)}, 0, 2, 0},
      {"Esc closes the pop-up, the bar stays", {alt('F'), k(Key::esc)}, 0, 0, -1},
      {"a second Esc leaves the bar", {alt('F'), k(Key::esc), k(Key::esc)}, 0, -1, -1},
      {"F10 makes the bar active", {k(Key::f10)}, 0, 0, -1},
      {"... arrows move along it", {k(Key::f10), k(Key::right), k(Key::right)}, 0, 2, -1},
      {"... Enter opens", {k(Key::f10), k(Key::right), k(Key::enter), k(Key::enter)}, 21, -1, -1},
      {"... a title's letter opens", {k(Key::f10), let('H'), let('O')}, 51, -1, -1},
      {"F10 again leaves it", {k(Key::f10), k(Key::f10)}, 0, -1, -1},
      {"a letter no item has does nothing", {alt('F'), let('Z')}, 0, 0, 0},
      {"Alt and a letter no title has", {alt('Z')}, 0, -1, -1},
      {"keys with the menu closed do nothing", {let('F'), k(Key::enter), k(Key::down)}, 0, -1, -1},
      {"Alt and another title's letter moves there",
       {alt('F'), alt('E'), k(Key::enter)},
       21,
       -1,
       -1},
  };
  for (const Keys& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a closed menu and must not inherit the state of the row before.
    MenuState s;
    UINT got = 0;
    // Only the answer to the last key is kept, so a row that chooses a command must end with the
    // key that chooses it.
    for (const Key& key : c.keys) got = menu_key(m, s, key);
    EXPECT_EQ(got, c.chosen);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.item, c.item);
  }
}

TEST(DocumentText, RichTextReadsAsItsWordsParagraphsAndIndents) {
  struct Case {
    const char* what;
    std::string rtf;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"paragraphs", "{\\rtf1 Hello\\par World\\par}", 20, {"Hello", "World"}},
      {"groups that are no text",
       "{\\rtf1{\\fonttbl{\\f0 Times;}}{\\info{\\title T}}{\\footer page {\\field{\\*\\fldinst PAGE}}\\par}"
       "{\\*\\generator x;}Body\\par}",
       20,
       {"Body"}},
      {"escapes and symbols",
       "{\\rtf1 a\\\\b \\{c\\} caf\\'e9 \\endash  \\u8364?\\bullet\\par}",
       30,
       {"a\\b {c} café – €•"}},
      {"wrapped at the width",
       "{\\rtf1 one two three four five six\\par}",
       10,
       {"one two", "three four", "five six"}},
      {"hanging indent with a bullet and a tab",
       "{\\rtf1\\pard\\fi-360\\li720 \\bullet\\tab item text here\\par}",
       14,
       {"  • item text", "    here"}},
      {"centred", "{\\rtf1\\pard\\qc Title\\par}", 11, {"   Title"}},
      {"space after a paragraph, and a page",
       "{\\rtf1\\pard\\sa120 One\\par\\pard Two\\page Three\\par}",
       20,
       {"One", "", "Two", "", "Three"}},
      {"a line break", "{\\rtf1 a\\line b\\par}", 20, {"a", "b"}},
      {"a word wider than the line", "{\\rtf1 abcdefghij\\par}", 8, {"abcdefgh", "ij"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(win::document_text(c.rtf, c.width), c.lines);
  }
}

TEST(DocumentText, PlainTextKeepsItsLinesWithoutDosLineEnds) {
  // Code 0x1A marks the end of a DOS text file, so the word after it is dropped. The literal is
  // split there because the a and f of that word would be read as part of the hex escape.
  EXPECT_EQ(win::document_text("one\r\ntwo\r\n\r\nthree\r\n\x1a"
                               "after",
                               20),
            (std::vector<std::string>{"one", "two", "", "three"}));
  // The input has one byte per character, while the expected text is UTF-8: 0x93 and 0x94 become
  // the curly quotes.
  EXPECT_EQ(win::document_text("caf\xe9 \x93"
                               "q\x94\r\n",
                               20),
            (std::vector<std::string>{"café “q”"}))
      << "code page 1252";
}

}  // namespace
