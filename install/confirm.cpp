// The confirmation screen: source and target shown, the user says yes, no or Esc.
#include "INSTALL.h"
#include "MYBOXLIB.h"
#include "conio.h"

int confirm(const char* srcdrive, const char* dfds) {
  textcolor(BLACK);
  mywindow1(20, 5, 62, 14);
  gotoxy(30, 6);
  cputs("Directories and Paths = ");
  gotoxy(30, 8);
  cputs("From: ");
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(srcdrive);
  gotoxy(34, 13);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  cputs("(Esc = Exit)");
  gotoxy(30, 10);
  cputs("To:-  ");
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(dfds);
  gotoxy(28, 12);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  cputs("Is this correct? (");
  textcolor(YELLOW);
  cputs("Y");
  textcolor(BLACK);
  cputs("/N)");

  // Only a real answer moves on: a stray key rings the bell and the question stays, so that
  // nothing is written to the disk by a slip of the finger.
  for (;;) {
    int ch = getch();
    switch (ch) {
      case 13:
      case 'Y':
      case 'y': return 1;
      case 'N':
      case 'n': return 0;
      case 27: endprog();
      default: bell();
    }
  }
}
