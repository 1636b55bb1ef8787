// The desktop backend through FLTK: a real window for each window of the program, with the menu
// bar built from the class menu (an ampersand marks the underlined letter; Alt and the letter
// open a pop-up), the client area below it showing the window's pixels, repeating timers,
// modal message boxes, the beep, the screen size, and the icon from the icon resource. Closing
// from the window manager arrives as the system menu's close command.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>

#include <algorithm>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include "backend.h"
#include "desktop.h"
#include "winexec.h"

namespace win {
namespace {

constexpr int kMenuHeight = 25;

// The client area: shows the window's pixels as the system last painted them. A part that the
// outside uncovers (another window moved away, the window restored from an icon) is not drawn
// from them: it is handed to the system as invalid, so that the program paints it, as Windows
// does. Only the window's first appearance on the screen shows the pixels of its first paint,
// which came before the window was there.
class Client : public Fl_Widget {
 public:
  Client(int x, int y, int w, int h, win::Window& win) : Fl_Widget(x, y, w, h), win_(win) {}
  void draw() override;
  bool on_screen = false;  // drawn on the screen once

 private:
  struct Part {
    const Pixels* p;
    int x0, y0;
  };
  static void line(void* data, int x, int y, int w, uchar* buf) {
    const Part& part = *static_cast<const Part*>(data);
    for (int i = 0; i < w; ++i) {
      std::uint32_t c = part.p->at(part.x0 + x + i, part.y0 + y);
      buf[i * 3] = static_cast<uchar>(c >> 16);
      buf[i * 3 + 1] = static_cast<uchar>(c >> 8);
      buf[i * 3 + 2] = static_cast<uchar>(c);
    }
  }
  // The client pixels of r (client coordinates), inside the pixels there are, put on the window
  // (not show: that name is the widget's own).
  void paint(RECT r) {
    const Pixels& p = win_.client;
    r.right = std::min(r.right, p.w);
    r.bottom = std::min(r.bottom, p.h);
    if (r.left >= r.right || r.top >= r.bottom) return;
    Part part{&p, r.left, r.top};
    fl_draw_image(line, &part, x() + r.left, y() + r.top, r.right - r.left, r.bottom - r.top, 3);
  }
  win::Window& win_;
};

void Client::draw() {
  if (on_screen && (window()->damage() & FL_DAMAGE_EXPOSE)) {
    int X, Y, W, H;
    fl_clip_box(x(), y(), w(), h(), X, Y, W, H);
    if (W > 0 && H > 0) {
      RECT r{X - x(), Y - y(), X - x() + W, Y - y() + H};
      InvalidateRect(&win_, &r, TRUE);
    }
  }
  on_screen = true;
  fl_push_clip(x(), y(), w(), h());
  fl_color(FL_WHITE);
  // Beyond the pixels (a window grown before its paint) the area is white; what waits for its
  // paint is left for the paint.
  const Pixels& p = win_.client;
  if (p.w < w()) fl_rectf(x() + p.w, y(), w() - p.w, h());
  if (p.h < h()) fl_rectf(x(), y() + p.h, w(), h() - p.h);
  if (!win_.invalid) {
    paint(RECT{0, 0, w(), h()});
  } else {
    const RECT& u = win_.update;
    paint(RECT{0, 0, w(), u.top});
    paint(RECT{0, u.bottom, w(), h()});
    paint(RECT{0, u.top, u.left, u.bottom});
    paint(RECT{u.right, u.top, w(), u.bottom});
  }
  fl_pop_clip();
}

struct TimerRec {
  win::Window* w;
  UINT id;
  double seconds;
};

class Frame : public Fl_Window {
 public:
  Frame(int x, int y, int w, int h, win::Window& win) : Fl_Window(x, y, w, h), win_(win) {}
  Frame(int w, int h, win::Window& win) : Fl_Window(w, h), win_(win) {}
  void resize(int x, int y, int w, int h) override {
    Fl_Window::resize(x, y, w, h);
    win_.x = x;
    win_.y = y;
    win_.w = w;
    win_.h = h;
    if (client) resized(win_, client->w(), client->h());
  }
  Client* client = nullptr;

 private:
  win::Window& win_;
};

struct FlNative : Native {
  Frame* frame = nullptr;  // deleted by FLTK (Fl::delete_widget) when the window goes
  std::vector<Fl_Menu_Item> items;
  std::unique_ptr<Fl_RGB_Image> icon;
  std::vector<uchar> icon_rgba;
  std::list<std::unique_ptr<TimerRec>> timers;
};

FlNative* native(win::Window& w) { return static_cast<FlNative*>(w.native.get()); }

void on_menu(Fl_Widget* wdg, void* id) {
  PostMessage(static_cast<HWND>(wdg->window()->user_data()), WM_COMMAND,
              static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(id)), 0);
}

void on_close(Fl_Widget* wdg, void*) {
  // FLTK also calls this for Escape; a Windows window does not close on Escape.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  PostMessage(static_cast<HWND>(wdg->user_data()), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void on_timer(void* data) {
  auto* t = static_cast<TimerRec*>(data);
  timer_due(*t->w, t->id);
  Fl::repeat_timeout(t->seconds, on_timer, data);
  // A pulled-down menu runs a loop of its own (holding the grab) until it is closed; as on
  // Windows, the window's ticks and paints go on meanwhile instead of merging into one tick.
  if (Fl::grab()) pump_while_modal();
}

// The menu bar. Alt and the underlined letter of a pop-up opens it with its first item
// highlighted, as on Windows, so that Enter runs that item at once (FLTK's own bar opens it with
// nothing highlighted, and Enter then closes it doing nothing): once the pop-up is up, inside
// the bar's menu loop, the Down key that highlights the first item is handed to it.
class MenuBar : public Fl_Menu_Bar {
 public:
  MenuBar(int x, int y, int w, int h) : Fl_Menu_Bar(x, y, w, h) {}
  int handle(int e) override {
    if (e == FL_SHORTCUT && visible_r() && Fl::event_state(FL_ALT) && menu()) {
      const Fl_Menu_Item* v = menu()->find_shortcut(nullptr, true);
      if (v && v->submenu()) Fl::add_timeout(0.0, first_item);
    }
    return Fl_Menu_Bar::handle(e);
  }

 private:
  static void first_item(void*) {
    Fl_Window* up = Fl::grab();
    if (!up) return;
    int key = Fl::e_keysym;
    Fl::e_keysym = FL_Down;
    Fl::handle(FL_KEYBOARD, up);
    Fl::e_keysym = key;
  }
};

// The FLTK menu of a menu resource: pop-ups as submenus, their items as entries.
void build_menu(const std::vector<MenuItem>& level, std::vector<Fl_Menu_Item>& out) {
  for (const MenuItem& m : level) {
    Fl_Menu_Item it{};
    it.text = m.text.c_str();
    if (m.popup) {
      it.flags = FL_SUBMENU;
      out.push_back(it);
      build_menu(m.items, out);
      out.push_back(Fl_Menu_Item{});  // the end of the pop-up
    } else {
      it.callback_ = on_menu;
      it.user_data_ = reinterpret_cast<void*>(static_cast<std::uintptr_t>(m.id));
      out.push_back(it);
    }
  }
}

class Desktop : public Backend {
 public:
  int screen_width() override { return Fl::w(); }
  int screen_height() override { return Fl::h(); }

  void create(win::Window& w) override {
    auto n = std::make_unique<FlNative>();
    int bar = w.menu ? kMenuHeight : 0;
    // A window without a place of its own is placed by the window manager.
    n->frame = w.placed_by_system ? new Frame(w.w, w.h, w) : new Frame(w.x, w.y, w.w, w.h, w);
    Frame* f = n->frame;
    f->copy_label(w.caption.c_str());
    f->user_data(&w);
    f->callback(on_close, &w);
    const Module* mod = w.cls->wc.hInstance;
    if (mod && mod->def.name) f->xclass(mod->def.name);  // the module name, for the window manager
    if (w.menu) {
      build_menu(w.menu->items, n->items);
      n->items.push_back(Fl_Menu_Item{});
      auto* mb = new MenuBar(0, 0, w.w, bar);
      mb->menu(n->items.data());
      mb->box(FL_FLAT_BOX);
    }
    f->client = new Client(0, bar, w.w, w.h - bar, w);
    f->resizable(f->client);
    f->end();
    set_icon(w, *n);
    w.client.resize(w.w, w.h - bar, 0xFFFFFF);
    w.native = std::move(n);
  }

  void show(win::Window& w, int n) override {
    Frame* f = native(w)->frame;
    if (n == SW_HIDE) {
      f->hide();
      return;
    }
    if (n == SW_SHOWMAXIMIZED) {
      int X, Y, W, H;
      Fl::screen_work_area(X, Y, W, H);
      f->resize(X, Y, W, H);
    }
    f->show();
    if (n == SW_SHOWMINIMIZED || n == SW_MINIMIZE || n == SW_SHOWMINNOACTIVE) f->iconize();
  }

  void destroy(win::Window& w) override {
    FlNative* n = native(w);
    if (!n) return;
    for (auto& t : n->timers) Fl::remove_timeout(on_timer, t.get());
    n->frame->hide();
    Fl::delete_widget(n->frame);
    w.native.reset();
  }

  void present(win::Window& w, const RECT&) override {
    if (FlNative* n = native(w)) n->frame->client->redraw();
  }

  void blit(win::Window& w, int x, int y, int cx, int cy, const Dc& src, int sx, int sy,
            DWORD) override {
    copy_block(w.client, x, y, cx, cy, *pixels_of(src), sx, sy);  // shown at the paint's end
  }

  bool set_timer(win::Window& w, UINT id, UINT ms) override {
    kill_timer(w, id);
    FlNative* n = native(w);
    auto t = std::make_unique<TimerRec>(TimerRec{&w, id, ms / 1000.0});
    Fl::add_timeout(t->seconds, on_timer, t.get());
    n->timers.push_back(std::move(t));
    return true;
  }

  void kill_timer(win::Window& w, UINT id) override {
    FlNative* n = native(w);
    n->timers.remove_if([&](const std::unique_ptr<TimerRec>& t) {
      if (t->id != id) return false;
      Fl::remove_timeout(on_timer, t.get());
      return true;
    });
  }

  // Fl::wait calls the timers that are due when it begins, and then sleeps until the next one
  // is due; the second call delivers what came due while the first slept, so that each tick
  // reaches the queue when it is due, not a period later.
  void wait() override {
    Fl::wait();
    Fl::wait(0.0);
  }

  int message_box(win::Window* owner, const std::string& text, const std::string& caption,
                  UINT type, const std::function<void()>& pump) override {
    int tw = 0, th = 0;
    fl_font(FL_HELVETICA, 14);
    fl_measure(text.c_str(), tw, th, 0);
    bool icon = (type & MB_ICONMASK) != 0;
    int left = icon ? 70 : 20;
    int W = std::max(220, left + tw + 30), H = std::max(th, 40) + 80;
    Fl_Window box(W, H);
    box.copy_label(caption.c_str());
    if (icon) {
      auto* ic = new Fl_Box(15, 15, 40, 40);
      UINT kind = type & MB_ICONMASK;
      ic->label(kind == MB_ICONEXCLAMATION ? "!"
                : kind == MB_ICONHAND      ? "X"
                : kind == MB_ICONQUESTION  ? "?"
                                           : "i");
      ic->box(FL_ROUND_UP_BOX);
      ic->labelfont(FL_HELVETICA_BOLD);
      ic->labelsize(26);
      ic->color(kind == MB_ICONEXCLAMATION ? FL_YELLOW : kind == MB_ICONHAND ? FL_RED : FL_WHITE);
    }
    auto* msg = new Fl_Box(left, 15, W - left - 15, std::max(th, 40));
    msg->copy_label(text.c_str());
    msg->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    auto* ok = new Fl_Return_Button(W / 2 - 45, H - 45, 90, 28, "OK");
    ok->callback([](Fl_Widget* b, void*) { b->window()->hide(); });
    box.end();
    box.set_modal();
    if (owner && owner->native) {
      Frame* f = native(*owner)->frame;
      if (f->shown()) box.position(f->x() + (f->w() - W) / 2, f->y() + (f->h() - H) / 2);
    }
    box.show();
    // The owner stays disabled for input while its paints and timer ticks go on.
    while (box.shown()) {
      Fl::wait();
      pump();
    }
    return IDOK;
  }

  void beep(UINT) override { fl_beep(FL_BEEP_DEFAULT); }

  // The terminal of a DOS program below the shell's menu bar, so that the menu stays in sight,
  // and wholly on the screen: the largest font whose 80 x 25 cells, xterm's border of 2 pixels
  // and the window manager's frame fit the work area below the bar (the whole work area when
  // not even the smallest does), the terminal centred on the shell as far as the screen lets it.
  TerminalPlace terminal_place() override {
    int X, Y, W, H;
    Fl::screen_work_area(X, Y, W, H);
    Extents e;
    auto* shell = dynamic_cast<Frame*>(Fl::first_window());
    if (shell && !shell->shown()) shell = nullptr;
    if (shell) e = frame_extents(shell);
    int fw = e.left + e.right, fh = e.top + e.bottom;
    int top = Y;
    if (shell) top = std::clamp(shell->y() + (shell->client ? shell->client->y() : 0), Y, Y + H);
    int px = largest_font(W - fw, Y + H - top - fh);
    if (px == 0) {
      top = Y;
      px = largest_font(W - fw, H - fh);
    }
    if (px == 0) return {};
    int cw = 0, ch = 0;
    cell(px, cw, ch);
    int outer_w = 80 * cw + 4 + fw;
    int left = X;
    if (shell) left = shell->x() - e.left + (shell->w() + e.left + e.right - outer_w) / 2;
    left = std::clamp(left, X, std::max(X, X + W - outer_w));
    return {px, left, top};
  }

  UINT start(const std::string&, UINT, const std::vector<std::string>& argv, UINT error) override {
    if (error) return error;
    return spawn_detached(argv);
  }

 private:
  // What the window manager's frame adds round a window on each side (_NET_FRAME_EXTENTS of a
  // shown window); nothing without a window manager.
  struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
  };
  static Extents frame_extents(Fl_Window* win) {
    Extents x;
    Atom a = XInternAtom(fl_display, "_NET_FRAME_EXTENTS", True);
    if (a == None) return x;
    Atom type;
    int format;
    unsigned long n = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, fl_xid(win), a, 0, 4, False, XA_CARDINAL, &type, &format, &n,
                           &left, &data) == Success &&
        data && format == 32 && n == 4) {
      const long* e = reinterpret_cast<const long*>(data);
      x = {static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
           static_cast<int>(e[3])};
    }
    if (data) XFree(data);
    return x;
  }

  // The cell of the terminal font of `px` pixels, as xterm lays it out; false when there is none.
  static bool cell(int px, int& cw, int& ch) {
    XftFont* f = XftFontOpenName(fl_display, fl_screen, terminal_face(px).c_str());
    if (!f) return false;
    cw = f->max_advance_width;
    ch = std::max(f->ascent + f->descent, f->height);
    XftFontClose(fl_display, f);
    return true;
  }

  // The largest font whose 80 x 25 cells and xterm's border of 2 pixels fit w x h; 0 if none.
  static int largest_font(int w, int h) {
    int best = 0;
    for (int px = 6; px <= 400; ++px) {
      int cw = 0, ch = 0;
      if (!cell(px, cw, ch) || 80 * cw + 4 > w || 25 * ch + 4 > h) break;
      best = px;
    }
    return best;
  }

  void set_icon(win::Window& w, FlNative& n) {
    GdiObject* ic = w.cls->wc.hIcon;
    if (!ic || ic->kind != GdiKind::icon || ic->pixels.px.empty()) return;
    const Pixels& p = ic->pixels;
    n.icon_rgba.resize(static_cast<std::size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * p.w + x;
        std::uint32_t c = p.at(x, y);
        n.icon_rgba[i * 4] = static_cast<uchar>(c >> 16);
        n.icon_rgba[i * 4 + 1] = static_cast<uchar>(c >> 8);
        n.icon_rgba[i * 4 + 2] = static_cast<uchar>(c);
        n.icon_rgba[i * 4 + 3] = ic->opaque.empty() || ic->opaque[i] ? 255 : 0;
      }
    n.icon = std::make_unique<Fl_RGB_Image>(n.icon_rgba.data(), p.w, p.h, 4);
    n.frame->icon(n.icon.get());
  }
};

}  // namespace

bool start_desktop(std::string& why) {
  const char* d = std::getenv("DISPLAY");
  if (!d || !*d) {
    why = "no display to open the window on: the environment variable DISPLAY is not set "
          "(start it on a graphical desktop, or set DISPLAY to an X display)";
    return false;
  }
  Display* dpy = XOpenDisplay(d);
  if (!dpy) {
    why = std::string("cannot open the X display \"") + d +
          "\" named by DISPLAY (is the X server running, and may this user use it?)";
    return false;
  }
  fl_open_display(dpy);
  Fl::visual(FL_RGB);
  install(std::make_unique<Desktop>());
  return true;
}

}  // namespace win
