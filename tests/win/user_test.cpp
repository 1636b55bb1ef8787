// The window layer's USER part under the headless backend: classes by name, creation that a
// window procedure refuses, the default handling of closing, the order of the message loop,
// paints of hidden windows, timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core.h"
#include "win_headless.h"
#include "windows.h"

namespace {

// Shared by all tests through proc, so SetUp empties it.
std::vector<std::string> trace;  // what the window procedure saw, in order
// What proc answers to WM_CREATE: 0 lets the window be made, -1 refuses it.
LRESULT create_result = 0;

// Cases that break are recorded and then left to DefWindowProc, which destroys the window on
// WM_CLOSE and validates it on WM_PAINT. Cases that return are finished here. The 7 given to
// PostQuitMessage comes back as wParam of WM_QUIT.
LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: trace.push_back("create"); return create_result;
    case WM_DESTROY:
      trace.push_back("destroy");
      PostQuitMessage(7);
      return 0;
    case WM_CLOSE: trace.push_back("close"); break;
    case WM_PAINT: trace.push_back("paint"); break;
    case WM_TIMER:
      trace.push_back("timer " + std::to_string(wParam));
      if (wParam == 5) InvalidateRect(hwnd, NULL, TRUE);  // a tick that asks for a repaint
      return 0;
    case WM_COMMAND: trace.push_back("command " + std::to_string(wParam)); return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

WNDCLASS a_class(const char* name) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = name;
  return wc;
}

HWND a_window(const char* cls = "Test Class") {
  return CreateWindow(cls, "caption", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, NULL, NULL);
}

// Each test starts with a fresh backend, an empty trace and "Test Class" registered. A test that
// calls start again with other screen settings has to register the class again before making a
// window.
class User : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::start({});
    trace.clear();
    create_result = 0;
    WNDCLASS wc = a_class("Test Class");
    ASSERT_NE(RegisterClass(&wc), 0);
  }
};

TEST_F(User, ClassesAreFoundWithoutRegardToCaseAndRegisteredOnce) {
  WNDCLASS wc = a_class("TEST CLASS");
  EXPECT_EQ(RegisterClass(&wc), 0) << "a second class of the same name";
  EXPECT_NE(a_window("test class"), nullptr);
  EXPECT_EQ(a_window("Another Class"), nullptr);
  // The list keeps the spelling of the first registration, and the refused one adds nothing.
  EXPECT_EQ(win::headless::classes_registered(), std::vector<std::string>{"Test Class"});
}

TEST_F(User, DefaultWindowIsThreeQuartersOfTheScreen) {
  win::headless::start({800, 600, true, 33, {}});
  WNDCLASS wc = a_class("Test Class");
  RegisterClass(&wc);
  HWND w = a_window();
  RECT rc;
  ASSERT_TRUE(GetClientRect(w, &rc));
  EXPECT_EQ(rc.right, 600);
  EXPECT_EQ(rc.bottom, 450);
}

// The window procedure still sees WM_DESTROY for a window it refused, so its cleanup code must
// cope with a creation that did not complete.
TEST_F(User, CreationRefusedByTheWindowProcedureDestroysTheWindow) {
  create_result = -1;
  EXPECT_EQ(a_window(), nullptr);
  EXPECT_EQ(trace, (std::vector<std::string>{"create", "destroy"}));
}

TEST_F(User, SystemMenuCloseGoesThroughCloseToDestroyAndQuit) {
  HWND w = a_window();
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  // DefWindowProc turns SC_CLOSE into WM_CLOSE, and that into destruction. proc then posts the
  // quit that ends the loop. UpdateWindow has painted already, so "paint" comes before "close" in
  // the trace.
  PostMessage(w, WM_SYSCOMMAND, SC_CLOSE, 0);
  MSG m;
  while (GetMessage(&m, NULL, 0, 0)) DispatchMessage(&m);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7);
  EXPECT_EQ(trace, (std::vector<std::string>{"create", "paint", "close", "destroy"}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(User, LoopDeliversPostedThenQuitThenPaintThenTimer) {
  HWND w = a_window();
  ShowWindow(w, SW_SHOWNORMAL);  // invalid since creation: a paint is due
  ASSERT_NE(SetTimer(w, 3, 100, NULL), 0);
  // The paint and the tick are both due before the command is posted, so the expected order can
  // only come from priority, not from arrival.
  win::headless::tick();
  PostMessage(w, WM_COMMAND, 12, 0);
  MSG m;
  std::vector<UINT> order;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetMessage(&m, NULL, 0, 0));
    order.push_back(m.message);
    // Dispatching matters for the paint: until DefWindowProc validates the window, WM_PAINT stays
    // due and would come again ahead of the timer.
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_COMMAND, WM_PAINT, WM_TIMER}));
  // Quit is asked for before command 13 is posted, yet the command is delivered first and only the
  // next GetMessage returns 0.
  PostQuitMessage(0);
  PostMessage(w, WM_COMMAND, 13, 0);
  ASSERT_TRUE(GetMessage(&m, NULL, 0, 0));
  EXPECT_EQ(m.wParam, 13);
  EXPECT_FALSE(GetMessage(&m, NULL, 0, 0));
}

TEST_F(User, TicksNotYetTakenMergeIntoOne) {
  HWND w = a_window();
  SetTimer(w, 1, 550, NULL);
  win::headless::tick();
  win::headless::tick();
  win::headless::steps({[] {}});
  MSG m;
  ASSERT_TRUE(GetMessage(&m, NULL, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  // With nothing left to deliver, the headless GetMessage throws instead of blocking. Here that
  // shows the second tick left no message of its own.
  EXPECT_THROW(GetMessage(&m, NULL, 0, 0), win::headless::QueueExhausted);
}

TEST_F(User, ModalLoopDeliversTicksAndTheirPaintsButNotPostedMessages) {
  // While a message box or a pulled-down menu is up, the window's timer goes on ticking.
  HWND w = a_window();
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  // Timer 5 is the one whose tick makes proc invalidate the window, so each tick should bring a
  // paint.
  SetTimer(w, 5, 550, NULL);
  PostMessage(w, WM_COMMAND, 12, 0);
  trace.clear();
  win::pump_while_modal();
  EXPECT_TRUE(trace.empty()) << "nothing due yet";
  // Pumping after every tick keeps the ticks from merging, so three ticks give three pairs of
  // timer and paint. Command 12, posted before them, must still be in the queue afterwards.
  for (int i = 0; i < 3; ++i) {
    win::headless::tick();
    win::pump_while_modal();
  }
  EXPECT_EQ(trace,
            (std::vector<std::string>{"timer 5", "paint", "timer 5", "paint", "timer 5", "paint"}));
  MSG m;
  ASSERT_TRUE(GetMessage(&m, NULL, 0, 0));
  EXPECT_EQ(m.message, WM_COMMAND) << "posted messages wait for the program's own loop";
}

// The paint is held back, not lost: the window stays invalid while hidden, and the first
// UpdateWindow after ShowWindow paints it once.
TEST_F(User, HiddenWindowGetsNoPaint) {
  HWND w = a_window();
  UpdateWindow(w);
  EXPECT_TRUE(win::headless::paints().empty());
  MSG m;
  EXPECT_THROW(GetMessage(&m, NULL, 0, 0), win::headless::QueueExhausted);
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  EXPECT_EQ(win::headless::paints().size(), 1u);
}

TEST_F(User, KilledTimerNoLongerTicks) {
  HWND w = a_window();
  SetTimer(w, 1, 550, NULL);
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  win::headless::tick();
  MSG m;
  EXPECT_THROW(GetMessage(&m, NULL, 0, 0), win::headless::QueueExhausted);
}

TEST_F(User, NoTimerFreeGivesZero) {
  // The third setting, false here and true in the other tests, is what makes SetTimer fail.
  win::headless::start({1024, 768, false, 33, {}});
  WNDCLASS wc = a_class("Test Class");
  RegisterClass(&wc);
  HWND w = a_window();
  EXPECT_EQ(SetTimer(w, 1, 550, NULL), 0);
}

TEST_F(User, ScreenMetricsComeFromTheBackend) {
  win::headless::start({640, 480, true, 33, {}});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
}

}  // namespace

// CW_USEDEFAULT: three quarters of the screen, but room for a title picture of a 640 x 480
// screen where the screen has it; the place is the window manager's. A position given is kept.
TEST(DefaultFrame, IsThreeQuartersOfTheScreenAtLeast600By450WithinTheScreenPlacedByTheSystem) {
  struct Case {
    int sw, sh, w, h;
  } cases[] = {{1024, 768, 768, 576},
               {640, 480, 600, 450},
               {800, 600, 600, 450},
               {1920, 1080, 1440, 810},
               {320, 200, 320, 200}};
  // 640 x 480 gives 480 x 360, which is raised to 600 x 450. 320 x 200 gives 240 x 150, raised
  // likewise and then cut to the screen, 320 x 200. 1024 x 768 needs neither and gives 768 x 576.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + " x " + std::to_string(c.sh));
    win::headless::start({c.sw, c.sh, true, 33, {}});
    WNDCLASS wc = a_class("Test Class");
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = a_window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ((std::vector<int>{w->w, w->h}), (std::vector<int>{c.w, c.h}));
    EXPECT_TRUE(w->placed_by_system);
  }
  // Uses the class and the 320 x 200 screen left by the last case. The size given, 200 x 100, is
  // kept although it is under the 600 x 450 minimum, which applies to default sizes.
  HWND at = CreateWindow("Test Class", "", WS_OVERLAPPEDWINDOW, 30, 40, 200, 100, NULL, NULL, NULL,
                         NULL);
  EXPECT_FALSE(at->placed_by_system);
  EXPECT_EQ((std::vector<int>{at->x, at->y, at->w, at->h}), (std::vector<int>{30, 40, 200, 100}));
}
