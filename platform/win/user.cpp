// USER: window classes, windows, the message queue and loop, the default window procedure,
// invalidation and painting order, timers, message boxes, the beep, the screen metrics.
#include <algorithm>
#include <cstring>
#include <deque>
#include <list>
#include <memory>
#include <string>

#include "backend.h"
#include "core.h"
#include "dosname.h"

namespace win {
namespace {

struct Timer {
  Window* w;
  UINT id;
  UINT ms;
  bool due;
};

struct State {
  std::list<std::unique_ptr<WindowClass>> classes;
  std::list<std::unique_ptr<Window>> windows;
  std::deque<MSG> queue;  // posted messages, oldest first
  std::vector<Timer> timers;
  bool quit = false;
  int quit_code = 0;
};

State& st() {
  static State s;
  return s;
}

const WindowClass* find_class(const char* name) {
  for (auto& c : st().classes)
    if (name && dos::same_name(c->name, name)) return c.get();
  return nullptr;
}

Window* live(HWND h) {
  for (auto& w : st().windows)
    if (w.get() == h) return w.get();
  return nullptr;
}

RECT whole(const Window& w) { return RECT{0, 0, w.client.w, w.client.h}; }

void add_update(Window& w, const RECT& r, bool erase) {
  RECT c = whole(w);
  RECT a{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
         std::min(r.bottom, c.bottom)};
  if (a.left >= a.right || a.top >= a.bottom) {
    // Nothing of the client area: a window of no size still takes its paint.
    if (c.right > 0 && c.bottom > 0) return;
    a = c;
  }
  if (w.invalid) {
    w.update.left = std::min(w.update.left, a.left);
    w.update.top = std::min(w.update.top, a.top);
    w.update.right = std::max(w.update.right, a.right);
    w.update.bottom = std::max(w.update.bottom, a.bottom);
  } else {
    w.update = a;
  }
  w.invalid = true;
  w.erase = w.erase || erase;
}

// The next message for GetMessage, in the order Windows keeps: posted messages, then the quit
// message, then paints, then timer ticks. False when nothing is waiting.
bool next_message(MSG* m) {
  State& s = st();
  while (!s.queue.empty()) {
    *m = s.queue.front();
    s.queue.pop_front();
    if (m->hwnd == nullptr || live(m->hwnd)) return true;
  }
  if (s.quit) {
    s.quit = false;
    *m = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0, 0, {0, 0}};
    return true;
  }
  for (auto& w : s.windows)
    if (w->invalid && w->visible) {
      *m = MSG{w.get(), WM_PAINT, 0, 0, 0, {0, 0}};
      return true;
    }
  for (auto& t : s.timers)
    if (t.due) {
      t.due = false;
      *m = MSG{t.w, WM_TIMER, t.id, 0, 0, {0, 0}};
      return true;
    }
  return false;
}

}  // namespace

std::vector<std::string> class_names() {
  std::vector<std::string> n;
  for (auto& c : st().classes) n.push_back(c->name);
  return n;
}

void reset_user() {
  State& s = st();
  for (auto& w : s.windows)
    if (has_backend()) backend().destroy(*w);
  s.windows.clear();
  s.classes.clear();
  s.queue.clear();
  s.timers.clear();
  s.quit = false;
  s.quit_code = 0;
}

void timer_due(Window& w, UINT id) {
  for (auto& t : st().timers)
    if (t.w == &w && t.id == id) t.due = true;  // ticks that are not taken merge into one
}

void resized(Window& w, int cw, int ch) {
  if (cw == w.client.w && ch == w.client.h) return;
  Pixels old = std::move(w.client);
  w.client.resize(cw, ch, 0xFFFFFF);
  for (int y = 0; y < std::min(ch, old.h); ++y)
    for (int x = 0; x < std::min(cw, old.w); ++x) w.client.at(x, y) = old.at(x, y);
  // CS_HREDRAW and CS_VREDRAW ask for the whole window after a change of width or height;
  // without them only the newly uncovered strips are painted.
  if (w.cls->wc.style & (CS_HREDRAW | CS_VREDRAW)) {
    add_update(w, whole(w), true);
  } else {
    add_update(w, RECT{old.w, 0, cw, ch}, true);
    add_update(w, RECT{0, old.h, cw, ch}, true);
  }
  SendMessage(&w, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(cw), static_cast<WORD>(ch)));
}

void pump_while_modal() {
  // Only what a modal box or menu lets through to its owner: paints and timer ticks. Paints
  // come first, as in the queue; a tick that invalidates is painted in the same turn.
  State& s = st();
  auto paints = [&s] {
    for (auto& w : s.windows)
      if (w->invalid && w->visible) SendMessage(w.get(), WM_PAINT, 0, 0);
  };
  paints();
  std::vector<MSG> ticks;  // taken first: a handler may set or kill timers
  for (auto& t : s.timers)
    if (t.due) {
      t.due = false;
      ticks.push_back(MSG{t.w, WM_TIMER, t.id, 0, 0, {0, 0}});
    }
  for (const MSG& m : ticks) DispatchMessage(&m);
  if (!ticks.empty()) paints();
}

}  // namespace win

using win::st;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (win::find_class(wc->lpszClassName)) return 0;  // one class of a name
  auto c = std::make_unique<win::WindowClass>();
  c->wc = *wc;
  c->name = wc->lpszClassName;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menu_name = wc->lpszMenuName;
  c->wc.lpszClassName = nullptr;  // the copies above outlive the caller's texts
  c->wc.lpszMenuName = nullptr;
  st().classes.push_back(std::move(c));
  return static_cast<ATOM>(0xC000 + st().classes.size());
}

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, void* lpParam) {
  const win::WindowClass* cls = win::find_class(lpClassName);
  if (!cls) return nullptr;
  auto w = std::make_unique<win::Window>();
  win::Window* wp = w.get();
  w->cls = cls;
  w->caption = lpWindowName ? lpWindowName : "";
  w->style = dwStyle;
  // The default frame: three quarters of the screen's width and height, but no smaller than
  // 600 x 450 while the screen has room, so that a title picture of a 640 x 480 screen fits
  // below the menu bar; the default place is the window manager's to choose.
  int sw = win::backend().screen_width(), sh = win::backend().screen_height();
  w->placed_by_system = x == CW_USEDEFAULT;
  w->x = w->placed_by_system ? 0 : x;
  w->y = w->placed_by_system || y == CW_USEDEFAULT ? 0 : y;
  w->w = nWidth == CW_USEDEFAULT ? std::min(std::max(sw * 3 / 4, 600), sw) : nWidth;
  w->h = nWidth == CW_USEDEFAULT || nHeight == CW_USEDEFAULT
             ? std::min(std::max(sh * 3 / 4, 450), sh)
             : nHeight;
  w->menu = hMenu;
  if (!hMenu && !cls->menu_name.empty())
    w->menu = LoadMenu(cls->wc.hInstance, cls->menu_name.c_str());
  st().windows.push_back(std::move(w));
  win::backend().create(*wp);
  if (wp->client.px.empty()) wp->client.resize(wp->w, wp->h, 0xFFFFFF);
  // A new window is wholly invalid: its first paint erases it.
  win::add_update(*wp, win::whole(*wp), true);

  CREATESTRUCT cs{lpParam,      hInstance,   wp->menu,
                  hWndParent,   wp->h,       wp->w,
                  wp->y,        wp->x,       static_cast<LONG>(dwStyle),
                  lpWindowName, lpClassName, 0};
  if (SendMessage(wp, WM_CREATE, 0, static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&cs))) ==
      -1) {
    DestroyWindow(wp);  // the creation failed: the window goes, with its WM_DESTROY
    return nullptr;
  }
  return wp;
}

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
  win::Window* w = win::live(hwnd);
  if (!w) return FALSE;
  w->visible = nCmdShow != SW_HIDE;
  win::backend().show(*w, nCmdShow);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  win::Window* w = win::live(hwnd);
  if (!w) return FALSE;
  if (w->invalid && w->visible) SendMessage(hwnd, WM_PAINT, 0, 0);  // at once, past the queue
  return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
  win::Window* w = win::live(hwnd);
  if (!w) return FALSE;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  auto& ts = st().timers;  // the backend drops the window's timers with the window
  ts.erase(std::remove_if(ts.begin(), ts.end(), [w](const win::Timer& t) { return t.w == w; }),
           ts.end());
  win::backend().destroy(*w);
  st().windows.remove_if([w](const std::unique_ptr<win::Window>& p) { return p.get() == w; });
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return win::live(hwnd) != nullptr; }

BOOL GetClientRect(HWND hwnd, RECT* rc) {
  win::Window* w = win::live(hwnd);
  if (!w || !rc) return FALSE;
  *rc = win::whole(*w);
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT) {
  while (!win::next_message(msg)) win::backend().wait();
  return msg->message != WM_QUIT;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // no key messages reach the shell

LONG DispatchMessage(const MSG* msg) {
  if (!msg || !win::live(msg->hwnd)) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !win::live(hwnd)) return FALSE;
  st().queue.push_back(MSG{hwnd, msg, wParam, lParam, 0, {0, 0}});
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  win::Window* w = win::live(hwnd);
  if (!w) return 0;
  return w->cls->wc.lpfnWndProc(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int nExitCode) {
  st().quit = true;
  st().quit_code = nExitCode;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  win::Window* w = win::live(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);  // takes the invalid area away
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Fill the area to be painted with the class brush.
      win::GdiObject* br = w->cls->wc.hbrBackground;
      if (!br || br->kind != win::GdiKind::brush) return 0;
      const RECT& r = w->update;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) w->client.at(x, y) = br->colour;
      return 1;
    }
    default: return 0;
  }
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  win::Window* w = win::live(hwnd);
  if (!w || !ps) return nullptr;
  static win::Dc paint_dcs[4];  // a paint DC lives from BeginPaint to EndPaint
  static int next = 0;
  win::Dc& dc = paint_dcs[next++ % 4];
  dc.window = w;
  dc.selected = nullptr;
  if (!w->invalid) w->update = RECT{0, 0, 0, 0};
  bool erased = w->erase && SendMessage(hwnd, WM_ERASEBKGND, 0, 0) != 0;
  // fErase tells the window procedure that the background is still to be erased.
  *ps = PAINTSTRUCT{&dc, w->erase && !erased, w->update, FALSE, FALSE, {}};
  w->invalid = false;
  w->erase = false;
  return &dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  win::Window* w = win::live(hwnd);
  if (!w || !ps) return;
  RECT r = ps->rcPaint;
  win::backend().present(*w, r);
  if (ps->hdc) ps->hdc->window = nullptr;
}

void InvalidateRect(HWND hwnd, const RECT* rc, BOOL bErase) {
  win::Window* w = win::live(hwnd);
  if (!w) return;
  win::add_update(*w, rc ? *rc : win::whole(*w), bErase != FALSE);
}

UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC) {
  win::Window* w = win::live(hwnd);
  if (!w) return 0;
  auto& ts = st().timers;
  auto it = std::find_if(ts.begin(), ts.end(),
                         [&](const win::Timer& t) { return t.w == w && t.id == idTimer; });
  bool ok = win::backend().set_timer(*w, idTimer, uTimeout);  // a running one starts afresh
  if (!ok) {
    if (it != ts.end()) ts.erase(it);
    return 0;
  }
  if (it != ts.end()) *it = win::Timer{w, idTimer, uTimeout, false};
  else ts.push_back(win::Timer{w, idTimer, uTimeout, false});
  return idTimer ? idTimer : 1;
}

BOOL KillTimer(HWND hwnd, UINT idTimer) {
  win::Window* w = win::live(hwnd);
  if (!w) return FALSE;
  auto& ts = st().timers;
  auto it = std::find_if(ts.begin(), ts.end(),
                         [&](const win::Timer& t) { return t.w == w && t.id == idTimer; });
  win::backend().kill_timer(*w, idTimer);
  if (it == ts.end()) return FALSE;
  ts.erase(it);
  return TRUE;
}

int MessageBox(HWND owner, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  return win::backend().message_box(win::live(owner), lpText ? lpText : "",
                                    lpCaption ? lpCaption : "Error", uType,
                                    [] { win::pump_while_modal(); });
}

void MessageBeep(UINT uType) { win::backend().beep(uType); }

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN: return win::backend().screen_width();
    case SM_CYSCREEN: return win::backend().screen_height();
    default: return 0;
  }
}
