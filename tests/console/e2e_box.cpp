// The program of the end-to-end test: a shadowed box on a blue screen, one text field, and what
// was typed shown under it; a key then ends it the way the package's programs end.
#include "MYBOXLIB.h"
#include "MYCSRLIB.h"
#include "MYINPLIB.h"
#include "conio.h"

int main() {
  char* typed;

  textbackground(BLUE);
  clrscr();
  mywindow1(20, 5, 62, 14);
  gotoxy(23, 7);
  cputs("Name:");
  textcolor(YELLOW);
  textbackground(MAGENTA);
  gotoxy(30, 7);
  cputs("            ");
  gotoxy(30, 7);
  typed = inpstr(12);

  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  gotoxy(23, 9);
  cprintf("Typed: %s", typed);
  gotoxy(23, 11);
  cputs("Press a key");
  getch();

  textcolor(LIGHTGRAY);
  textbackground(BLACK);
  clrscr();
  curson();
  dos_exit(0);
}
