// Writing a profile, with the failure shown where it is met: the file named, why, and the choice
// of trying again (after freeing the disk, say) or leaving without it.
#include <cstring>

#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"

bool putpro(const char* path, const profile* pr) {
  for (;;) {
    char why[96] = "";
    if (writeprofile(path, pr, why)) return true;
    // the message stands where the keys of the screen were
    for (int r = MSGROW - 2; r <= HELPROW; ++r) {
      gotoxy(1, r);
      clreol();
    }
    std_putc(7);
    gotoxy(2, MSGROW - 2);
    cputs(path);
    cputs(" cannot be written: ");
    cputs(why);
    gotoxy(2, MSGROW - 1);
    cputs(dos::readable(path) ? "The file on the disk is as it was before."
                              : "Nothing has been written.");
    if (!yesno(2, MSGROW, " TRY AGAIN? (Y/N) ")) return false;
    gotoxy(2, MSGROW - 2);
    clreol();
    gotoxy(2, MSGROW - 1);
    clreol();
    gotoxy(2, MSGROW);
    clreol();
  }
}
