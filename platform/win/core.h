// Inside the window layer: the records behind the handles. The system keeps windows, classes,
// timers, the message queue and every GDI object here; the backends (backend.h) only show them
// and deliver what the outside sends. Only backend files include FLTK or ncurses.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "windows.h"

namespace win {

// Pixels as 0xRRGGBB, row after row from the top.
struct Pixels {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  void resize(int nw, int nh, std::uint32_t fill);
  std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  std::uint32_t& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
};

struct Module {
  MODULEDEF def;
};

enum class GdiKind { bitmap, brush, icon, cursor };

struct GdiObject {
  GdiKind kind;
  bool stock = false;
  Pixels pixels;             // bitmap and icon: the picture
  std::vector<bool> opaque;  // icon: the AND mask turned round (true = drawn)
  std::uint32_t colour = 0;  // brush
  std::string name;          // bitmap: the resource name it was loaded under (for the record)
};

struct Window;

struct Dc {
  Window* window = nullptr;        // a paint DC draws on this window's client area
  GdiObject* selected = nullptr;   // a memory DC draws on the bitmap selected into it
  std::unique_ptr<GdiObject> own;  // the 1 x 1 bitmap a new memory DC starts with
};

struct MenuItem {
  std::string text;
  UINT id = 0;
  std::vector<MenuItem> items;  // a pop-up's items
  bool popup = false;
};

struct Menu {
  std::vector<MenuItem> items;
};

struct WindowClass {
  WNDCLASS wc;
  std::string name;
  std::string menu_name;
};

// What a backend keeps for a window it shows.
struct Native {
  virtual ~Native() = default;
};

struct Window {
  const WindowClass* cls = nullptr;
  std::string caption;
  DWORD style = 0;
  int x = 0, y = 0, w = 0, h = 0;  // the outer frame on the screen
  bool placed_by_system = false;   // CW_USEDEFAULT: the window manager chooses x and y
  HMENU menu = nullptr;
  Pixels client;         // the client area, below the menu bar
  bool visible = false;  // shown: only a shown window is painted
  bool invalid = false;  // some of the client area waits for WM_PAINT
  bool erase = false;    // ... and is to be erased with the class brush first
  RECT update{0, 0, 0, 0};
  std::unique_ptr<Native> native;
};

// Keeps a loaded GDI object (a bitmap, icon or cursor) until DeleteObject; the handle is its
// address.
GdiObject* keep(std::unique_ptr<GdiObject> o);

// Copies the block of w x h pixels at (sx, sy) of `src` to (x, y) of `dst`; only what lies
// inside both is copied, the rest of `dst` keeps what it had.
void copy_block(Pixels& dst, int x, int y, int w, int h, const Pixels& src, int sx, int sy);

// What a device context draws on: the client area of its window or the bitmap selected into it.
const Pixels* pixels_of(const Dc& dc);

// The names of the window classes registered, in their order.
std::vector<std::string> class_names();

// For backends: the outside has closed, resized or chosen from the menu of a window, or a timer
// came due. They only queue or mark; the message loop delivers.
void timer_due(Window& w, UINT id);
void resized(Window& w, int client_w, int client_h);
// Delivers what is due (paints and timer ticks) while a modal box or a pulled-down menu is up.
void pump_while_modal();
// Forgets every window, class, timer and queued message: a fresh program, for the tests.
void reset_user();

}  // namespace win
