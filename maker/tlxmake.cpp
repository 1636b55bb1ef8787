// TLXMAKE from start to end: the task from tallix.def, the data directory, its left-over work
// files, the command.
#include <cstdio>
#include <cstring>

#include "MYENDLIB.h"
#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"

int tlxmake_main() {
  static profile pro;  // the survey of the command (a profile is too large for the stack)
  task tk;
  char dfds[DIRLEN];

  taskstart(&tk, dfds);
  bool edit = tk.code >= 11 && tk.code <= 18;
  if (!edit && tk.code != 1 && tk.code != 2 && tk.code != 32) {
    char msg[80];
    snprintf(msg, sizeof msg, "TLXMAKE has no command with the code %d.", tk.code);
    gotoxy(10, 10);
    cputs(msg);
    gotoxy(10, 12);
    cputs("Please start it from the WINDOWS menu. Press a key");
    getch();
    progend();
  }
  // a data directory that is not there (a folder removed, a drive not ready) is asked for again
  while (!isfolder(dfds)) {
    clrscr();
    topbar();
    static const char cannot[] = "The folder of the surveys cannot be read: ";
    gotoxy(10, 10);
    cputs(cannot);
    // the folder beside the words when it fits there, else below them
    if (9 + (int)(sizeof cannot - 1 + std::strlen(dfds)) > 79) gotoxy(10, 11);
    hilite(dfds);
    msgkey(10, 12, "Please choose another folder. Press a key");
    if (!getfolder(&tk, dfds)) progend();
  }
  sweepwork(dfds);
  if (edit) editcmd(&tk, dfds, &pro);
  if (tk.code == 1) makenew(&tk, dfds, &pro);
  if (tk.code == 2) duplicate(&tk, dfds, &pro);
  if (tk.code == 32) printform(&tk, dfds, &pro);
  progend();
}
