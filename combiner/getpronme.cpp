// The profile dialogue: the name of the profile both data files were made with.
#include <cstring>

#include "FRAMELIB.h"
#include "MYCSRLIB.h"
#include "MYINPLIB.h"
#include "TLXADD.h"
#include "conio.h"

// Asks for the profile name in a loop that only an accepted name or an empty answer leaves. The
// answer is upper-cased first because the extension test looks for .PRO in capitals. The name
// returned sits in a static buffer that the next call overwrites.
char* getpronme() {
  static char profils[NAMELEN + 4];
  clrscr();
  topbar();
  textcolor(1);
  frame2(5, 15, 3, 78);
  textcolor(0);
  gotoxy(8, 7);
  cputs("Please enter the name of the ");
  textcolor(14);
  textbackground(1);
  cputs("PROFILE");
  textcolor(0);
  textbackground(7);
  cputs(" file which was used to create");
  gotoxy(8, 8);
  cputs("EACH of the two data files that are to be combined");
  gotoxy(8, 9);
  cputs("It will have the extension <.PRO>.");
  gotoxy(8, 10);
  cputs("(or press ENTER alone to exit)");
  for (;;) {
    textcolor(14);
    textbackground(5);
    gotoxy(8, 12);
    cputs("[            ]");
    gotoxy(9, 12);
    std::strncpy(profils, inpstr(12), 12);
    profils[12] = '\0';
    upcase(profils);
    textcolor(0);
    textbackground(7);
    while (profils[0] == ' ') frontclip(profils);
    // The blanks are already gone here, so an answer of blanks alone ends the program too.
    if (profils[0] == '\0') endit();
    const char* msg = nullptr;
    // SURVEY.TXT is refused for its extension and SURVEYONE, 9 characters without a dot, for its
    // length; SURVEY passes and gets .PRO below.
    if (std::strchr(profils, '.') && !std::strstr(profils, ".PRO"))
      msg = "Incorrect extension. Press a key to try again";
    else if (std::strlen(profils) > 8 && !std::strchr(profils, '.'))
      msg = "File name too long. Press a key to try again";
    if (!msg) break;
    // the message stays on row 14 while the user types again; the cursor stays hidden
    cursoff();
    std_putc(7);
    gotoxy(8, 14);
    cputs(msg);
    getch();
  }
  if (!std::strchr(profils, '.')) std::strcat(profils, ".PRO");
  textcolor(0);
  clrscr();
  return profils;
}
