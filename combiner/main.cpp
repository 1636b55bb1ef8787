// TLXADD.EXE: the data-file combiner started by the shell for "&Files Combined".
#include "TLXADD.h"
#include "about.h"

int main(int argc, char** argv) {
  // This comes before the combiner's own work and is the one call given the command line:
  // tlxadd_main receives neither argc nor argv.
  about::answer(argc, argv,
                {"TLXADD.EXE",
                 "the data-file combiner of TALLIX, the survey package: data files of "
                 "one survey added up in COMBINED.",
                 "The menu WTALLIX.EXE starts it for Files Combined, with the data "
                 "directory in the file tallix.def of the current folder. Other "
                 "arguments are ignored.",
                 "TALLIX_DRIVE_<letter> TALLIX_CONSOLE TALLIX_KEYS TALLIX_SCREENS TALLIX_FAULT"});
  // The value returned is the exit status only on a normal return; endit and failmsg end the
  // program without coming back here.
  return tlxadd_main();
}
