// The title line of every screen of the survey programs.
#include "SCREENS.h"
#include "conio.h"

void topbar() {
  textcolor(YELLOW);
  textbackground(BLUE);
  gotoxy(1, 1);
  cputs("                              TALLIX for WINDOWS                                ");
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}
