// How long the terminal backend takes to bring an 80 x 25 xterm (a pseudo-terminal) up to date,
// and how many bytes it sends for it: a whole page drawn through the console calls and shown, a
// whole new page, a page with one cell changed, and the same page again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "conio.h"
#include "pty_terminal.h"
#include "screen.h"

namespace {

// A page as the programs draw them: a blue screen, a light-grey box of double lines with text in
// it, and a highlighted line; `variant` changes every character so that no cell stays the same.
console::Screen page(int variant) {
  console::Screen s;
  for (int r = 1; r <= console::kRows; ++r)
    for (int c = 1; c <= console::kCols; ++c) {
      console::Cell& cell = s.at(c, r);
      bool box = r >= 3 && r <= 22 && c >= 5 && c <= 75;
      bool edge = box && (r == 3 || r == 22 || c == 5 || c == 75);
      cell.attr = box ? (r == 5 ? 0x1E : 0x70) : 0x17;
      cell.ch = edge ? (r == 3 || r == 22 ? 0xCD : 0xBA)
                     : static_cast<std::uint8_t>('A' + (r * 7 + c + variant) % 26);
    }
  return s;
}

// The same page drawn as a program draws it: colours, a cleared screen, a row at a time.
void draw_page(int variant) {
  char line[81];
  textbackground(BLUE);
  textcolor(LIGHTGRAY);
  clrscr();
  for (int r = 1; r <= console::kRows; ++r) {
    int n = r == console::kRows ? 79 : 80;  // the screen's last cell would scroll it
    for (int c = 1; c <= n; ++c) {
      bool box = r >= 3 && r <= 22 && c >= 5 && c <= 75;
      bool edge = box && (r == 3 || r == 22 || c == 5 || c == 75);
      line[c - 1] = edge ? static_cast<char>(r == 3 || r == 22 ? 0xCD : 0xBA)
                         : static_cast<char>('A' + (r * 7 + c + variant) % 26);
    }
    line[n] = '\0';
    gotoxy(1, r);
    textattr(r >= 3 && r <= 22 ? (r == 5 ? 0x1E : 0x70) : 0x17);
    cputs(line);
  }
}

void BM_DrawAndShowPage(benchmark::State& state) {
  tallix_test::PtyTerminal term;
  term.take_output();
  console::install_backend(term.take_backend());
  std::size_t bytes = 0, n = 0;
  for (auto _ : state) {
    draw_page(static_cast<int>(n % 2));
    console::display().present(console::the_screen());
    bytes += term.take_output().size();
    ++n;
  }
  console::install_backend(console::Backend{});
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(n);
}
BENCHMARK(BM_DrawAndShowPage)->Unit(benchmark::kMicrosecond);

void BM_FullPage(benchmark::State& state) {
  tallix_test::PtyTerminal term;
  console::Screen pages[2] = {page(0), page(1)};
  term.display().present(pages[1]);
  term.take_output();
  std::size_t bytes = 0, n = 0;
  for (auto _ : state) {
    term.display().present(pages[n % 2]);
    bytes += term.take_output().size();
    ++n;
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(n);
}
BENCHMARK(BM_FullPage)->Unit(benchmark::kMicrosecond);

// Shows page 0, then once per iteration lets `change` alter it and shows it again.
template <typename Change>
void update_page(benchmark::State& state, Change change) {
  tallix_test::PtyTerminal term;
  console::Screen s = page(0);
  term.display().present(s);
  term.take_output();
  std::size_t bytes = 0, n = 0;
  for (auto _ : state) {
    change(s);
    term.display().present(s);
    bytes += term.take_output().size();
    ++n;
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(n);
}

void BM_OneCellChanged(benchmark::State& state) {
  update_page(state, [](console::Screen& s) {
    console::Cell& cell = s.at(40, 12);
    cell.ch = cell.ch == 'X' ? 'Y' : 'X';
  });
}
BENCHMARK(BM_OneCellChanged)->Unit(benchmark::kMicrosecond);

void BM_NothingChanged(benchmark::State& state) {
  update_page(state, [](console::Screen&) {});
}
BENCHMARK(BM_NothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
