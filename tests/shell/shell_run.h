// Running the shell in the test's own process under the headless window backend: a fresh
// instance (the program-wide values at their start values), WinMain, and the steps that the
// message loop runs whenever it would wait.
#pragma once
#include <functional>
#include <vector>

#include "WTALLIX.h"
#include "win_headless.h"

namespace shell_test {

constexpr int kStillRunning = -1000;

// Program-wide values as a new instance finds them.
inline void fresh_instance() {
  TotalClicks = 0;
  DrawBitmaps = 1;
  TheBitmap = NULL;
  hInstance = NULL;
}

// WinMain of an instance with these steps; its exit code, or kStillRunning when the steps ran
// out with the program still in its message loop.
inline int run_instance(HINSTANCE inst, HINSTANCE prev, std::vector<std::function<void()>> steps) {
  fresh_instance();
  win::headless::steps(std::move(steps));
  char cmd[1] = "";
  try {
    return WinMain(inst, prev, cmd, SW_SHOWNORMAL);
  } catch (const win::headless::QueueExhausted&) {
    return kStillRunning;
  }
}

inline int run_shell(win::headless::Options opt, std::vector<std::function<void()>> steps) {
  win::headless::start(opt);
  return run_instance(win::instance(wtallix_module), NULL, std::move(steps));
}

inline void close_by_system_menu() {
  PostMessage(win::headless::main_window(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace shell_test
