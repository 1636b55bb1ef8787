// A failure met while reading or writing the survey files: the bell, the message naming the file
// at (5, 5), its cause below it, a request for a key at (5, 7), and the end.
#include "TLXADD.h"
#include "conio.h"

void failmsg(const char* text, const char* name, const char* after, const char* why) {
  dos::fcloseall();
  std_putc(7);
  textcolor(0);
  textbackground(7);
  clrscr();
  gotoxy(5, 5);
  cputs(text);
  cputs(name);
  cputs(after);
  if (why[0]) {
    gotoxy(5, 6);
    cputs(why);
  }
  gotoxy(5, 7);
  cputs("PRESS A KEY");
  getch();
  endit();
}
