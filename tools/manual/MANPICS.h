// The pictures of the manual WTALLIX.DOC: text screens drawn from the programs' own headless
// screens, and the menu window taken on an X server of its own, each a PNG picture embedded in
// the rich text itself.
//
// tests/manual/pictures.txt names every picture and how its screen is reached (which programs
// run, with which command code and keys, and which of the screens shown is taken); the screens
// are kept in tests/manual/screens/NAME.scr as the headless console writes them. The tool
// tools/manual (manual-pictures) takes the screens again and puts the pictures into the manual;
// the manual's tests check that the pictures in the manual are those of the screens kept, and
// that the programs still show those screens.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screen.h"

namespace manpics {

// ---- the table of pictures -------------------------------------------------------------------
// One run of a program of the package in the picture's folder.
struct Run {
  std::string program;  // "TLXRESP.EXE"
  int code = 0;         // the command code written into tallix.def
  std::string keys;     // the key bytes (extended keys as 0 and the scan code)
};
struct Picture {
  std::string name;  // "report": its screen is screens/report.scr
  std::string kind;  // "screen" (a text screen) or "window" (the menu window, a PNG kept as taken)
  std::vector<Run> runs;  // one after the other in one folder; the last run's screen is the picture
  int snapshot = -1;      // which screen of the last run: 0 the first, -1 the last ...
  int width_twips = 0;    // the width of the picture on the page
};
// Reads the table; throws std::runtime_error naming the line at a fault.
std::vector<Picture> read_table(const std::filesystem::path& file);
// Keys as the table writes them: characters as they stand, {ENTER} {ESC} {BS} and the extended
// keys {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN} {DEL} {F2}.
std::string keys_of(const std::string& written);

// ---- taking a screen -------------------------------------------------------------------------
// The runs of a picture in a fresh copy of the distribution folder `dist` (tallix.def written
// with the name "current" and the run's code before each), on the headless console; the screen
// the picture takes. Throws std::runtime_error when a run does not show it.
console::Screen take_screen(const Picture& p, const std::filesystem::path& dist);

// ---- drawing a screen ------------------------------------------------------------------------
// An X11 bitmap font (PCF, gzipped or not): its cell and the glyph of a Unicode character.
struct Font {
  int width = 0, ascent = 0, descent = 0;
  struct Glyph {
    int left = 0, right = 0, ascent = 0, descent = 0;  // the ink's box, from the origin
    std::vector<std::uint8_t> rows;  // bit rows, (right - left + 7) / 8 bytes each
  };
  std::map<char32_t, Glyph> glyphs;
};
Font read_font(const std::filesystem::path& pcf);
// The font the pictures are drawn in: the fixed 9 x 15 font of the X fonts (xfonts-base).
std::filesystem::path picture_font();

// An image of palette indices.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row by row
};
// The 16 colours of the colour text screen, as 0xRRGGBB.
extern const std::uint32_t kPalette[16];
// The screen as the colour text screen shows it: each cell the font's cell, in its attribute's
// colours (the background's low three bits; blinking shown steady).
Image draw_screen(const console::Screen& s, const Font& f);

// ---- PNG -------------------------------------------------------------------------------------
// An image of 16 colours as a PNG file (4 bits a pixel, the palette above).
std::string png_of(const Image& im);
// The width, height and, for a palette image of at most 8 bits a pixel, the pixels; false when
// `png` is no PNG file this reader takes (then only width and height may be set).
bool read_png(const std::string& png, Image* im, bool* palette);

// ---- the rich text ---------------------------------------------------------------------------
// A picture in the manual: the tag {\*\tallixpicture NAME CRC} that stands before its {\pict}
// group; CRC is the CRC-32 of the screen file it was drawn from (of the PNG for a window).
struct Placed {
  std::string name;
  std::uint32_t crc = 0;
  std::string png;  // the PNG bytes of its \pngblip
  int picw = 0, pich = 0, wgoal = 0, hgoal = 0;
};
std::vector<Placed> placed_pictures(const std::string& rtf);
// The rich text with the picture NAME's {\pict} group made anew from `png`; false when the
// manual has no tag of that name.
bool place_picture(std::string* rtf, const std::string& name, std::uint32_t crc,
                   const std::string& png, int width_twips);
std::uint32_t crc32_of(const std::string& bytes);

}  // namespace manpics
