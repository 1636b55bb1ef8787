// The target path screen: the folder on the target drive, always from the root.
#include <cstring>

#include "INSTALL.h"
#include "MYBOXLIB.h"
#include "conio.h"

void getpath(char (&path)[TYPEDPATH]) {
  textcolor(BLACK);
  mywindow1(20, 5, 62, 14);
  gotoxy(22, 7);
  cputs("Please specify the subdirectory where");
  gotoxy(22, 8);
  cputs("TALLIX files will reside.");
  gotoxy(23, 9);
  cputs("(No other files will be disturbed)");
  seprow(40);
  gotoxy(24, 13);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(" Change Path or ENTER to accept ");
  strcpy(path, "\\WTLX");
  gotoxy(22, 11);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  cputs("(target path): ");
  gotoxy(36, 11);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cprintf(" %s ", path);
  gotoxy(42, 11);

  edfield(path, sizeof path, 1, 38, 11, 21);  // the "\" at position 0 is never erased
}
