// What a window manager sends when the user closes a window from its title bar: the client
// message WM_PROTOCOLS / WM_DELETE_WINDOW. Apart from the tests because Xlib's macros clash
// with other headers.
#include <X11/Xlib.h>

#include <string>

#include "wm_close.h"

bool send_wm_close(const std::string& display, unsigned long window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  Status ok = XSendEvent(dpy, window, False, NoEventMask, &e);
  XFlush(dpy);
  XCloseDisplay(dpy);
  return ok != 0;
}
