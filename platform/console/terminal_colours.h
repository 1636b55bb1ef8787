// How the sixteen DOS colours and blink show on a terminal: the colour pairs set up at the start
// and, for each attribute byte, the pair and the terminal attributes that show it. Pure: what the
// terminal can do comes in as arguments, and colours are numbered as terminals number them (the
// terminal library's COLOR_ numbers): 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, 8-15 their bright forms.
#pragma once
#include <cstdint>
#include <vector>

namespace console::colours {

enum class Depth {
  Mono,     // no colours, or too few pairs: bright text bold, light backgrounds reversed
  Eight,    // eight colours in as few as 64 pairs (xterm): bright foregrounds bold
  Sixteen,  // sixteen colours, a pair for every background with every foreground
};

// What a terminal can show, from its colour count and pair count once colours are started.
Depth depth(bool has_colours, int colours, int pairs);

// A colour pair to set up: its number, foreground and background.
struct Pair {
  short number, fg, bg;
  friend bool operator==(const Pair&, const Pair&) = default;
};
// Every pair a depth uses, in the order they are set up.
std::vector<Pair> pairs(Depth d);

// How one attribute byte (background x 16 + foreground, 128 blinking) is shown.
struct Look {
  short pair = 0;  // 0: the terminal's own colours
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // nothing of the character shows: black on black, which has no pair
  friend bool operator==(const Look&, const Look&) = default;
};
Look look(std::uint8_t attr, Depth d);

}  // namespace console::colours
