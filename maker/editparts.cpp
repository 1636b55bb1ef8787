// Pieces the Edit commands share: the frame of their screens, the question shown, a text edited
// in its field, messages and questions on the rows below the screen, and the two ways a command
// ends, NAME.PRO saved alone or the edit put in place with its data files.
#include <cstdio>
#include <cstring>

#include "EDITCMD.h"
#include "JOURNAL.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

constexpr int SAYROW = 22;  // messages take rows 22 to 24

void clearsay() {
  for (int r = SAYROW; r <= MSGROW; ++r) {
    gotoxy(1, r);
    clreol();
  }
}

// `text` on rows 22 and 23, broken at a blank before column 79.
void wrap(const char* text) {
  int n = (int)std::strlen(text), row = SAYROW;
  const char* p = text;
  while (n > 0 && row < MSGROW) {
    int take = n;
    if (take > 77) {
      take = 77;
      while (take > 20 && p[take] != ' ') --take;
    }
    gotoxy(2, row++);
    cprintf("%.*s", take, p);
    p += take;
    n -= take;
    while (*p == ' ') ++p, --n;
  }
}

}  // namespace

void editscreen(const char* head, const editsv* es, const char* after, const char* keys) {
  char h[40], a[80];
  std::snprintf(h, sizeof h, " %s ", head);
  if (!after) {
    std::snprintf(a, sizeof a, "  the survey %s", es->name);
    after = a;
  }
  mkscreen(h, after, keys);
}

void showquestion(const profile* pr, short qn) {
  const question& qu = pr->qu[qn];
  char t[100];
  gotoxy(2, 4);
  clreol();
  if (pr->sv.demog > 1 && qn == 1)
    std::snprintf(t, sizeof t,
                  "Question 1, the demographic question (type A, its choices the groups):");
  else std::snprintf(t, sizeof t, "Question %d, type %c:", qn, qu.type);
  cputs(t);
  gotoxy(2, 5);
  clreol();
  cprintf("%.78s", qu.text);
}

void showchoices(const profile* pr, short qn, int row) {
  const question& qu = pr->qu[qn];
  for (short c = 1; c <= pr->sv.choicenum[qn]; ++c) {
    gotoxy(2 + (c - 1) / 10 * 19, row + (c - 1) % 10);
    cprintf("%2d. %.14s", c, qu.choice[c]);
  }
}

short edittext(const field* fd, const char* label, char (&buf)[FIELDMAX + 1]) {
  gotoxy(2, fd->y - 1);
  clreol();
  cputs(label);
  return inptyped(fd, buf);
}

void pairnote(const profile* pr, int row) {
  gotoxy(2, row);
  clreol();
  cprintf("Questions %d and %d, compared for matches, no longer share their choices.", pr->pairq[0],
          pr->pairq[1]);
}

void editsay(const char* text) {
  int cx = wherex(), cy = wherey();
  clearsay();
  std_putc(7);
  wrap(text);
  gotoxy(2, MSGROW);
  cputs("Press a key");
  onekey();
  clearsay();
  gotoxy(cx, cy);
}

bool editask(const char* text) {
  clearsay();
  bool y = yesno(2, MSGROW, text) != 0;
  clearsay();
  return y;
}

void editsave(const editsv* es, const char* done) {
  if (!putpro(es->path, es->pr)) mkend("Nothing has been changed. Press a key");
  survunlock();
  mkend(done);
}

bool editready(const editsv* es, const profedit* ed, editinfo* info) {
  char why[WHYLEN];
  if (editprepare(es->path, ed, info, why, prodefect, es->rspagrees, &es->known)) return true;
  editsay(why);
  return false;
}

void editput(const editsv* es, const char* done) {
  char why[WHYLEN], t[200];
  if (editcommit(why)) {
    survunlock();
    mkend(done);
  }
  // its journal still there: the files are part-way and the next start finishes the edit
  char edt[MKPATH];
  std::snprintf(edt, sizeof edt, "%.*s.EDT", (int)std::strlen(es->path) - 4, es->path);
  clearsay();
  std_putc(7);
  if (dos::readable(edt))
    std::snprintf(t, sizeof t, "The edit of %s stopped part-way: %s", es->name, why);
  else std::snprintf(t, sizeof t, "%s has not been changed: %s", es->name, why);
  wrap(t);
  mkend("Press a key");
}
