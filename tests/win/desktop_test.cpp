// The desktop backend in the test's own process, on an X server of its own: a timer's tick
// arrives when it is due, not a period later; a part of the window that another window
// uncovers is handed to the window procedure to paint, while the window's first appearance
// shows its first paint; a window of the default place leaves it to the window manager; and
// the terminal opens below the menu bar in the largest font whose 80 x 25 cells fit there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend.h"
#include "desktop.h"
#include "winexec.h"
#include "xserver.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

xtest::XServer server;
std::vector<RECT> painted;  // the area of every paint, in order

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    painted.push_back(ps.rcPaint);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_TIMER) return 0;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(server.start()) << "Xvfb is needed (Debian package xvfb)";
    ::setenv("DISPLAY", server.display().c_str(), 1);
    std::string why;
    ASSERT_TRUE(win::start_desktop(why)) << why;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = "Desktop Test";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void SetUp() override { painted.clear(); }
  void TearDown() override {
    for (HWND w : made) DestroyWindow(w);
  }
  HWND window(const char* caption, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT) {
    HWND w = CreateWindow("Desktop Test", caption, WS_OVERLAPPEDWINDOW, x, y, CW_USEDEFAULT,
                          CW_USEDEFAULT, NULL, NULL, NULL, NULL);
    made.push_back(w);
    ShowWindow(w, SW_SHOWNORMAL);
    UpdateWindow(w);
    return w;
  }
  // Runs the message loop for a while; a quick timer keeps it turning.
  void run_for(HWND w, std::chrono::milliseconds d) {
    SetTimer(w, 9, 50, NULL);
    auto end = Clock::now() + d;
    MSG m;
    while (Clock::now() < end && GetMessage(&m, NULL, 0, 0)) DispatchMessage(&m);
    KillTimer(w, 9);
  }
  std::vector<HWND> made;
};

// Each tick used to wait one period in the loop: the first tick of a 2 s timer came at 4 s.
TEST_F(Desktop, TickArrivesWhenItIsDueNotAPeriodLater) {
  HWND w = window("ticks");
  auto t0 = Clock::now();
  ASSERT_EQ(SetTimer(w, 1, 2000, NULL), 1);
  MSG m;
  while (GetMessage(&m, NULL, 0, 0) && !(m.message == WM_TIMER && m.wParam == 1))
    DispatchMessage(&m);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
  EXPECT_GE(ms, 1900);
  EXPECT_LT(ms, 3000) << "a period late";
  KillTimer(w, 1);
}

TEST_F(Desktop, UncoveredPartIsPaintedByTheProgramAndTheFirstAppearanceIsNot) {
  HWND w = window("covered");
  ASSERT_EQ(painted.size(), 1u) << "UpdateWindow paints the window at once";
  unsigned long xid = 0;
  for (int i = 0; i < 50 && !(xid && xtest::viewable(server.display(), xid)); ++i) {
    run_for(w, 100ms);
    xid = xtest::find_window(server.display(), "covered");
  }
  ASSERT_TRUE(xid && xtest::viewable(server.display(), xid)) << "the window did not come up";
  run_for(w, 500ms);
  EXPECT_EQ(painted.size(), 1u) << "coming on the screen asks for no second paint";

  int ox = 0, oy = 0;
  ASSERT_TRUE(xtest::window_origin(server.display(), xid, ox, oy));
  int bar = w->h - w->client.h;  // the menu bar above the client area, if any
  {
    xtest::Cover cover(server.display(), ox + 100, oy + bar + 60, 120, 50);
    ASSERT_TRUE(cover.shown());
    run_for(w, 300ms);
  }
  for (int i = 0; i < 30 && painted.size() < 2; ++i) run_for(w, 100ms);
  ASSERT_EQ(painted.size(), 2u) << "the uncovered part was not painted";
  const RECT& r = painted[1];
  EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
            (std::vector<int>{100, 60, 220, 110}))
      << "only the part that was covered";
}

TEST_F(Desktop, DefaultPlaceIsLeftToTheWindowManagerAndAGivenOneIsAsked) {
  HWND a = window("placed by the system");
  HWND b = window("placed by the program", 30, 40);
  unsigned long xa = 0, xb = 0;
  for (int i = 0; i < 50 && !(xa && xb); ++i) {
    run_for(a, 100ms);
    xa = xtest::find_window(server.display(), "placed by the system");
    xb = xtest::find_window(server.display(), "placed by the program");
  }
  ASSERT_TRUE(xa && xb);
  long fa = xtest::size_hint_flags(server.display(), xa),
       fb = xtest::size_hint_flags(server.display(), xb);
  EXPECT_EQ(fa & (xtest::kUSPosition | xtest::kPPosition), 0) << fa;
  EXPECT_NE(fb & (xtest::kUSPosition | xtest::kPPosition), 0) << fb;
  (void)b;
}

// The terminal opens below the shell's menu bar (here a window without one: below its caption),
// wholly on the screen, in the largest font whose 80 x 25 cells fit there, centred on the shell
// (no window manager here: no frame); when nothing fits there, on the whole screen.
TEST_F(Desktop, TerminalOpensBelowTheMenuBarWhollyOnTheScreenInTheLargestFontThatFits) {
  struct Case {
    int x, y;  // the shell window's place
  };
  for (Case c : {Case{100, 50}, Case{0, 0}, Case{500, 300}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    HWND w = window("terminal place", c.x, c.y);
    run_for(w, 300ms);
    win::TerminalPlace p = win::backend().terminal_place();
    ASSERT_GT(p.font_px, 0);
    int cw = 0, ch = 0, nw = 0, nh = 0;
    ASSERT_TRUE(xtest::font_cell(server.display(), win::terminal_face(p.font_px), cw, ch));
    ASSERT_TRUE(xtest::font_cell(server.display(), win::terminal_face(p.font_px + 1), nw, nh));
    int tw = 80 * cw + 4, th = 25 * ch + 4;
    int menu_bottom = w->y;  // the window has no menu: its client area's top
    if (25 * ch + 4 <= 768 - menu_bottom) {
      EXPECT_EQ(p.y, menu_bottom) << "the terminal's top is the menu bar's bottom";
      EXPECT_TRUE(80 * nw + 4 > 1024 || 25 * nh + 4 > 768 - menu_bottom)
          << "a size larger still fits below the menu bar";
    } else {
      EXPECT_EQ(p.y, 0) << "nothing fits below the menu bar: the whole screen";
    }
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + tw, 1024);
    EXPECT_LE(p.y + th, 768);
    // centred on the shell where the screen lets it
    int centred = w->x + (w->w - tw) / 2;
    EXPECT_EQ(p.x, std::clamp(centred, 0, 1024 - tw));
    DestroyWindow(w);
    made.clear();
  }
}

}  // namespace
