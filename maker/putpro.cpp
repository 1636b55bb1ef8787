// Writing a profile, with the failure shown where it is met: the file named, why, and the choice
// of trying again (after freeing the disk, say) or leaving without it.
#include <cstdio>
#include <cstring>

#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"

bool putpro(const char* path, const profile* pr) {
  for (;;) {
    char why[WHYLEN] = "";
    if (writeprofile(path, pr, why)) return true;
    // the message stands where the keys of the screen were, the file and why on a row of 78
    // characters, or on two when the folder is long
    char t[DIRLEN + 160];
    std::snprintf(t, sizeof t, "%s cannot be written: %s", path, why);
    int top = t[wordrow(t, 78)] ? MSGROW - 3 : MSGROW - 2;
    for (int r = top; r <= HELPROW; ++r) {
      gotoxy(1, r);
      clreol();
    }
    std_putc(7);
    wordrows(2, top, 78, 2, t);
    gotoxy(2, MSGROW - 1);
    cputs(dos::readable(path) ? "The file on the disk is as it was before."
                              : "Nothing has been written.");
    if (!yesno(2, MSGROW, " TRY AGAIN? (Y/N) ")) return false;
    for (int r = top; r <= MSGROW; ++r) {
      gotoxy(2, r);
      clreol();
    }
  }
}
