// The colour-pair policy of the terminal backend.
#include "terminal_colours.h"

namespace console::colours {
namespace {

// The DOS colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) as the
// terminal numbers them.
constexpr short kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

Depth depth(bool has_colours, int colours, int pairs) {
  if (!has_colours) return Depth::Mono;
  if (colours >= 16 && pairs > 128) return Depth::Sixteen;
  if (pairs >= 64) return Depth::Eight;
  return Depth::Mono;
}

std::vector<Pair> pairs(Depth d) {
  std::vector<Pair> out;
  if (d == Depth::Sixteen) {
    // Every background with every foreground, bright ones included: pair bg*16 + fg + 1.
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg)
        out.push_back({static_cast<short>(bg * 16 + fg + 1),
                       static_cast<short>(kTerminalColour[fg & 7] + (fg & 8)),
                       kTerminalColour[bg]});
  } else if (d == Depth::Eight) {
    // Pair bg*8 + fg. Pair 0 is the terminal's own and cannot be set; black on black, the one
    // colour pair without a number, is drawn as a blank on black (see look).
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg)
        if (bg * 8 + fg != 0)
          out.push_back({static_cast<short>(bg * 8 + fg), kTerminalColour[fg],
                         kTerminalColour[bg]});
  }
  return out;
}

Look look(std::uint8_t a, Depth d) {
  int fg = a & 0x0F, bg = (a >> 4) & 0x07;
  Look l;
  l.blink = (a & 0x80) != 0;
  switch (d) {
    case Depth::Sixteen: l.pair = static_cast<short>(bg * 16 + fg + 1); break;
    case Depth::Eight:
      if (bg * 8 + (fg & 7) != 0) {
        l.pair = static_cast<short>(bg * 8 + (fg & 7));
        l.bold = (fg & 8) != 0;
      } else {
        // Black or dark grey on black has no pair: light grey on black stands in. A black
        // character is blanked, which looks the same; dark grey shows as light grey.
        l.pair = 7;
        l.blank = fg == 0;
      }
      break;
    case Depth::Mono:
      l.bold = (fg & 8) != 0;
      l.reverse = bg >= 4 && bg > (fg & 7);
      break;
  }
  return l;
}

}  // namespace console::colours
