// The way out of every screen, and the bell.
#include "INSTALL.h"
#include "MYCSRLIB.h"
#include "conio.h"

void endprog() {
  textcolor(LIGHTGRAY);
  textbackground(BLACK);
  curson();
  clrscr();
  dos_exit(0);
}

void bell() { std_putc(7); }
