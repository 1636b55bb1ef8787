// The combiner's one way of ending: files closed, light grey on black, cursor shown, status 0.
#include "TLXADD.h"
#include "MYCSRLIB.h"
#include "conio.h"

void endit() {
  dos::fcloseall();
  textcolor(7);
  textbackground(0);
  clrscr();
  curson();
  dos_exit(0);
}
