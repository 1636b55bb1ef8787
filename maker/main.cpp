// TLXMAKE.EXE: the profile maker started by the shell for the File and Edit commands and for
// "Print a Survey Form".
#include "TLXMAKE.h"
#include "about.h"

int main(int argc, char** argv) {
  about::answer(
      argc, argv,
      {"TLXMAKE.EXE",
       "the survey maker of TALLIX, the survey package: surveys made, "
       "duplicated and edited, survey forms printed.",
       "The menu WTALLIX.EXE starts it for the commands of its File and Edit "
       "menus and Print a Survey Form, named in the file tallix.def of the "
       "current folder. Other arguments are ignored.",
       "TALLIX_DRIVE_<letter> TALLIX_PRINT TALLIX_CONSOLE TALLIX_KEYS TALLIX_SCREENS TALLIX_FAULT"});
  return tlxmake_main();
}
