// End to end in a real terminal: the box-and-field program runs in tmux at 80 x 25 in UTF-8; the
// test types into it and reads the pane back, characters and colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "screen_test.h"
#include "tmux.h"

namespace {

using tallix_test::eventually;

// The ANSI colour numbers the DOS colours show as.
constexpr int kBlack = 0, kBlue = 4, kMagenta = 5, kLightGrey = 7, kYellow = 11;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TmuxRun, BoxAndFieldInARealTerminal) {
  ASSERT_FALSE(tallix_test::command_output("command -v tmux").empty())
      << "tmux is not installed (scripts/deps installs it)";
  const std::string term = std::system("infocmp tmux-256color >/dev/null 2>&1") == 0
                               ? "tmux-256color"
                               : "screen-256color";
  tallix_test::TempFolder folder;
  const std::string dir = folder.path().string();
  tallix_test::Tmux t("tallix-e2e");
  const std::string script = "stty -g > before; env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=" + term +
                             " " + E2E_BOX_PROGRAM +
                             "; echo $? > status.tmp; stty -g > after; mv status.tmp status; "
                             "echo E2E-DONE; exec sleep 60";
  ASSERT_TRUE(t.start(dir, script));

  tallix_test::Pane pane("");
  ASSERT_TRUE(eventually([&] {
    pane = t.pane();
    return pane.text(7, 23, 27) == "Name:";
  })) << t.screen();

  // The box, cell by cell: frame on columns 20-61 of rows 5-14, the shadow column at 62, the
  // half-height shadow under it on columns 21-62.
  EXPECT_EQ(pane.text(5, 20, 62), "╔" + repeat("═", 40) + "╗█");
  for (int r = 6; r <= 13; ++r) {
    EXPECT_EQ(pane.text(r, 20, 20), "║") << "row " << r;
    EXPECT_EQ(pane.text(r, 61, 62), "║█") << "row " << r;
  }
  EXPECT_EQ(pane.text(14, 20, 62), "╚" + repeat("═", 40) + "╝█");
  EXPECT_EQ(pane.text(15, 20, 63), " " + repeat("▀", 42) + " ");
  struct Colour {
    int col, row, fg, bg;
    const char* what;
  } colours[] = {
      {1, 1, -2, kBlue, "the blue screen"},
      {20, 5, kBlack, kLightGrey, "the box"},
      {62, 5, kBlack, kLightGrey, "the shadow column"},
      {21, 15, kBlack, kBlue, "the half-height shadow"},
      {30, 7, -2, kMagenta, "the field"},
  };
  for (const Colour& c : colours) {
    const tallix_test::PaneCell& pc = pane.at(c.col, c.row);
    if (c.fg != -2) {
      EXPECT_EQ(pc.fg, c.fg) << c.what;
    }
    EXPECT_EQ(pc.bg, c.bg) << c.what;
  }

  // Typing, with the terminal's own Backspace (127) and Left arrow (an escape sequence).
  t.text("helloXY");
  t.key("BSpace");
  t.key("Left");
  ASSERT_TRUE(eventually([&] {
    pane = t.pane();
    return pane.text(7, 30, 36) == "hello  ";
  })) << t.screen();
  EXPECT_EQ(pane.at(30, 7).fg, kYellow) << "bright yellow text";
  t.key("Enter");
  ASSERT_TRUE(eventually([&] { return t.pane().text(9, 23, 34) == "Typed: hello"; })) << t.screen();

  t.text("q");
  ASSERT_TRUE(eventually([&] { return folder.exists("status"); })) << t.screen();
  EXPECT_EQ(folder.read("status"), "0\n");
  EXPECT_EQ(folder.read("after"), folder.read("before")) << "the terminal's modes are restored";
  ASSERT_TRUE(t.shows("E2E-DONE"));
  EXPECT_EQ(t.screen().find("╔"), std::string::npos) << "the program's screen is gone";
}

}  // namespace
