// The title line of every combiner screen.
#include "TLXADD.h"
#include "conio.h"

void topbar() {
  textcolor(14);
  textbackground(1);
  gotoxy(1, 1);
  cputs("                              TALLIX for WINDOWS                                ");
  textcolor(0);
  textbackground(7);
}
