// Start and end of TLXINFO: the code from the hand-off file, the pages, the screen left as the
// DOS prompt expects it.
#include "TLXINFO.h"
#include "MYENDLIB.h"

int tlxinfo_main() {
  short code;

  code = readdef();
  help(code);

  // Whichever way help returned, the user goes back with a clean screen and a cursor.
  progend();
}
