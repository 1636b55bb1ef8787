// INSTALL.EXE: the package's installer.
#include "INSTALL.h"
#include "about.h"

int main(int argc, char** argv) {
  about::answer(argc, argv,
                {"INSTALL.EXE",
                 "the installer of TALLIX, the survey package: its twelve files copied "
                 "from the distribution into a folder.",
                 "Started by hand from the distribution's folder; on Linux, make install"
                 " and the launcher tallix do its work. Other arguments are ignored.",
                 "TALLIX_DRIVE_<letter> TALLIX_CONSOLE TALLIX_KEYS TALLIX_SCREENS TALLIX_FAULT"});
  // Every path through install_main ends in endprog, which does not return, so no return statement
  // follows; the dialogue gets its answers from the keyboard, none from argv.
  install_main();
}
