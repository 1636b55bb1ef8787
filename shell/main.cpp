// WTALLIX.EXE: opens the desktop and runs the shell. Without a display there is no window to
// show, and the shell says so and ends.
#include <cstdio>
#include <string>

#include <desktop.h>

#include "WTALLIX.h"

int main() {
  std::string why;
  char cmdline[1] = "";

  if (!win::start_desktop(why)) {
    std::fprintf(stderr, "WTALLIX.EXE: %s\n", why.c_str());
    return 1;
  }
  return WinMain(win::instance(wtallix_module), NULL, cmdline, SW_SHOWNORMAL);
}
