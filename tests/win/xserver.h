// An X server of its own for a test (Xvfb, 1024 x 768, 24 bits), a window manager on it when the
// test needs one (openbox), and the few X requests the tests make: the window manager's close,
// where a window lies, its size hints, whether it is on the screen, and a window that covers
// part of the screen. Xlib stays inside xserver.cpp: its macros clash with other headers.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

namespace xtest {

class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer();
  // Starts Xvfb on a display number that no other run is likely to use; "" on failure.
  bool start();
  // Starts openbox on it and waits until it manages windows.
  bool start_window_manager();
  const std::string& display() const { return display_; }

 private:
  pid_t xvfb_ = -1, wm_ = -1;
  std::string display_;
};

// Sends a window the client message WM_PROTOCOLS / WM_DELETE_WINDOW, as a window manager does
// when the user closes the window from its title bar.
bool send_wm_close(const std::string& display, unsigned long window);

// The place of the window's top-left inside pixel on the screen.
bool window_origin(const std::string& display, unsigned long window, int& x, int& y);

// The flags of the window's WM_NORMAL_HINTS (USPosition 1, PPosition 4 ...); -1 if it has none.
long size_hint_flags(const std::string& display, unsigned long window);
constexpr long kUSPosition = 1, kPPosition = 4;

// The first window (depth first) whose name is `name`; 0 when there is none.
unsigned long find_window(const std::string& display, const std::string& name);

// The cell of a terminal font (an Xft pattern): its advance and its height (ascent + descent).
bool font_cell(const std::string& display, const std::string& face, int& w, int& h);

// Whether the window is mapped and all its parents are (it is on the screen, perhaps covered).
bool viewable(const std::string& display, unsigned long window);

// A red window over a part of the screen that no window manager touches; removed when the
// object goes (or by uncover), which uncovers what lay below.
class Cover {
 public:
  Cover(const std::string& display, int x, int y, int w, int h);
  ~Cover();
  Cover(const Cover&) = delete;
  Cover& operator=(const Cover&) = delete;
  bool shown() const { return dpy_ != nullptr; }
  void uncover();

 private:
  void* dpy_ = nullptr;
  unsigned long win_ = 0;
};

}  // namespace xtest
