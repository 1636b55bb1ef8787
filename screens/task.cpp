// The task in tallix.def as a survey program takes it at its start: the name field (its data
// directory), the command code and the port; the file written again when the user has chosen
// another folder; the work files left in the folders the program writes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HANDOFF.h"
#include "MYENDLIB.h"
#include "SCREENS.h"
#include "conio.h"
#include "dosfile.h"
#include "dosname.h"
#include "replace.h"

void startfromwin() {
  clrscr();
  gotoxy(10, 10);
  cputs("Please start the program from WINDOWS");
  gotoxy(10, 12);
  cputs("See Readme.TXT for starting instructions");
  gotoxy(10, 14);
  cputs("Press a key");
  getch();
}

// tallix.def is there and cannot be read: said so (not taken for a file without a command), and
// the end.
[[noreturn]] static void unreadable() {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  gotoxy(10, 10);
  cputs("tallix.def, which names the command, could not be read");
  gotoxy(10, 12);
  cputs("Please choose the command again in the menu of TALLIX for WINDOWS");
  gotoxy(10, 14);
  cputs("Press a key");
  getch();
  progend();
}

void readtask(task* tk) {
  defread got = deftask(tk->name, &tk->code, &tk->port);
  if (got == defread::failed) unreadable();
  if (got == defread::none) {
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    startfromwin();
    progend();
  }
}

void taskstart(task* tk, char (&dfds)[DIRLEN]) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  readtask(tk);
  taskdir(tk, dfds);
}

bool savetask(const task* tk) { return putdef(tk->name, tk->code, tk->port); }

void taskdir(const task* tk, char (&dfds)[DIRLEN]) {
  dfds[0] = '\0';
  const char* s = tk->name;
  while (*s == ' ') ++s;
  if (std::strcmp(s, "current") == 0) return;
  int n = 0;
  for (; s[n] && n < DIRLEN - 2; ++n) dfds[n] = dos::upper(s[n]);
  dfds[n] = '\0';
  // a drive letter alone gets its colon; a longer path ends in a backslash
  if (n == 1) std::strcat(dfds, ":");
  if (n > 2 && dfds[n - 1] != '\\') std::strcat(dfds, "\\");
}

void sweepwork(const char* dfds) {
  dos::sweep(dfds);
  if (dfds[0]) dos::sweep("");
}
