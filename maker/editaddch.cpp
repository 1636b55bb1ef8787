// "One Choice Added" (17): a choice (a group, for the demographic question) added at the end of a
// question's choices, its title typed; every response already entered counts it as not chosen.
#include <cstdio>
#include <cstring>

#include "EDITCMD.h"
#include "conio.h"

void editaddch(const editsv* es) {
  const char* head = "One Choice Added";
  char t[160], after[80], buf[FIELDMAX + 1] = "";
  short qn = 1;
  for (;;) {
    qn = pickquestion(head, es, "The question that gets a choice more:", qn);
    if (qn == 0) mkend("Nothing has been changed. Press a key");
    bool grp = es->pr->sv.demog > 1 && qn == 1;
    short n = es->pr->sv.choicenum[qn];
    if (grp && es->pr->sv.demog >= MAXDEMOG) {
      editsay("A survey has at most 9 demographic groups");
      continue;
    }
    if (n >= MAXCHOICE) {
      editsay("A question has at most 40 choices");
      continue;
    }
    std::snprintf(after, sizeof after, "  question %d of the survey %s", qn, es->name);
    field fd{2, 8,     48, CHOLINE, false, nullptr, "A choice title has at most 48 characters",
             2, MSGROW};
    char label[80];
    std::snprintf(label, sizeof label,
                  "Title of the new %s %d (at most 48 characters):", grp ? "group" : "choice",
                  n + 1);
    buf[0] = '\0';
    for (;;) {
      editscreen(head, es, after,
                 "ENTER add it   UP back to the questions   ESC leave without a change");
      showquestion(es->pr, qn);
      showchoices(es->pr, qn, 10);
      short k = edittext(&fd, label, buf);
      if (k == FLD_ESC) mkend("Nothing has been changed. Press a key");
      if (k == FLD_UP || k == FLD_PGUP) break;
      if (!buf[0]) {
        editsay(grp ? "A group needs its title" : "A choice needs its title");
        continue;
      }
      profedit ed{};
      ed.kind = ADDCH;
      ed.qn = qn;
      std::strcpy(ed.nq.choice[1], buf);
      editinfo info;
      if (!editready(es, &ed, &info)) continue;
      int row = 21;
      gotoxy(2, row);
      clreol();
      if (!info.hasdta) cprintf("%s has no data file yet: only its profile changes.", es->name);
      else if (grp) cprintf("The new group has no responses yet: its counts start at 0.");
      else {
        // a ranked question says both: the new choice not chosen, and the others' points; a
        // question of the compared pair, that the pair no longer shares its choices
        bool c = es->pr->qu[qn].type == 'C', pq = qn == es->pr->pairq[0] || qn == es->pr->pairq[1];
        gotoxy(2, c || pq ? row - 1 : row);
        cprintf("Every response of %s.DTA counts the new choice as not chosen.", es->name);
        if (c) {
          gotoxy(2, row);
          cprintf("Ranked among %d choices, every choice ranked earns a rank point more.", n + 1);
        }
        if (pq) pairnote(es->pr, row);
      }
      std::snprintf(t, sizeof t, grp ? " ADD GROUP %d? (Y/N) " : " ADD CHOICE %d? (Y/N) ", n + 1);
      if (!editask(t)) continue;
      std::snprintf(t, sizeof t, "%s %d has been added to question %d of %s. Press a key",
                    grp ? "Group" : "Choice", n + 1, qn, es->name);
      editput(es, t);
    }
  }
}
