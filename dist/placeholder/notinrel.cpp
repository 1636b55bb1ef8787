// One honest screen for a command whose program is not in this release.
#include "NOTINREL.h"

#include "MYBOXLIB.h"
#include "MYCSRLIB.h"
#include "MYENDLIB.h"
#include "conio.h"

// Shows one screen naming the program and its purpose, waits for a key and ends the program
// through progend, so control never goes back to the caller.
void notinrel(const char* prog, const char* const what[3]) {
  textbackground(BLUE);
  clrscr();
  cursoff();
  mywindow1(10, 5, 71, 18);
  gotoxy(14, 7);
  textcolor(YELLOW);
  textbackground(BLUE);
  cprintf(" %s ", prog);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  // All three entries are printed unconditionally, on rows 9 to 11, so a shorter text needs empty
  // strings for the rest.
  for (int k = 0; k < 3; ++k) {
    gotoxy(14, 9 + k);
    cputs(what[k]);
  }
  gotoxy(14, 13);
  cputs("This command is not in this release of TALLIX.");
  gotoxy(14, 14);
  cputs("Nothing has been read or changed.");
  gotoxy(22, 16);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(" Press a key to return to the menu ");
  getch();
  progend();
}
