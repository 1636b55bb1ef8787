// WTALLIX.EXE: runs the shell in the folder of its programs, on the desktop, or without a
// display in the terminal it was started from. With neither, the shell says so and ends.
#include <cstdio>
#include <string>
#include <vector>

#include <desktop.h>
#include <text.h>
#include <winexec.h>

#include "WTALLIX.h"
#include "about.h"

int main(int argc, char** argv) {
  about::answer(argc, argv,
                {"WTALLIX.EXE",
                 "the menu of TALLIX, the survey package: its commands start the package's "
                 "programs.",
                 "The launcher tallix starts it in the package folder, in a window on the "
                 "desktop or, without a display, in the terminal. Other arguments are ignored.",
                 "TALLIX_DRIVE_<letter> TALLIX_TERMINAL TALLIX_WRITE TALLIX_FAULT"});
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
