// The folder dialogue of the survey programs: another drive or directory for the survey files,
// kept in tallix.def for the next command when its name is short enough for every program.
#include <cstring>

#include "FRAMELIB.h"
#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "SCREENS.h"
#include "conio.h"

namespace {

const char* dirrule(const char*, int ch) {
  // tallix.def holds the name between double quotes, before a comma
  if (ch == '"' || ch == ',') return "A folder's name holds no double quote and no comma";
  return nullptr;
}

}  // namespace

bool getfolder(task* tk, char (&dfds)[DIRLEN]) {
  char typed[FIELDMAX + 1];
  clrscr();
  topbar();
  textcolor(BLUE);
  frame2(5, 15, 3, 79);
  textcolor(BLACK);
  gotoxy(10, 7);
  cputs("Please enter the Drive letter or complete Directory/Path for");
  gotoxy(10, 8);
  cputs("the folder that holds the survey files (.PRO and .DTA)");
  gotoxy(10, 10);
  cputs("Press ENTER to take the folder shown (empty: current Directory)");
  gotoxy(10, 11);
  cputs("or ESC to keep the folder as it was");
  std::strncpy(typed, dfds, 30);
  typed[30] = '\0';
  for (;;) {
    textcolor(YELLOW);
    textbackground(MAGENTA);
    gotoxy(9, 13);
    cputs("[                              ]");
    field fd{10, 13, 30, 30, true, dirrule, "A folder is given in at most 30 characters", 5, 17};
    short k;
    while ((k = inpdef(&fd, typed)) != FLD_ENTER && k != FLD_ESC) {
    }
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    if (k == FLD_ESC) return false;
    // the directory dialogue's forms: blanks in front dropped, a drive letter gets its colon,
    // a longer path ends in a backslash
    char nd[DIRLEN];
    const char* s = typed;
    while (*s == ' ') ++s;
    std::strcpy(nd, s);
    int n = (int)std::strlen(nd);
    if (n == 1) std::strcat(nd, ":");
    if (n > 2 && nd[n - 1] != '\\') std::strcat(nd, "\\");
    if (!isfolder(nd)) {
      msgkey(5, 17, "There is no such folder. Press a key to try again");
      continue;
    }
    std::strcpy(dfds, nd);
    break;
  }
  if (std::strlen(dfds) > KEEPLEN) {
    msgkey(5, 17, "For this run only: a folder over 23 characters is not kept. Press a key");
    return true;
  }
  task nt = *tk;
  std::strcpy(nt.name, dfds[0] ? dfds : "current");
  if (std::strcmp(nt.name, tk->name) == 0) return true;
  if (!savetask(&nt)) {
    msgkey(5, 17, "For this run only: tallix.def cannot be written. Press a key");
    return true;
  }
  *tk = nt;
  return true;
}
