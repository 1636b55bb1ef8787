// WTALLIX.EXE: runs the shell in the folder of its programs, on the desktop, or without a
// display in the terminal it was started from. With neither, the shell says so and ends.
#include <cstdio>
#include <string>
#include <vector>

#include <desktop.h>
#include <text.h>
#include <winexec.h>

#include "WTALLIX.h"

int main() {
  std::string why;
  char cmdline[1] = "";

  // Started from another folder (a desktop launcher, a path typed in a terminal), the shell
  // works where its programs are: the folder that holds WTALLIX.EXE.
  win::enter_program_folder(std::vector<std::string>(modnms + 1, modnms + 5));
  if (!win::start_desktop(why) && !win::start_text(why)) {
    std::fprintf(stderr, "WTALLIX.EXE: %s\n", why.c_str());
    return 1;
  }
  return WinMain(win::instance(wtallix_module), NULL, cmdline, SW_SHOWNORMAL);
}
