// The name of a new survey: chosen in the survey list, then checked against what the folder
// holds and against other windows.
#include <cstdio>
#include <cstring>

#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"

bool newname(task* tk, char (&dfds)[DIRLEN], const char* head, const char* notname,
             char (&name)[BASELEN]) {
  char pro[MKPATH], dta[MKPATH], rsp[MKPATH], msg[96];
  for (;;) {
    if (!survlist(tk, dfds, "PRO", head, true, name)) return false;
    survpath(pro, dfds, name, ".PRO");
    survpath(dta, dfds, name, ".DTA");
    survpath(rsp, dfds, name, ".RSP");
    if (notname[0] && std::strcmp(name, notname) == 0) {
      msgkey(3, MSGROW, "That is the survey being copied: please give a new name. Press a key");
      continue;
    }
    // a data or responses file left by an earlier survey of that name is never put at risk
    const char* orphan = dos::exists(dta) ? ".DTA" : dos::exists(rsp) ? ".RSP" : nullptr;
    if (orphan) {
      std::snprintf(msg, sizeof msg,
                    "%s%s is already there: please choose another name. Press a key", name, orphan);
      msgkey(3, MSGROW, msg);
      continue;
    }
    if (!survlock(pro)) {
      if (survheld())
        std::snprintf(msg, sizeof msg, "%s is in use in another window. Press a key", name);
      else std::snprintf(msg, sizeof msg, "%s.PRO could not be read. Press a key", name);
      msgkey(3, MSGROW, msg);
      continue;
    }
    if (dos::exists(pro)) {
      std::snprintf(msg, sizeof msg, " %s.PRO IS ALREADY THERE. WRITE OVER IT? (Y/N) ", name);
      short y = yesno(3, MSGROW, msg);
      gotoxy(3, MSGROW);
      clreol();
      if (!y) {
        survunlock();
        continue;
      }
    }
    return true;
  }
}
