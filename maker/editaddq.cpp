// "Add a Question" (15): the place chosen, then the new question made with the screens, fields
// and steps of "Make New Survey" (stepinput, stepenter, stepback), shown
// whole with what it does to the data, and added on Y: NAME.PRO, NAME.DTA and NAME.RSP together,
// every response blank for it.
#include <cstdio>
#include <cstring>

#include "EDITCMD.h"
#include "MAKENEW.h"
#include "conio.h"

namespace {

const char HEAD[] = "Add a Question";
const char NOTHING[] = "Nothing has been changed. Press a key";

// `pr` made the survey as it is on disk (`before`) with an empty question at `at`, the later
// ones a place further on.
void makeroom(profile* pr, const profile* before, short at) {
  *pr = *before;
  for (short i = (short)pr->sv.q; i >= at; --i) {
    pr->qu[i + 1] = pr->qu[i];
    pr->sv.choicenum[i + 1] = pr->sv.choicenum[i];
  }
  blankq(pr, at);
  pr->sv.q = (unsigned short)(pr->sv.q + 1);
}

// The new question, made step by step: true when it is complete, false to choose the place
// again. Esc asks whether to stop.
bool makeq(const editsv* es, step* s) {
  char buf[FIELDMAX + 1];
  bool goon = false;
  for (;;) {
    short k = stepinput(es->pr, es->name, *s, buf, goon);
    goon = false;
    if (k == FLD_UP || k == FLD_PGUP) stepkeep(es->pr, *s, buf);
    if (k == FLD_UP) {
      if (s->k == S_TYPE) return false;
      *s = stepback(es->pr, *s);
    } else if (k == FLD_PGUP) {
      if (s->k == S_TYPE) return false;
      *s = {S_TYPE, s->qn, 0};
    } else if (k == FLD_ENTER) {
      step n = stepenter(es->pr, *s, buf);
      if (n.qn != s->qn) return true;  // its last choice kept: the question is made
      // an empty field refused stays empty, as it was, not its value before
      goon = !buf[0] && n.k == s->k && n.ch == s->ch;
      *s = n;
    } else if (k == FLD_ESC) {
      if (editask(" STOP ADDING THIS QUESTION? (Y/N) ")) mkend(NOTHING);
      goon = true;
    }
  }
}

// The question shown whole with what adding it does; true on Y.
bool confirmq(const editsv* es, const profile* before, short at, const editinfo* info) {
  const question& qu = es->pr->qu[at];
  char t[120];
  std::snprintf(t, sizeof t, "  question %d of the survey %s", at, es->name);
  editscreen(HEAD, es, t, "Y add it   N back to the question");
  showquestion(es->pr, at);
  gotoxy(2, 6);
  cprintf("Summary: %.69s", qu.summary);
  gotoxy(2, 7);
  cprintf("Note:    %.69s", qu.note);
  showchoices(es->pr, at, 9);
  int row = 20;
  if (at <= before->sv.q) {
    gotoxy(2, row++);
    if (at == before->sv.q) cprintf("Question %d becomes question %d.", at, at + 1);
    else
      cprintf("Questions %d to %d become questions %d to %d.", at, before->sv.q, at + 1,
              before->sv.q + 1);
  }
  gotoxy(2, row);
  if (info->hasdta)
    cprintf("The %ld responses of %s.DTA count as blank for the new question.", info->responses,
            es->name);
  else cprintf("%s has no data file yet: only its profile changes.", es->name);
  std::snprintf(t, sizeof t, " ADD QUESTION %d? (Y/N) ", at);
  return editask(t);
}

}  // namespace

void editaddq(const editsv* es) {
  static profile before;  // the survey as it is on disk; es->pr holds it with the new question
  before = *es->pr;
  short q = (short)before.sv.q;
  char t[120];
  if (q >= MAXQ) {
    editscreen(HEAD, es, nullptr, "");
    std::snprintf(t, sizeof t, "A survey has at most 100 questions, and %s has 100", es->name);
    editsay(t);
    mkend(NOTHING);
  }
  survey more = before.sv;
  more.q = (unsigned short)(q + 1);
  if ((int)std::strlen(before.title) > titlemax(&more)) {
    editscreen(HEAD, es, nullptr, "");
    editsay("The title is too long for a 100th question: shorten it first (Title of Survey)");
    mkend(NOTHING);
  }
  short at = (short)(q + 1);
  for (;;) {
    at = pickplace(HEAD, es,
                   "The new question goes before the question chosen, or after the last:", at);
    if (at == 0) mkend(NOTHING);
    if (before.sv.demog > 1 && at == 1) {
      editsay("Question 1 holds the demographic groups: a new question comes after it");
      continue;
    }
    makeroom(es->pr, &before, at);
    step s = {S_TYPE, at, 0};
    while (makeq(es, &s)) {
      profedit ed{};
      ed.kind = ADDQ;
      ed.qn = at;
      ed.nchoice = es->pr->sv.choicenum[at];
      ed.nq = es->pr->qu[at];
      editinfo info;
      if (editready(es, &ed, &info) && confirmq(es, &before, at, &info)) {
        std::snprintf(t, sizeof t, "Question %d has been added to %s. Press a key", at, es->name);
        editput(es, t);
      }
      s = {S_CHOICE, at, es->pr->sv.choicenum[at]};  // back to the question's last field
    }
  }
}
