// The combiner from start to end: the hand-off file, the dialogues, the confirmation, the
// combination and the result screen. Every way out ends with exit status 0.
#include <cstring>

#include "FRAMELIB.h"
#include "MYCSRLIB.h"
#include "TLXADD.h"
#include "conio.h"
#include "replace.h"
#include "samefile.h"

// Leads the user from the hand-off file through the names to a confirmed combination and its
// result screen. Each name is joined to the directory prefix in a local path as soon as its
// dialogue returns, since the dialogues reuse static buffers. Nothing is combined before the user
// answers Y.
static void hilite(const char* t) {
  textcolor(14);
  textbackground(1);
  cputs(t);
  textcolor(0);
  textbackground(7);
}

static void at(int x, int y, const char* t) {
  gotoxy(x, y);
  cputs(t);
}

int tlxadd_main() {
  char dirs[ADDDIRS], dfds[ADDDIRLEN];
  char profils[ADDPATHLEN], dtafil1s[ADDPATHLEN], dtafil2s[ADDPATHLEN], combofil[ADDPATHLEN];

  textcolor(0);
  textbackground(7);
  clrscr();
  readdef(dirs);
  // "current" stands for the current drive and directory: the empty prefix
  dfds[0] = '\0';
  if (std::strcmp(dirs, "current") != 0) std::strcpy(dfds, getdrv());
  // A COMBINED pair that an interrupted or failed run left half put in place is finished now,
  // whatever this run goes on to do, and the work files no program holds are removed.
  dos::sweep(dfds);

  for (;;) {
    std::strcpy(profils, dfds);
    std::strcat(profils, getpronme());
    std::strcpy(dtafil1s, dfds);
    std::strcat(dtafil1s, getinfil(0));
    for (;;) {
      std::strcpy(dtafil2s, dfds);
      std::strcat(dtafil2s, getinfil(1));
      if (!dos::same_file(dtafil1s, dtafil2s)) break;
      std_putc(7);
      gotoxy(8, 15);
      cursoff();
      cputs("Both data files can not have the same name. Press a key");
      getch();
      curson();
    }
    std::strcpy(combofil, dfds);
    std::strcat(combofil, "COMBINED.DTA");

    clrscr();
    topbar();
    cursoff();
    textcolor(1);
    frame2(5, 21, 3, 78);
    textcolor(0);
    textbackground(7);
    at(7, 7, "Let's check this:");
    at(7, 9, "Both Data Files have been created with the profile file:");
    gotoxy(7, 10);
    hilite(profils);
    at(7, 11, "or a duplicate.");
    at(7, 13, "The data in Data File:");
    hilite(dtafil2s);
    at(7, 14, "will be combined with");
    at(7, 15, "the data in Data File:");
    hilite(dtafil1s);
    at(7, 16, "and the result will be a new date file named:");
    gotoxy(7, 17);
    hilite(combofil);
    textcolor(15);
    textbackground(1);
    at(25, 19, " IS THIS CORRECT? (Y/N) ");
    textcolor(0);
    textbackground(7);

    int k;
    while ((k = getch()) != 'Y' && k != 'y' && k != 'N' && k != 'n') std_putc(7);
    if (k == 'Y' || k == 'y') break;
  }

  clrscr();
  at(20, 5, "Please wait - creating files");
  combine(dfds, profils, dtafil1s, dtafil2s);

  clrscr();
  at(5, 5, "The combined data has been placed in the File <COMBINED.DTA>");
  at(5, 6, "and a new duplicate profile file named <COMBINED.PRO> has been created");
  at(5, 7, "PRESS ANY KEY");
  getch();
  clrscr();
  endit();
}
