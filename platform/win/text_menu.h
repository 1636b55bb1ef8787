// The menu bar in a terminal, worked by keys as on Windows: Alt and a title's letter opens its
// pop-up, F10 makes the bar active; Left and Right go from title to title, Up and Down from
// item to item, Enter or an item's letter chooses, Esc closes the pop-up and then leaves the
// bar. Pure: the keys in, the state and the command chosen out.
#pragma once
#include "core.h"

namespace win::text {

// A key as the menu and the boxes see it.
struct Key {
  enum Kind {
    none,
    left,
    right,
    up,
    down,
    home,
    end,
    page_up,
    page_down,
    enter,
    esc,
    f10,
    alt,
    letter,
    interrupt
  };
  Kind kind = none;
  char c = 0;  // alt and letter: the letter, in upper case
};

struct MenuState {
  int title = -1;  // the highlighted title; -1 when the bar is not active
  int item = -1;   // the highlighted item of the open pop-up; -1 when none is open
  bool active() const { return title >= 0; }
  bool open() const { return item >= 0; }
};

// Works one key; gives the command number of the item chosen, or 0.
UINT menu_key(const Menu& m, MenuState& s, Key k);

}  // namespace win::text
