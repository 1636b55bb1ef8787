// The survey shown whole before it is written, and the question whether to write it.
#include <cstdio>

#include "MAKENEW.h"
#include "MYMSGLIB.h"
#include "conio.h"

// Lists the finished profile's title, counts, groups and pair, then settles the outcome with two
// questions in turn. It changes nothing in the profile and writes no file: the caller acts on the
// 1, 0 or -1.
int confirm(const profile* pr, const char* name, const char* path) {
  char t[128];
  mkscreen(" Make New Survey ", "", "Y write the survey   N do not write it");
  gotoxy(2, 4);
  std::snprintf(t, sizeof t, "The survey %s is complete:", name);
  cputs(t);
  gotoxy(4, 6);
  // Seven characters of label and 70 of title from column 4 end at column 80.
  std::snprintf(t, sizeof t, "Title: %.70s", pr->title);
  cputs(t);
  gotoxy(4, 7);
  std::snprintf(t, sizeof t, "Questions: %d (type A %d, B %d, C %d, D %d)", pr->sv.q,
                typecount(pr, 'A'), typecount(pr, 'B'), typecount(pr, 'C'), typecount(pr, 'D'));
  cputs(t);
  gotoxy(4, 8);
  if (pr->sv.demog > 1)
    std::snprintf(t, sizeof t, "Demographic groups: %d (question 1)", pr->sv.demog);
  else std::snprintf(t, sizeof t, "Demographic groups: none");
  cputs(t);
  gotoxy(4, 9);
  if (pr->pairq[0] > 0)
    std::snprintf(t, sizeof t, "Compared for matches: questions %d and %d", pr->pairq[0],
                  pr->pairq[1]);
  else std::snprintf(t, sizeof t, "Compared for matches: none");
  cputs(t);
  gotoxy(2, 11);
  cputs("It will be written to ");
  hilite(path);
  if (yesno(20, 14, " WRITE THE SURVEY? (Y/N) ")) return 1;
  // Reached only after N above: Y leaves with -1, a second N returns 0, back to the questions.
  if (yesno(20, 16, " LEAVE WITHOUT WRITING IT? (Y/N) ")) return -1;
  return 0;
}
