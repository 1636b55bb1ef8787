// A small DOS-style program for the terminal tests, run on a pseudo-terminal as a real program
// runs: it draws a page and then, as its one argument says, ends through dos_exit ("dos_exit"),
// returns from main ("return"), waits for a key until a signal ends it ("wait"), shows each
// key it reads at the top-left corner until "q" ("keys"), or writes the code of each key it reads
// as <code> on the second row onwards until "q" ("codes").
#include <cstring>

#include "conio.h"

int main(int argc, char** argv) {
  const char* how = argc > 1 ? argv[1] : "";
  int k;

  textbackground(BLUE);
  clrscr();
  gotoxy(30, 7);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs("Tallix");

  if (std::strcmp(how, "dos_exit") == 0) dos_exit(0);
  if (std::strcmp(how, "return") == 0) return 0;
  if (std::strcmp(how, "wait") == 0) {
    getch();
    return 42;  // a signal should have ended it first
  }
  if (std::strcmp(how, "codes") == 0) {
    gotoxy(1, 2);
    while ((k = getch()) != 'q') cprintf("<%d>", k);
    dos_exit(0);
  }
  while ((k = getch()) != 'q') {
    gotoxy(1, 1);
    putch(k);
  }
  dos_exit(0);
}
