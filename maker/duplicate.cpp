// "Duplicate Survey with New Name": a profile copied whole under a new name, with no data; the
// copy's title may be changed on the way.
#include <cstdio>
#include <cstring>

#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"

// Reads the chosen survey into pr, takes a name for the copy, lets the title be edited and writes
// the same profile to the new path. Only the title can differ, and only the .PRO is written, so
// the source's responses stay behind. Esc while choosing either name returns to the caller; from
// the title on, mkend ends the program.
void duplicate(task* tk, char (&dfds)[DIRLEN], profile* pr) {
  char src[BASELEN] = "", name[BASELEN] = "", srcpath[MKPATH], path[MKPATH], t[160];
  for (;;) {
    if (!survlist(tk, dfds, "PRO", "Duplicate Survey with New Name: choose the survey to copy",
                  false, src))
      return;
    survpath(srcpath, dfds, src, ".PRO");
    if (dos::readable(srcpath)) break;
    msgkey(3, MSGROW, "There is no survey of that name in this folder. Press a key");
  }
  // Read before the new name is asked: a defect ends the program in prodefect, with no name locked
  // yet.
  readprofile(srcpath, pr, prodefect);
  std::snprintf(t, sizeof t, "Duplicate %s: the name of the copy (the names taken are listed)",
                src);
  if (!newname(tk, dfds, t, src, name)) return;
  survpath(path, dfds, name, ".PRO");

  // the title of the copy: the head line holds "q,demog," before it
  char head[16];
  // With 12 questions and no groups the head is "12,1,", 5 characters, so the title may have
  // PROLINE - 5.
  int pre = std::snprintf(head, sizeof head, "%u,%u,", pr->sv.q, pr->sv.demog);
  short max = (short)(PROLINE - pre);
  char title[FIELDMAX + 1];
  std::strcpy(title, pr->title);
  char full[48];
  std::snprintf(full, sizeof full, "A title has at most %d characters", max);
  std::snprintf(t, sizeof t, "  %s from %s", name, src);
  mkscreen(" Duplicate Survey with New Name ", t, "ENTER write the copy   ESC leave without it");
  gotoxy(2, 4);
  std::snprintf(t, sizeof t,
                "The copy %s has the questions, choices and groups of %s, and no data.", name, src);
  cputs(t);
  gotoxy(2, 6);
  cputs("Title of the copy (ENTER keeps it):");
  field fd{2, 7, 78, max, false, nullptr, full, 2, MSGROW};
  for (;;) {
    short k = inptyped(&fd, title);
    if (k == FLD_ESC) mkend("Nothing has been written. Press a key");
    if (k != FLD_ENTER) continue;
    if (title[0]) break;
    msgkey(2, MSGROW, "A survey needs a title. Press a key");
  }
  std::strcpy(pr->title, title);
  if (!putpro(path, pr)) mkend("The copy has not been written. Press a key");
  // The lock goes once the file is in place, before mkend waits for a key.
  survunlock();
  std::snprintf(t, sizeof t, "The copy %s has been written to %s. It has no data yet. Press a key",
                name, path);
  mkend(t);
}
