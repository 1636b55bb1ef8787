// A failure met while reading or writing the survey files: the bell, the message naming the file
// at (5, 5), a request for a key at (5, 7), and the end.
#include "TLXADD.h"
#include "conio.h"

void failmsg(const char* text, const char* name, const char* after) {
  dos::fcloseall();
  std_putc(7);
  textcolor(0);
  textbackground(7);
  clrscr();
  gotoxy(5, 5);
  cputs(text);
  cputs(name);
  cputs(after);
  gotoxy(5, 7);
  cputs("PRESS A KEY");
  getch();
  endit();
}
