// The data-file dialogue, once for the first and once for the second data file.
#include <cstring>

#include "FRAMELIB.h"
#include "MYCSRLIB.h"
#include "MYINPLIB.h"
#include "TLXADD.h"
#include "conio.h"

// Asks for a data-file name until one passes the extension and length tests. The accepted name
// comes back upper-cased, without leading blanks and with .DTA added when it had no dot. It lives
// in a static buffer, so the caller must copy the first file's name before asking for the second.
char* getinfil(short mark) {
  static char f1s[NAMELEN + 4];
  clrscr();
  topbar();
  textcolor(1);
  frame(5, 16, 3, 78);
  textcolor(0);
  gotoxy(8, 7);
  cputs("Please enter the name of the ");
  textcolor(14);
  textbackground(1);
  cputs(mark == 0 ? " FIRST DATA " : " SECOND DATA ");
  textcolor(0);
  textbackground(7);
  cputs(" file to combine.");
  gotoxy(8, 8);
  cputs("This must have been created with the profile file just entered, even");
  gotoxy(8, 9);
  cputs("if you have had to change its name to avoid conflict with the second");
  gotoxy(8, 10);
  cputs("data file to be combined with it. It will have the extension <.DTA>.");
  gotoxy(8, 11);
  cputs("(or press ENTER to exit)");
  for (;;) {
    textcolor(14);
    textbackground(5);
    gotoxy(8, 13);
    cputs("[            ]");
    gotoxy(9, 13);
    // strncpy adds no terminator when all 12 places are filled, so the next line sets it.
    std::strncpy(f1s, inpstr(12), 12);
    f1s[12] = '\0';
    upcase(f1s);
    textcolor(0);
    textbackground(7);
    // the empty test comes before the blanks are removed: blanks alone become ".DTA"
    if (f1s[0] == '\0') endit();
    while (f1s[0] == ' ') frontclip(f1s);
    const char* msg = nullptr;
    if (std::strchr(f1s, '.') && !std::strstr(f1s, ".DTA"))
      msg = "Incorrect extension. Press a key to try again";
    else if (std::strlen(f1s) > 8 && !std::strchr(f1s, '.'))
      msg = "File name too long. Press a key to try again";
    if (!msg) break;
    cursoff();
    std_putc(7);
    gotoxy(8, 15);
    cputs(msg);
    getch();
    curson();
    gotoxy(8, 15);
    for (const char* c = msg; *c; ++c) putch(' ');  // blanks over the whole message
  }
  // A name without a dot has at most 8 characters here: SURVEY1 becomes SURVEY1.DTA, and the
  // longest result, 12 characters, still fits NAMELEN.
  if (!std::strchr(f1s, '.')) std::strcat(f1s, ".DTA");
  textcolor(0);
  textbackground(7);
  return f1s;
}
