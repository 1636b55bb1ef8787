// The seam between the window layer and the outside world, and the one backend in use: the
// desktop (desktop.h), the terminal (text.h) or the headless backend of the tests
// (win_headless.h). A backend shows the windows that the system keeps, puts the block copies
// onto them, brings the outside up to date after a paint, runs timers, message boxes and the
// beep, tells the screen's size, and starts the programs of WinExec; what the outside sends
// (menu choices, closing, resizing, timer expiries) it hands to the system (core.h).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "winexec.h"

namespace win {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int screen_width() = 0;
  virtual int screen_height() = 0;
  // The native window for a new window; its client size is set into w.client by the backend.
  virtual void create(Window& w) = 0;
  virtual void show(Window& w, int nCmdShow) = 0;
  // The window goes, and every timer it has with it.
  virtual void destroy(Window& w) = 0;
  // The block copy of BitBlt onto the client area of w, as the display's driver does it: the
  // block at (sx, sy) of what `src` draws on (pixels_of) to (x, y), with the raster operation
  // `rop` (SRCCOPY, the one there is).
  virtual void blit(Window& w, int x, int y, int cx, int cy, const Dc& src, int sx, int sy,
                    DWORD rop) = 0;
  // A paint of w has ended; its client pixels changed within r. Bring the outside up to date.
  virtual void present(Window& w, const RECT& r) = 0;
  // Starts timer `id` of w (a timer of that id starts afresh); false when none can be had.
  virtual bool set_timer(Window& w, UINT id, UINT ms) = 0;
  // Stops timer `id` of w, if it runs.
  virtual void kill_timer(Window& w, UINT id) = 0;
  // Blocks until something for the message queue has arrived (or may have).
  virtual void wait() = 0;
  // A modal box; `pump` delivers the paints and timer ticks that are due while it is up.
  virtual int message_box(Window* owner, const std::string& text, const std::string& caption,
                          UINT type, const std::function<void()>& pump) = 0;
  virtual void beep(UINT type) = 0;
  // Where the terminal of a DOS program opens: the largest font (terminal_face) with which its
  // 80 x 25 cells lie wholly on the screen below the shell's menu bar, and its place there; a
  // font of 0 and no place when it cannot be told.
  virtual TerminalPlace terminal_place() = 0;
  // Starts a program for WinExec (the command line parsed already); returns WinExec's result.
  virtual UINT start(const std::string& cmdline, UINT show, const std::vector<std::string>& argv,
                     UINT parse_result) = 0;
};

Backend& backend();
bool has_backend();
// Makes b the backend of every window call; the one before goes.
void install(std::unique_ptr<Backend> b);

}  // namespace win
