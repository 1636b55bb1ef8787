// The target drive screen: one of the hard-disk letters C to F.
#include <cstring>

#include "INSTALL.h"
#include "MYBOXLIB.h"
#include "MYCSRLIB.h"
#include "conio.h"

void getdrive(char (&dfds)[DFDSLEN]) {
  signed char ch;

  textbackground(BLUE);
  clrscr();
  curson();
  mywindow1(20, 5, 61, 14);
  gotoxy(22, 7);
  cputs("Please specify the disk drive where");
  gotoxy(22, 8);
  cputs("TALLIX FOR WINDOWS will reside.");
  gotoxy(22, 9);
  cputs("(Usually C:)");
  seprow(39);
  gotoxy(23, 13);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(" Change letter or ENTER to accept ");
  strcpy(dfds, "C");
  gotoxy(27, 11);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  cputs("(target drive): ");
  gotoxy(42, 11);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cprintf(" %s ", dfds);
  gotoxy(43, 11);

  for (;;) {
    ch = static_cast<signed char>(getch());
    if (ch == 13) break;
    if (ch == 27) endprog();
    if (ch == 0) {
      getch();  // the scan code of an extended key: no key moves in this field
      continue;
    }
    if (ch == 8) continue;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<signed char>(ch - 'a' + 'A');
    // Diskette drives A and B, letters past F, and anything that is no letter at all cannot
    // hold the package: the letter shown stays and the bell says no.
    if (ch < 'C' || ch > 'F') {
      putch(' ');
      putch(8);
      putch(dfds[0]);
      putch(8);
      bell();
      continue;
    }
    dfds[0] = ch;
    dfds[1] = 0;
    gotoxy(43, 11);
    putch(ch);
    gotoxy(43, 11);
  }
  strcat(dfds, ":");
}
