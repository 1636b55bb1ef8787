// The menu bar worked by keys (see text_menu.h).
#include "text_menu.h"

#include "text_screen.h"

namespace win::text {
namespace {

// Turns a key into a change of the highlighted title and item, and gives back a command number
// once an item is chosen. The two indexes hold the whole state between calls: title -1 is an idle
// bar, item -1 is no pop-up. Alt and F10 work in either state; the other keys do nothing until one
// of them has made the bar active.
int count(const Menu& m) { return static_cast<int>(m.items.size()); }
int items(const Menu& m, int t) {
  return static_cast<int>(m.items[static_cast<std::size_t>(t)].items.size());
}

// The title whose letter is c; -1 when none.
int title_of(const Menu& m, char c) {
  for (int t = 0; t < count(m); ++t)
    if (mnemonic(m.items[static_cast<std::size_t>(t)].text) == c) return t;
  return -1;
}

// A title without items gets item -1: the bar stays active with no pop-up. So an open pop-up has
// at least one item, which % ni in menu_key relies on.
void open(const Menu& m, MenuState& s, int t) {
  s.title = t;
  s.item = items(m, t) > 0 ? 0 : -1;
}

}  // namespace

UINT menu_key(const Menu& m, MenuState& s, Key k) {
  int n = count(m);
  if (n == 0) return 0;
  if (k.kind == Key::alt) {
    int t = title_of(m, k.c);
    if (t >= 0) open(m, s, t);
    return 0;
  }
  if (k.kind == Key::f10) {
    if (s.active()) s = MenuState{};
    else s = MenuState{0, -1};
    return 0;
  }
  if (!s.active()) return 0;
  if (!s.open()) {  // the bar is active, no pop-up is open
    switch (k.kind) {
      // Adding n keeps the sum from going negative: with 3 titles, Left from 0 gives (0 + 3 - 1) %
      // 3 = 2.
      case Key::left: s.title = (s.title + n - 1) % n; break;
      case Key::right: s.title = (s.title + 1) % n; break;
      case Key::enter:
      case Key::down:
      case Key::up: open(m, s, s.title); break;
      case Key::letter:
        if (int t = title_of(m, k.c); t >= 0) open(m, s, t);
        break;
      case Key::esc: s = MenuState{}; break;
      default: break;
    }
    return 0;
  }
  const std::vector<MenuItem>& list = m.items[static_cast<std::size_t>(s.title)].items;
  int ni = static_cast<int>(list.size());
  switch (k.kind) {
    case Key::up: s.item = (s.item + ni - 1) % ni; break;
    case Key::down: s.item = (s.item + 1) % ni; break;
    case Key::home: s.item = 0; break;
    case Key::end: s.item = ni - 1; break;
    case Key::left: open(m, s, (s.title + n - 1) % n); break;
    case Key::right: open(m, s, (s.title + 1) % n); break;
    case Key::esc:
      s.item = -1;  // back to the bar
      break;
    case Key::enter: {
      // Read before the reset, which sets s.item to -1.
      UINT id = list[static_cast<std::size_t>(s.item)].id;
      s = MenuState{};
      return id;
    }
    case Key::letter:
      for (const MenuItem& i : list)
        if (mnemonic(i.text) == k.c) {
          s = MenuState{};
          return i.id;
        }
      break;
    default: break;
  }
  return 0;
}

}  // namespace win::text
