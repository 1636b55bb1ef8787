// TLXRESP.EXE: the response program started by the shell for the Input Data commands and the
// reports.
#include "TLXRESP.h"
#include "about.h"

int main(int argc, char** argv) {
  about::answer(
      argc, argv,
      {"TLXRESP.EXE",
       "the response program of TALLIX, the survey package: responses entered "
       "and deleted, reports viewed, printed and written to disk.",
       "The menu WTALLIX.EXE starts it for the commands of its Input Data and "
       "View/Print menus, named in the file tallix.def of the current folder. "
       "Other arguments are ignored.",
       "TALLIX_DRIVE_<letter> TALLIX_PRINT TALLIX_CONSOLE TALLIX_KEYS TALLIX_SCREENS TALLIX_FAULT"});
  return tlxresp_main();
}
