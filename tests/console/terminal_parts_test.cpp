// The terminal backend's pure parts against tables: how each attribute shows at each colour depth,
// the colour pairs set up, the glyph of each byte with and without UTF-8, and which cells an
// update sends.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "cp437.h"
#include "shown_cells.h"
#include "terminal_colours.h"
#include "terminal_glyphs.h"

namespace {

namespace colours = console::colours;
namespace glyphs = console::glyphs;
using colours::Depth;

// Terminal colour numbers, as the tables below speak of them.
enum : short {
  // Here red is 1 and blue is 4, while a DOS attribute has blue as 1 and red as 4. Attribute 0x1E
  // therefore has background 1 in its own numbering but kBlue, 4, in these tables.
  kBlack = 0,
  kRed = 1,
  kGreen = 2,
  kYellow = 3,
  kBlue = 4,
  kMagenta = 5,
  kCyan = 6,
  kWhite = 7,
  // Added to one of the eight colours to give its bright form: kYellow + kBright is 11.
  kBright = 8
};

TEST(TerminalColours, DepthFromWhatTheTerminalCanDo) {
  // The limits follow from the pairs needed. Sixteen foregrounds on eight backgrounds make 128
  // pairs, and pair 0 cannot be set, so 129 are required; with 128 the depth falls to Eight. That
  // depth in turn needs 8 colours and 64 pairs. Both numbers must suffice, as 256 colours with 64
  // pairs show.
  struct Case {
    bool has;
    int colours, pairs;
    Depth depth;
    const char* name;
  } cases[] = {
      {true, 256, 65536, Depth::Sixteen, "xterm-256color"},
      {true, 16, 256, Depth::Sixteen, "sixteen colours, 256 pairs"},
      {true, 16, 129, Depth::Sixteen, "just enough pairs"},
      {true, 16, 128, Depth::Eight, "one pair short of sixteen colours"},
      {true, 8, 64, Depth::Eight, "xterm, linux"},
      {true, 256, 64, Depth::Eight, "many colours, 64 pairs"},
      {true, 8, 63, Depth::Mono, "too few pairs"},
      {false, 0, 0, Depth::Mono, "no colours (vt100)"},
      {false, 256, 65536, Depth::Mono, "colours not to be used"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(colours::depth(c.has, c.colours, c.pairs), c.depth) << c.name;
}

// The colours an attribute is shown in: the pair its look names, looked up in the pairs set up.
std::pair<short, short> shown_in(std::uint8_t attr, Depth d) {
  // Going through the pair number checks look() and pairs() against each other: a pair that is
  // named but not set up fails here, whatever its colours. Not for Depth::Mono, which sets up no
  // pairs.
  short pair = colours::look(attr, d).pair;
  for (const colours::Pair& p : colours::pairs(d))
    if (p.number == pair) return {p.fg, p.bg};
  ADD_FAILURE() << "attribute " << int(attr) << ": pair " << pair << " is not set up";
  // ADD_FAILURE does not leave the function, so a value is still needed; no expected colour is
  // negative, so the caller's comparison fails too.
  return {-1, -1};
}

// The package's colours and the edge cases, as each depth shows them.
TEST(TerminalColours, EachAttributeAsEachDepthShowsIt) {
  // Attribute 0x1E has foreground 14 and background 1. With sixteen colours that is 11 on 4; with
  // eight it is 3 on 4, and bold carries the brightness; without colours only the bold is left. In
  // 0xF1 the top bit is blink, so the background is 7, not 15.
  struct Case {
    std::uint8_t attr;
    short fg16, bg16;  // sixteen colours
    short fg8, bg8;
    bool bold8;            // eight colours, bright ones bold
    bool bold1, reverse1;  // no colours
    const char* name;
  } cases[] = {
      {0x07, kWhite, kBlack, kWhite, kBlack, false, false, false, "light grey on black"},
      {0x70, kBlack, kWhite, kBlack, kWhite, false, false, true, "black on light grey"},
      {0x1E, kYellow + kBright, kBlue, kYellow, kBlue, true, true, false, "yellow on blue"},
      {0x5E, kYellow + kBright, kMagenta, kYellow, kMagenta, true, true, false,
       "yellow on magenta"},
      {0x17, kWhite, kBlue, kWhite, kBlue, false, false, false, "light grey on blue"},
      {0x0F, kWhite + kBright, kBlack, kWhite, kBlack, true, true, false, "white on black"},
      {0x4C, kRed + kBright, kRed, kRed, kRed, true, true, false, "light red on red"},
      {0x3A, kGreen + kBright, kCyan, kGreen, kCyan, true, true, false, "light green on cyan"},
      {0x62, kGreen, kYellow, kGreen, kYellow, false, false, true, "green on brown"},
      {0x71, kBlue, kWhite, kBlue, kWhite, false, false, true, "blue on light grey"},
      {0x47, kWhite, kRed, kWhite, kRed, false, false, false, "light grey on red: no reversal"},
      {0x01, kBlue, kBlack, kBlue, kBlack, false, false, false, "blue on black"},
      {0x08, kBlack + kBright, kBlack, kWhite, kBlack, false, true, false,
       "dark grey on black: light grey without a pair of its own"},
      {0x00, kBlack, kBlack, kWhite, kBlack, false, false, false,
       "black on black: a blank on black without a pair of its own"},
      {0xF1, kBlue, kWhite, kBlue, kWhite, false, false, true, "blinking, background 15 is 7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_in(c.attr, Depth::Sixteen), std::make_pair(c.fg16, c.bg16)) << c.name;
    colours::Look l16 = colours::look(c.attr, Depth::Sixteen);
    // With sixteen colours the brightness is in the colour number itself, so no other marking may
    // be added.
    EXPECT_FALSE(l16.bold || l16.reverse || l16.blank) << c.name;

    EXPECT_EQ(shown_in(c.attr, Depth::Eight), std::make_pair(c.fg8, c.bg8)) << c.name;
    colours::Look l8 = colours::look(c.attr, Depth::Eight);
    EXPECT_EQ(l8.bold, c.bold8) << c.name;
    EXPECT_FALSE(l8.reverse) << c.name;
    // The mask takes off the blink bit, leaving black on black as the only blank look. Dark grey
    // on black, 0x08, shares its colours in this table but must stay visible.
    EXPECT_EQ(l8.blank, (c.attr & 0x7F) == 0) << c.name;

    colours::Look l1 = colours::look(c.attr, Depth::Mono);
    EXPECT_EQ(l1.pair, 0) << c.name << ": the terminal's own colours";
    EXPECT_EQ(l1.bold, c.bold1) << c.name;
    EXPECT_EQ(l1.reverse, c.reverse1) << c.name;
    EXPECT_FALSE(l1.blank) << c.name;

    // Blink is bit 7 of the attribute and must come through at each depth, even where the colours
    // are lost.
    for (Depth d : {Depth::Sixteen, Depth::Eight, Depth::Mono})
      EXPECT_EQ(colours::look(c.attr, d).blink, (c.attr & 0x80) != 0) << c.name;
  }
}

// Every attribute byte has a pair that is set up, within the pairs the depth needs: numbers 1 to
// 128 for sixteen colours (more than 128 pairs), 1 to 63 for eight (64 pairs); pair 0 is the
// terminal's own and is never set.
TEST(TerminalColours, EveryAttributeHasAPairThatIsSetUp) {
  // With eight colours 8 x 8 gives 64 combinations but only 63 numbers can be set. Black on black
  // is the one left out, which is why 0x00 is shown in another pair as a blank.
  struct Case {
    Depth d;
    std::size_t count;
    short highest;
  } cases[] = {{Depth::Sixteen, 128, 128}, {Depth::Eight, 63, 63}, {Depth::Mono, 0, 0}};
  for (const Case& c : cases) {
    std::vector<colours::Pair> ps = colours::pairs(c.d);
    EXPECT_EQ(ps.size(), c.count);
    std::set<short> numbers;
    for (const colours::Pair& p : ps) {
      EXPECT_GT(p.number, 0);
      EXPECT_LE(p.number, c.highest);
      // insert reports false for a number already in the set; two colour pairs under one number
      // could not both be shown.
      EXPECT_TRUE(numbers.insert(p.number).second) << "pair " << p.number << " twice";
      EXPECT_GE(p.fg, 0);
      EXPECT_LT(p.fg, c.d == Depth::Sixteen ? 16 : 8);
      EXPECT_GE(p.bg, 0);
      // Backgrounds stay below 8 even with sixteen colours, since the attribute's top bit is blink
      // and leaves three bits for the background.
      EXPECT_LT(p.bg, 8);
    }
    // Without colours each look names pair 0, which is never in the set, so the loop below would
    // fail for each attribute.
    if (c.d == Depth::Mono) continue;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int a = 0; a < 256; ++a)
      EXPECT_EQ(numbers.count(colours::look(static_cast<std::uint8_t>(a), c.d).pair), 1u)
          << "attribute " << a;
  }
}

TEST(TerminalGlyphs, WithoutUtf8LinesAndBlocksComeFromTheLineDrawingSet) {
  // When acs is true, ch is a letter of the VT100 line-drawing set, not text: l is the upper left
  // corner and q the horizontal line. Double and mixed lines share the single-line letters, so
  // 0xC9 and 0xDA both give l. Bytes with no counterpart become a question mark, among them 0x7F,
  // which is a house in the code page and not a control.
  struct Case {
    std::uint8_t b;
    wchar_t ch;
    bool acs;
    const char* name;
  } cases[] = {
      {'A', L'A', false, "ASCII"}, {' ', L' ', false, "blank"},
      {'~', L'~', false, "tilde"}, {0x00, L' ', false, "0 byte"},
      {0xC9, L'l', true, "╔"},     {0xBB, L'k', true, "╗"},
      {0xC8, L'm', true, "╚"},     {0xBC, L'j', true, "╝"},
      {0xCD, L'q', true, "═"},     {0xBA, L'x', true, "║"},
      {0xDA, L'l', true, "┌"},     {0xBF, L'k', true, "┐"},
      {0xC0, L'm', true, "└"},     {0xD9, L'j', true, "┘"},
      {0xC4, L'q', true, "─"},     {0xB3, L'x', true, "│"},
      {0xD5, L'l', true, "╒"},     {0xB7, L'k', true, "╖"},
      {0xD3, L'm', true, "╙"},     {0xBE, L'j', true, "╛"},
      {0xC5, L'n', true, "┼"},     {0xCE, L'n', true, "╬"},
      {0xC3, L't', true, "├"},     {0xCC, L't', true, "╠"},
      {0xB4, L'u', true, "┤"},     {0xB9, L'u', true, "╣"},
      {0xC1, L'v', true, "┴"},     {0xCA, L'v', true, "╩"},
      {0xC2, L'w', true, "┬"},     {0xCB, L'w', true, "╦"},
      {0xB0, L'a', true, "░"},     {0xB2, L'a', true, "▓"},
      {0xDB, L'0', true, "█"},     {0xDF, L'0', true, "▀"},
      {0x82, L'?', false, "é"},    {0x01, L'?', false, "☺"},
      {0x7F, L'?', false, "⌂"},    {0xFF, L'?', false, "no-break space"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyphs::fallback_glyph(c.b), (glyphs::Glyph{c.ch, c.acs})) << c.name;
    EXPECT_EQ(glyphs::glyph(c.b, false), glyphs::fallback_glyph(c.b)) << c.name;
  }
}

// These four replace the system's width function, so each possible answer can be tried without
// depending on a locale. As with wcwidth, -1 means that the character cannot be printed.
int one_cell(wchar_t) { return 1; }
int two_cells(wchar_t) { return 2; }
int no_cell(wchar_t) { return 0; }
int unprintable(wchar_t) { return -1; }

// On a UTF-8 terminal a byte shows as its Unicode glyph when the terminal gives that one cell.
TEST(TerminalGlyphs, WithUtf8EachByteIsItsUnicodeGlyphWhenItIsOneCellWide) {
  // A glyph that does not take exactly one cell becomes a question mark, since it would shift the
  // rest of its row. The line-drawing set is not used instead: 0xC9 at two cells gives ? with acs
  // false.
  struct Case {
    std::uint8_t b;
    int (*columns)(wchar_t);
    wchar_t ch;
  } cases[] = {
      {0xC9, one_cell, L'\u2554'}, {0x82, one_cell, L'\u00E9'}, {0x01, one_cell, L'\u263A'},
      {0x00, one_cell, L' '},      {'A', one_cell, L'A'},       {0xC9, two_cells, L'?'},
      {0x01, no_cell, L'?'},       {0xB0, unprintable, L'?'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(glyphs::glyph(c.b, true, c.columns), (glyphs::Glyph{c.ch, false})) << int(c.b);

  // With the system's own widths in a UTF-8 locale, every byte of the code page has its glyph.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  // No width function is passed here, so the result rests on the locale set just above.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(glyphs::glyph(static_cast<std::uint8_t>(b), true).ch,
              static_cast<wchar_t>(console::cp437_to_unicode(static_cast<std::uint8_t>(b))))
        << "byte " << b;
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_CTYPE, "C");
}

using Put = std::vector<std::pair<int, int>>;  // the cells sent, as (column, row)

// Records the cells in the order they are sent, so comparing two lists checks the order as well as
// the choice of cells.
Put update(console::ShownCells& shown, const console::Screen& s) {
  Put put;
  shown.update(s, [&](int col, int row, const console::Cell&) { put.push_back({col, row}); });
  return put;
}

TEST(ShownCells, AnUpdateSendsOnlyTheCellsThatDiffer) {
  console::ShownCells shown;
  console::Screen s;
  EXPECT_EQ(update(shown, s).size(), std::size_t{console::kCols * console::kRows})
      << "at first every cell";
  EXPECT_TRUE(update(shown, s).empty()) << "nothing changed";
  // The changes are made out of screen order on purpose: (40,12) comes first here, but the
  // expected list starts with (3,2) because an update goes row by row.
  s.at(40, 12).ch = 'x';
  s.at(3, 2).attr = 0x1E;
  s.at(80, 25).ch = 0xDB;
  EXPECT_EQ(update(shown, s), (Put{{3, 2}, {40, 12}, {80, 25}}))
      << "character or attribute, row by row";
  // The x was already sent by the update above. Writing a blank and then x again leaves the cell
  // equal to what is shown, so the comparison is with the contents at the time of the update, not
  // with the writes made in between.
  s.at(40, 12).ch = ' ';
  s.at(40, 12).ch = 'x';
  EXPECT_TRUE(update(shown, s).empty()) << "changed and changed back";
  // The screen itself is unchanged here; only the record of what was sent is dropped, and that
  // alone makes each cell count as different.
  shown.forget();
  EXPECT_EQ(update(shown, s).size(), std::size_t{console::kCols * console::kRows})
      << "after forget, every cell again";
}

}  // namespace
