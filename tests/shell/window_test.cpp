// The main window and the title picture: where the first paint puts the picture, the erase at
// every tenth tick, later paints that draw nothing, a second instance, closing, and the two
// failures of the creation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bmpfile.h"
#include "core.h"
#include "screen_test.h"
#include "shell_run.h"

using namespace shell_test;
using win::headless::Options;

namespace {

// Colours are 0xRRGGBB here, not the COLORREF order with red in the low byte, so 0x000080 is dark
// blue.
constexpr std::uint32_t kWhite = 0xFFFFFF, kNavy = 0x000080;

// The file is read at the first call and kept for the whole run; a failed read is kept too, which
// is why shows_picture looks at `ok` before it takes a pixel.
const BmpFile& picture() {
  static BmpFile b = read_bmp4(file_bytes(title_picture_path()));
  return b;
}

// Whether the client area shows the picture at (left, 15): every pixel of the copied block
// that lies inside the client area is the picture's, or white below the picture's last row.
::testing::AssertionResult shows_picture(HWND w, int left) {
  const BmpFile& p = picture();
  if (!p.ok) return ::testing::AssertionFailure() << "cannot read the title picture";
  int cw = win::headless::client_width(w), ch = win::headless::client_height(w);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 470; ++x) {
      // Pixels beyond the client area are skipped, since they cannot be read back: with left 116
      // the last column, x = 469, falls on client column 585 and is compared only if the client
      // area is at least 586 wide.
      if (left + x >= cw || 15 + y >= ch) continue;
      std::uint32_t want = y < p.height ? p.rgb(x, y) : kWhite;
      std::uint32_t got = win::headless::pixel(w, left + x, 15 + y);
      if (got != want)
        return ::testing::AssertionFailure() << "picture pixel (" << x << "," << y << ") is "
                                             << std::hex << got << ", not " << want;
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult all_white(HWND w) {
  for (int y = 0; y < win::headless::client_height(w); ++y)
    for (int x = 0; x < win::headless::client_width(w); ++x)
      if (win::headless::pixel(w, x, y) != kWhite)
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is not white";
  return ::testing::AssertionSuccess();
}

class Window : public ::testing::Test {
 protected:
  tallix_test::TempFolder tmp;  // the package folder: no tallix.def in it
};

// The margin does not grow steadily with the width: 800 and 1024 have values of their own, while
// 1152 and 1280, though wider, get the same 72 as 640.
TEST_F(Window, FirstPaintCopiesThePictureAtTheLeftMarginOfTheScreenWidth) {
  struct Case {
    int screen;
    int lftmarg;
  } cases[] = {{640, 72}, {800, 90}, {1024, 116}, {1280, 72}, {1152, 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE("screen width " + std::to_string(c.screen));
    // The height keeps the 4:3 shape, so 1152 gives 864. The step runs after the first paint and
    // closes the window itself, so that the run ends with 0.
    int rc = run_shell(Options{c.screen, c.screen * 3 / 4, true, 33, {}}, {[&] {
                         HWND w = win::headless::main_window();
                         // ASSERT leaves only this lambda, not the test; it guards blits()[0],
                         // which would be out of range if nothing had been copied.
                         ASSERT_EQ(win::headless::blits().size(), 1u);
                         const auto& b = win::headless::blits()[0];
                         EXPECT_EQ(b.window, w);
                         EXPECT_EQ((std::vector<int>{b.x, b.y, b.w, b.h, b.sx, b.sy}),
                                   (std::vector<int>{c.lftmarg, 15, 470, 400, 0, 0}));
                         EXPECT_EQ(b.source, "Bitmap");
                         EXPECT_EQ(b.rop, SRCCOPY);
                         EXPECT_TRUE(shows_picture(w, c.lftmarg));
                         // A colour fixed in the test, beside the comparison with the file: at
                         // screen width 640 this is client pixel (102, 45), which is (30, 30) in
                         // the picture.
                         EXPECT_EQ(win::headless::pixel(w, c.lftmarg + 30, 15 + 30), kNavy)
                             << "inside the blue panel";
                         close_by_system_menu();
                       }});
    EXPECT_EQ(rc, 0);
  }
}

TEST_F(Window, WindowAndTimerAreThoseOfTheShell) {
  run_shell({}, {[] {
              HWND w = win::headless::main_window();
              EXPECT_EQ(w->caption, "Tallix v 1.5 for Windows");
              EXPECT_EQ(w->style, WS_OVERLAPPEDWINDOW);
              EXPECT_EQ(w->cls->name, "Tallix v 1.5 for Windows");
              const WNDCLASS& wc = w->cls->wc;
              // These two styles make a change of width or height invalidate the whole client
              // area, which PaintsAfterTheFirstDrawNothing relies on when it resizes the window.
              EXPECT_EQ(wc.style, CS_HREDRAW | CS_VREDRAW);
              EXPECT_EQ(wc.lpfnWndProc, WndProc);
              EXPECT_EQ(wc.cbClsExtra, 0);
              EXPECT_EQ(wc.cbWndExtra, 0);
              EXPECT_EQ(wc.hInstance, hInstance);
              ASSERT_NE(wc.hIcon, nullptr);
              EXPECT_EQ(wc.hIcon->pixels.w, 32) << "the icon resource";
              // LoadCursor with NULL gives a shared system cursor, and GetStockObject a shared
              // brush, so a second call returns the same handle and the two can be compared.
              EXPECT_EQ(wc.hCursor, LoadCursor(NULL, IDC_ARROW));
              EXPECT_EQ(wc.hbrBackground, GetStockObject(WHITE_BRUSH));
              EXPECT_EQ(w->cls->menu_name, "wtallix");
              ASSERT_NE(w->menu, nullptr) << "the class menu";
              EXPECT_EQ(w->menu->items.size(), 5u);
              ASSERT_FALSE(win::headless::timer_calls().empty());
              const auto& t = win::headless::timer_calls()[0];
              EXPECT_TRUE(t.set);
              EXPECT_EQ(t.window, w);
              EXPECT_EQ(t.id, 1);
              EXPECT_EQ(t.ms, 550);
              EXPECT_EQ(win::headless::shows(), std::vector<int>{SW_SHOWNORMAL});
            }});
}

// Steps: `n` timer ticks, each delivered before the next.
void ticks(std::vector<std::function<void()>>& s, int n) {
  // Nothing ticks here: the calls are only queued as steps and run when run_shell gets to them, so
  // they can be mixed with steps that check.
  for (int i = 0; i < n; ++i) s.push_back([] { win::headless::tick(); });
}

TEST_F(Window, PictureIsErasedAtTheTenthTickAndTheAreaAgainAtTheTwentieth) {
  std::vector<std::function<void()>> s;
  auto paints = [] { return win::headless::paints().size(); };
  ticks(s, 9);
  s.push_back([&] {
    EXPECT_EQ(TotalClicks, 9);
    EXPECT_EQ(paints(), 1u) << "nothing invalidated before the tenth tick";
    // 116 is the margin for a screen 1024 wide, the width in force when no options are given.
    EXPECT_TRUE(shows_picture(win::headless::main_window(), 116));
  });
  ticks(s, 1);
  s.push_back([&] {
    EXPECT_EQ(TotalClicks, 10);
    EXPECT_EQ(DrawBitmaps, 0);
    // Paint 1 came when the window was shown and paint 2 from the tenth tick; with DrawBitmaps at
    // 0 the second one only erases.
    EXPECT_EQ(paints(), 2u);
    EXPECT_TRUE(all_white(win::headless::main_window()));
  });
  ticks(s, 9);
  s.push_back([&] { EXPECT_EQ(paints(), 2u) << "ticks 11 to 19 leave the window alone"; });
  ticks(s, 1);
  s.push_back([&] {
    EXPECT_EQ(paints(), 3u) << "the twentieth tick invalidates again";
    EXPECT_EQ(win::headless::blits().size(), 1u) << "only the first paint draws";
    EXPECT_TRUE(all_white(win::headless::main_window()));
    close_by_system_menu();
  });
  EXPECT_EQ(run_shell({}, s), 0);
}

TEST_F(Window, TicksOfAnotherTimerAreNotCounted) {
  run_shell({}, {[] {
              HWND w = win::headless::main_window();
              // Ten messages would be enough to erase the picture if they counted; the shell's own
              // timer has id 1, and these carry 2 in wParam.
              for (int i = 0; i < 10; ++i) SendMessage(w, WM_TIMER, 2, 0);
              EXPECT_EQ(TotalClicks, 0);
              EXPECT_EQ(DrawBitmaps, 0);  // it was drawn by the first paint
              EXPECT_TRUE(shows_picture(w, 116));
            }});
}

TEST_F(Window, PaintsAfterTheFirstDrawNothing) {
  RECT covered{150, 40, 300, 120};
  run_shell({}, {
                    [&] {
                      // The effect is looked at in the next step, because the repaint comes
                      // between the two.
                      InvalidateRect(win::headless::main_window(), &covered, TRUE);
                    },  // covered, uncovered
                    [&] {
                      HWND w = win::headless::main_window();
                      EXPECT_EQ(win::headless::paints().size(), 2u);
                      EXPECT_EQ(win::headless::blits().size(), 1u);
                      // (200, 60) lies inside the rectangle, which spans 150 to 300 by 40 to 120;
                      // (140, 60) is ten pixels left of it but still right of the margin at 116.
                      // The pair shows that only the invalid part is erased.
                      EXPECT_EQ(win::headless::pixel(w, 200, 60), kWhite)
                          << "the uncovered part comes back white";
                      EXPECT_EQ(win::headless::pixel(w, 140, 60), kNavy)
                          << "the rest of the picture stays";
                      win::resized(*w, 700, 500);  // a change of size repaints the whole window
                    },
                    [&] {
                      HWND w = win::headless::main_window();
                      EXPECT_EQ(win::headless::client_width(w), 700);
                      EXPECT_EQ(win::headless::blits().size(), 1u);
                      EXPECT_TRUE(all_white(w));
                    },
                });
}

TEST_F(Window, TenthTickEndsThePictureEvenIfItWasNeverDrawn) {
  // The start is done by hand, without run_shell, because the window must get its ticks before it
  // is shown. No message loop runs here, so the ticks are sent straight to the window procedure.
  win::headless::start({});
  HINSTANCE h = win::instance(wtallix_module);
  fresh_instance();
  ASSERT_TRUE(Register(h));
  hInstance = h;
  HWND w = CreateWindow(szAppName, szAppName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, h, NULL);
  ASSERT_NE(w, nullptr);  // not shown, so not painted: as a window started minimized
  for (int i = 0; i < 10; ++i) SendMessage(w, WM_TIMER, 1, 0);
  EXPECT_EQ(DrawBitmaps, 0);
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  EXPECT_TRUE(win::headless::blits().empty());
  EXPECT_TRUE(all_white(w));
}

TEST_F(Window, SecondInstanceUsesTheClassOfTheFirstAndHasItsOwnWindowPictureAndTimer) {
  win::headless::start({});
  HINSTANCE first = win::instance(wtallix_module), second = win::instance(wtallix_module);
  EXPECT_EQ(run_instance(first, NULL, {[] { close_by_system_menu(); }}), 0);
  // The only step does nothing and leaves the window open, so the run comes back with
  // kStillRunning and the second window can still be examined.
  EXPECT_EQ(run_instance(second, first, {[] {}}), kStillRunning);

  EXPECT_EQ(win::headless::classes_registered(), std::vector<std::string>{szAppName});
  ASSERT_EQ(win::headless::windows_created().size(), 2u);
  HWND w2 = win::headless::windows_created()[1];
  ASSERT_EQ(win::headless::blits().size(), 2u);
  EXPECT_EQ(win::headless::blits()[1].window, w2);
  EXPECT_TRUE(shows_picture(w2, 116));
  std::vector<HWND> timers;  // the windows that got the 550 ms timer, in order
  // Calls that stop a timer are left out: the first instance made one when it closed.
  for (const auto& t : win::headless::timer_calls())
    if (t.set && t.ms == 550) timers.push_back(t.window);
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers[1], w2);
}

TEST_F(Window, ClosingFromTheSystemMenuEndsWithZeroAndWritesNoFile) {
  EXPECT_EQ(run_shell({}, {[] { close_by_system_menu(); }}), 0);
  EXPECT_FALSE(tmp.exists("tallix.def"));
  EXPECT_FALSE(IsWindow(win::headless::main_window()));
  const auto& t = win::headless::timer_calls();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_FALSE(t[1].set) << "the timer is stopped";
  EXPECT_EQ(t[1].id, 1);
  EXPECT_TRUE(win::headless::boxes().empty());
}

// The shell's resources without one kind.
struct Without {
  std::vector<RESOURCEDEF> res;
  MODULEDEF def;
  // `def` points into `res`, so the object has to outlive the run, and a copy would still point at
  // the list of the original.
  explicit Without(UINT type) {
    for (const RESOURCEDEF* r = wtallix_module.resources; r->type; ++r)
      if (r->type != type) res.push_back(*r);
    // An entry with type 0 ends the list, as the loop above expects. The pointer is taken only
    // after this last push_back, because growth may move the vector's elements.
    res.push_back({0, 0, nullptr, 0});
    def = wtallix_module;
    def.resources = res.data();
  }
};

TEST_F(Window, MissingPictureGivesOnlyTheNoBitmapBoxAndTheProgramEnds) {
  Without m(RT_BITMAP);
  win::headless::start({});
  EXPECT_EQ(run_instance(win::instance(m.def), NULL, {}), 0) << "ends without waiting for anything";
  ASSERT_EQ(win::headless::boxes().size(), 1u);
  const auto& b = win::headless::boxes()[0];
  EXPECT_EQ(b.text, "No Bitmap");
  EXPECT_EQ(b.caption, "Fatal Error");
  EXPECT_EQ(b.type, MB_OK);
  // An owner means that the window already existed when the bitmap was found missing.
  EXPECT_NE(b.owner, nullptr);
  EXPECT_TRUE(win::headless::paints().empty());
  EXPECT_TRUE(win::headless::shows().empty()) << "the window is never shown";
  for (const auto& t : win::headless::timer_calls()) EXPECT_FALSE(t.set) << "no timer";
  EXPECT_FALSE(tmp.exists("tallix.def"));
}

TEST_F(Window, NoTimerGivesNoTimersAvailableAndTheProgramEnds) {
  // The third option takes the timers away. There is no step to close the window, so the 0 must
  // come from the program ending by itself.
  EXPECT_EQ(run_shell(Options{1024, 768, false, 33, {}}, {}), 0);
  ASSERT_EQ(win::headless::boxes().size(), 1u);
  const auto& b = win::headless::boxes()[0];
  EXPECT_EQ(b.text, "No Timers Available");
  EXPECT_EQ(b.caption, "Tallix Info");
  EXPECT_EQ(b.type, MB_OK);
  EXPECT_TRUE(win::headless::paints().empty());
  EXPECT_TRUE(win::headless::shows().empty());
}

}  // namespace
