// The X server of a test and its X requests (see xserver.h).
#include "xserver.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace xtest {
namespace {

// Gives a test its own Xvfb and openbox as child processes, and puts single questions to that
// display. Both programs are looked up on the PATH, and a missing one makes the start fail with
// false. XServer::start has to succeed before start_window_manager, which needs the display name
// it leaves behind. The free functions share no connection: each opens the display by name and
// closes it again, while a Cover keeps its connection open for as long as its window stands.
std::string on_path(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::stringstream ss(path);
  std::string dir;
  // Empty PATH entries, which a shell takes as the current folder, are skipped.
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

// The guard matters because kill with 0 or -1 signals whole groups of processes. Waiting reaps the
// child, and the -1 stored through the reference makes a second stop do nothing.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

int counter = 0;  // differs between the servers of one run

}  // namespace

// The window manager goes first, as it is a client of the server.
XServer::~XServer() {
  stop(wm_);
  stop(xvfb_);
}

// A number that is taken makes the server end at once, and the next is tried; a server that is
// going away may still answer on its number for a moment, so numbers are spread by process.
// The server says its number on a pipe once it takes connections. It never resets: a server
// that resets when its last client leaves (an xdotool call, say) refuses the client that
// connects in that moment.
bool XServer::start() {
  std::string xvfb = on_path("Xvfb");
  if (xvfb.empty()) return false;
  // Once display_ is set, another call skips the loop and returns true without a second server.
  for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt) {
    // Yields 200 to 999. Process 1000 starts at 200 + 7000 % 800 = 800; if that is taken, the next
    // try is 200 + (7000 + 131 + 37) % 800 = 968.
    int n = 200 + (static_cast<int>(::getpid()) * 7 + attempt * 131 + counter++ * 37) % 800;
    if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::string number = ":" + std::to_string(n), fd = std::to_string(fds[1]);
    xvfb_ = ::fork();
    if (xvfb_ == 0) {
      ::close(fds[0]);
      std::FILE* f = std::freopen("/dev/null", "w", stderr);
      (void)f;
      ::execl(xvfb.c_str(), "Xvfb", number.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
              "1024x768x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Read byte by byte up to the newline, with at most 10 seconds for each byte. Our copy of the
    // write end is closed by now, so a server that dies ends the read at once instead of using up
    // the time.
    std::string said;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') said += c;
    ::close(fds[0]);
    // The server reports the bare number, "800" for ":800". Anything else, or silence, stops this
    // child before the next attempt.
    if (!said.empty() && ":" + said == number) display_ = number;
    else stop(xvfb_);
  }
  return !display_.empty();
}

bool XServer::start_window_manager() {
  std::string openbox = on_path("openbox");
  if (openbox.empty() || display_.empty()) return false;
  // wm_ keeps the process even when a later step returns false, so the destructor still ends it.
  wm_ = ::fork();
  if (wm_ == 0) {
    ::setenv("DISPLAY", display_.c_str(), 1);
    std::FILE* f = std::freopen("/dev/null", "w", stderr);
    (void)f;
    ::execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Managing, once it has named itself on the root window.
  Display* dpy = XOpenDisplay(display_.c_str());
  if (!dpy) return false;
  Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  bool up = false;
  // Gives up after 100 tries 100 ms apart, about 10 seconds.
  for (int i = 0; i < 100 && !up; ++i) {
    Atom type;
    int format;
    unsigned long n = 0, left = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, but with no items; the count of one is what shows
    // that the manager is there.
    up = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW, &type,
                            &format, &n, &left, &data) == Success &&
         n == 1;
    if (data) XFree(data);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  XCloseDisplay(dpy);
  return up;
}

// With an empty event mask the message goes to the client that created the window. True means only
// that the event was sent, not that the window has closed.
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

// Asks for the window's point 0,0 in root coordinates, which stays right when a window manager has
// put the window inside a frame. Without a connection x and y are left as they were.
bool window_origin(const std::string& display, unsigned long window, int& x, int& y) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  Window child;
  bool ok = XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child) != 0;
  XCloseDisplay(dpy);
  return ok;
}

long size_hint_flags(const std::string& display, unsigned long window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return -1;
  XSizeHints h{};
  long supplied = 0;
  // 0 is a real answer, hints with no flag set, so -1 marks failure.
  long flags = XGetWMNormalHints(dpy, window, &h, &supplied) ? h.flags : -1;
  XCloseDisplay(dpy);
  return flags;
}

namespace {
// Checks a window before its children and stops at the first exact match; 0 is no window's id, so
// it can mean "not found".
unsigned long find_below(Display* dpy, Window w, const std::string& name) {
  char* n = nullptr;
  if (XFetchName(dpy, w, &n) && n) {
    bool same = name == n;
    XFree(n);
    if (same) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned int count = 0;
  unsigned long found = 0;
  if (XQueryTree(dpy, w, &root, &parent, &kids, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) found = find_below(dpy, kids[i], name);
    if (kids) XFree(kids);
  }
  return found;
}
}  // namespace

unsigned long find_window(const std::string& display, const std::string& name) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return 0;
  unsigned long w = find_below(dpy, DefaultRootWindow(dpy), name);
  XCloseDisplay(dpy);
  return w;
}

bool font_cell(const std::string& display, const std::string& face, int& w, int& h) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  // Xft may open the nearest font it has, so success does not prove that this very face is
  // installed.
  XftFont* f = XftFontOpenName(dpy, DefaultScreen(dpy), face.c_str());
  if (f) {
    w = f->max_advance_width;
    // An ascent of 17 and a descent of 4 make a cell 21 high.
    h = f->ascent + f->descent;
    XftFontClose(dpy, f);
  }
  XCloseDisplay(dpy);
  return f != nullptr;
}

bool viewable(const std::string& display, unsigned long window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  XWindowAttributes a{};
  // IsViewable, unlike merely mapped, also requires mapped ancestors.
  bool v = XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable;
  XCloseDisplay(dpy);
  return v;
}

Cover::Cover(const std::string& display, int x, int y, int w, int h) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  XSetWindowAttributes a{};
  // Keeps the window manager from framing, moving or restacking the cover.
  a.override_redirect = True;
  a.background_pixel = 0xFF0000;
  win_ = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, static_cast<unsigned>(w),
                       static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                       CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(dpy, win_);
  // Waits until the server has carried out the mapping, so the area is covered when the
  // constructor returns.
  XSync(dpy, False);
  // Set last: after a failed connection it stays null, shown() is false and uncover does nothing.
  dpy_ = dpy;
}

void Cover::uncover() {
  if (!dpy_) return;
  Display* dpy = static_cast<Display*>(dpy_);
  XDestroyWindow(dpy, win_);
  XSync(dpy, False);
  XCloseDisplay(dpy);
  // Lets the destructor follow an explicit uncover without destroying twice.
  dpy_ = nullptr;
}

Cover::~Cover() { uncover(); }

}  // namespace xtest
