// End to end in a real terminal: the box-and-field program runs in tmux at 80 x 25 in UTF-8; the
// test types into it and reads the pane back, characters and colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "screen_test.h"

namespace {

using tallix_test::command_output;

bool wait_for(const std::function<bool()>& pred) {
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
       std::chrono::steady_clock::now() < end;) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return pred();
}

// One cell of the pane: its character and its colours as the terminal numbers them (0-15, -1
// for the terminal's default).
struct PaneCell {
  std::string glyph = " ";
  int fg = -1, bg = -1;
};
using Pane = std::vector<std::vector<PaneCell>>;  // [row 0-24][col 0-79]

// Reads capture-pane -e -N output (trailing blanks kept, for their colours): text with SGR sequences wherever the colours change.
Pane parse_pane(const std::string& text) {
  Pane pane(25, std::vector<PaneCell>(80));
  int row = 0, col = 0, fg = -1, bg = -1;
  for (std::size_t i = 0; i < text.size() && row < 25;) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      ++row, col = 0, ++i;
      continue;
    }
    if (b == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
                                           i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> ps;
        std::string body = text.substr(i + 2, end - i - 2);
        std::size_t k = 0;
        do {
          std::size_t semi = body.find(';', k);
          std::string p = body.substr(k, semi == std::string::npos ? std::string::npos : semi - k);
          ps.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
          k = semi == std::string::npos ? body.size() + 1 : semi + 1;
        } while (k <= body.size());
        for (std::size_t j = 0; j < ps.size(); ++j) {
          int p = ps[j];
          if (p == 0) fg = bg = -1;
          else if (p >= 30 && p <= 37) fg = p - 30;
          else if (p >= 90 && p <= 97) fg = p - 90 + 8;
          else if (p >= 40 && p <= 47) bg = p - 40;
          else if (p >= 100 && p <= 107) bg = p - 100 + 8;
          else if (p == 39) fg = -1;
          else if (p == 49) bg = -1;
          else if ((p == 38 || p == 48) && j + 2 < ps.size() && ps[j + 1] == 5) {
            (p == 38 ? fg : bg) = ps[j + 2];
            j += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (col < 80) pane[row][col] = PaneCell{text.substr(i, len), fg, bg};
    ++col;
    i += len;
  }
  return pane;
}

// The ANSI colour numbers the DOS colours show as.
constexpr int kBlack = 0, kBlue = 4, kMagenta = 5, kLightGrey = 7, kYellow = 11;

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    socket_ = "tallix-e2e-" + std::to_string(getpid());
    folder_ = std::make_unique<tallix_test::TempFolder>();
    dir_ = folder_->path().string();
    if (command_output("command -v tmux").empty())
      FAIL() << "tmux is not installed (scripts/deps installs it)";
    term_ = std::system("infocmp tmux-256color >/dev/null 2>&1") == 0 ? "tmux-256color"
                                                                      : "screen-256color";
  }
  void TearDown() override { command_output(tmux("kill-server") + " 2>/dev/null"); }

  std::string tmux(const std::string& args) const {
    return "tmux -L " + socket_ + " -f /dev/null " + args;
  }
  std::string capture(bool colours) const {
    return command_output(
        tmux(std::string("capture-pane -p") + (colours ? " -e -N" : "") + " -t e2e"));
  }
  void send(const std::string& args) const { command_output(tmux("send-keys -t e2e " + args)); }
  std::string file(const std::string& name) const { return folder_->read(name); }

  // The pane's row (1-25) as UTF-8 glyphs, column by column.
  static std::vector<std::string> glyphs(const std::string& pane, int row) {
    Pane p = parse_pane(pane);
    std::vector<std::string> out;
    for (const PaneCell& c : p[row - 1]) out.push_back(c.glyph);
    return out;
  }
  static std::string text(const std::string& pane, int row, int from, int to) {
    std::vector<std::string> g = glyphs(pane, row);
    std::string out;
    for (int c = from; c <= to; ++c) out += g[c - 1];
    return out;
  }

  std::string socket_, dir_, term_;
  std::unique_ptr<tallix_test::TempFolder> folder_;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(TmuxRun, BoxAndFieldInARealTerminal) {
  const std::string script = "stty -g > " + dir_ + "/before; env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=" +
                             term_ + " " + E2E_BOX_PROGRAM + "; echo \\$? > " + dir_ +
                             "/status.tmp; stty -g > " + dir_ + "/after; mv " + dir_ +
                             "/status.tmp " + dir_ + "/status; echo E2E-DONE; exec sleep 60";
  command_output(tmux("new-session -d -s e2e -x 80 -y 25 \"sh -c '" + script + "'\""));

  std::string pane;
  ASSERT_TRUE(wait_for([&] {
    pane = capture(true);
    return text(pane, 7, 23, 27) == "Name:";
  })) << pane;

  // The box, cell by cell: frame on columns 20-61 of rows 5-14, the shadow column at 62, the
  // half-height shadow under it on columns 21-62.
  EXPECT_EQ(text(pane, 5, 20, 62), "╔" + repeat("═", 40) + "╗█");
  for (int r = 6; r <= 13; ++r) {
    EXPECT_EQ(text(pane, r, 20, 20), "║") << "row " << r;
    EXPECT_EQ(text(pane, r, 61, 62), "║█") << "row " << r;
  }
  EXPECT_EQ(text(pane, 14, 20, 62), "╚" + repeat("═", 40) + "╝█");
  EXPECT_EQ(text(pane, 15, 20, 63), " " + repeat("▀", 42) + " ");
  Pane cells = parse_pane(pane);
  struct Colour { int col, row, fg, bg; const char* what; } colours[] = {
      {1, 1, -2, kBlue, "the blue screen"},
      {20, 5, kBlack, kLightGrey, "the box"},
      {62, 5, kBlack, kLightGrey, "the shadow column"},
      {21, 15, kBlack, kBlue, "the half-height shadow"},
      {30, 7, -2, kMagenta, "the field"},
  };
  for (const Colour& c : colours) {
    const PaneCell& pc = cells[c.row - 1][c.col - 1];
    if (c.fg != -2) {
      EXPECT_EQ(pc.fg, c.fg) << c.what;
    }
    EXPECT_EQ(pc.bg, c.bg) << c.what;
  }

  // Typing, with the terminal's own Backspace (127) and Left arrow (an escape sequence).
  send("-l helloXY");
  send("BSpace");
  send("Left");
  ASSERT_TRUE(wait_for([&] {
    pane = capture(true);
    return text(pane, 7, 30, 36) == "hello  ";
  })) << pane;
  EXPECT_EQ(parse_pane(pane)[6][29].fg, kYellow) << "bright yellow text";
  send("Enter");
  ASSERT_TRUE(wait_for([&] { return text(pane = capture(false), 9, 23, 34) == "Typed: hello"; }))
      << pane;

  send("-l q");
  ASSERT_TRUE(wait_for([&] { return !file("status").empty(); })) << capture(false);
  EXPECT_EQ(file("status"), "0\n");
  EXPECT_EQ(file("after"), file("before")) << "the terminal's modes are restored";
  ASSERT_TRUE(wait_for([&] { return (pane = capture(false)).find("E2E-DONE") != std::string::npos; }));
  EXPECT_EQ(pane.find("╔"), std::string::npos) << "the program's screen is gone";
}

}  // namespace
