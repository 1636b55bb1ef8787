// Inside the window layer: the records behind the handles and the seam to the backends. The
// system keeps windows, classes, timers, the message queue and every GDI object here; a backend
// only shows windows, delivers what the outside sends (menu choices, closing, resizing, timer
// expiries) and runs message boxes. Only backend files include FLTK.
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
  Pixels pixels;               // bitmap and icon: the picture
  std::vector<bool> opaque;    // icon: the AND mask turned round (true = drawn)
  std::uint32_t colour = 0;    // brush
  std::string name;            // bitmap: the resource name it was loaded under (for the record)
};

struct Window;

struct Dc {
  Window* window = nullptr;    // a paint DC draws on this window's client area
  GdiObject* selected = nullptr;  // a memory DC draws on the bitmap selected into it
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
  Pixels client;                   // the client area, below the menu bar
  bool visible = false;            // shown: only a shown window is painted
  bool invalid = false;            // some of the client area waits for WM_PAINT
  bool erase = false;              // ... and is to be erased with the class brush first
  RECT update{0, 0, 0, 0};
  std::unique_ptr<Native> native;
};

// The seam between the system and the outside world.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual int screen_width() = 0;
  virtual int screen_height() = 0;
  // The native window for a new window; its client size is set into w.client by the backend.
  virtual void create(Window& w) = 0;
  virtual void show(Window& w, int nCmdShow) = 0;
  virtual void destroy(Window& w) = 0;
  // The client pixels of w changed within r; bring the outside up to date.
  virtual void present(Window& w, const RECT& r) = 0;
  virtual bool set_timer(Window& w, UINT id, UINT ms) = 0;
  virtual void kill_timer(Window& w, UINT id) = 0;
  // Blocks until something for the message queue has arrived (or may have).
  virtual void wait() = 0;
  // A modal box; `pump` delivers the paints and timer ticks that are due while it is up.
  virtual int message_box(Window* owner, const std::string& text, const std::string& caption,
                          UINT type, const std::function<void()>& pump) = 0;
  virtual void beep(UINT type) = 0;
  // The pixel size of the terminal font (terminal_face) with which the 80 x 25 text of a DOS
  // program fills the screen; 0 when it cannot be told.
  virtual int terminal_font() = 0;
  // Starts a program for WinExec (the command line parsed already); returns WinExec's result.
  virtual UINT start(const std::string& cmdline, UINT show, const std::vector<std::string>& argv,
                     UINT parse_result) = 0;
  // Seen by the headless backend, for its record.
  virtual void painted(Window&) {}
  virtual void blitted(Dc&, int, int, int, int, Dc&, int, int, DWORD) {}
  virtual void registered(const WNDCLASS&) {}
  virtual void timer_call(Window&, bool, UINT, UINT) {}
};

Backend& backend();
bool has_backend();
void install(std::unique_ptr<Backend> b);

// For backends: the outside has closed, resized or chosen from the menu of a window, or a timer
// came due. They only queue or mark; the message loop delivers.
void timer_due(Window& w, UINT id);
void resized(Window& w, int client_w, int client_h);
// Delivers what is due (paints and timer ticks) while a modal box or a pulled-down menu is up.
void pump_while_modal();
// Forgets every window, class, timer and queued message: a fresh program, for the tests.
void reset_user();

}  // namespace win
