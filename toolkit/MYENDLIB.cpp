// The one way a DOS program leaves: the DOS prompt gets its screen back as it expects it.
#include "MYENDLIB.h"

#include "MYCSRLIB.h"
#include "conio.h"
#include "dosfile.h"

void progend() {
  dos::fcloseall();
  window(1, 1, 80, 25);
  textcolor(LIGHTGRAY);
  textbackground(BLACK);
  clrscr();
  curson();
  dos_exit(0);
}
