// TLXINFO.EXE: started by the shell's Help/Tutorial menu.
#include "TLXINFO.h"
#include "about.h"

// The arguments go to about::answer before anything else, so the pages come up only if that call
// returns; the topic comes from readdef, not from argv.
int main(int argc, char** argv) {
  about::answer(argc, argv,
                {"TLXINFO.EXE", "the help and tutorial pages of TALLIX, the survey package.",
                 "The menu WTALLIX.EXE starts it for a topic of its Help/Tutorial menu, "
                 "named in the file tallix.def of the current folder. Other arguments "
                 "are ignored.",
                 "TALLIX_DRIVE_<letter> TALLIX_CONSOLE TALLIX_KEYS TALLIX_SCREENS TALLIX_FAULT"});
  return tlxinfo_main();
}
