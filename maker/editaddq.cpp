// "Add a Question" (15): the place chosen, then the new question made with the screens and
// fields of "Make New Survey" (drawstep, stepfield), shown whole with what it does to the data,
// and added on Y: NAME.PRO, NAME.DTA and NAME.RSP together, every response blank for it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EDITCMD.h"
#include "MAKENEW.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

const char HEAD[] = "Add a Question";
const char NOTHING[] = "Nothing has been changed. Press a key";

profile before;  // the survey as it is on disk; mkpro holds it with the new question in its place

// The new question's steps: what its field starts with, what Enter keeps, where Up goes.
void value(step s, char* buf) {
  const question& qu = mkpro.qu[s.qn];
  buf[0] = '\0';
  switch (s.k) {
    case S_TYPE:
      if (qu.type) std::snprintf(buf, 3, "%c", qu.type);
      break;
    case S_TEXT: std::strcpy(buf, qu.text); break;
    case S_SUMMARY: std::strcpy(buf, qu.summary[0] ? qu.summary : qu.text); break;
    case S_NOTE: std::strcpy(buf, qu.note); break;
    case S_COUNT:
      if (mkpro.sv.choicenum[s.qn] > 0) std::snprintf(buf, 8, "%d", mkpro.sv.choicenum[s.qn]);
      break;
    case S_CHOICE: std::strcpy(buf, qu.choice[s.ch]); break;
    default: break;
  }
}

void refuse(const char* msg) {
  char t[96];
  std::snprintf(t, sizeof t, "%s. Press a key", msg);
  msgkey(2, MSGROW, t);
}

step enter(step s, const char* buf, bool* done) {
  question& qu = mkpro.qu[s.qn];
  switch (s.k) {
    case S_TYPE:
      if (!buf[0]) {
        refuse("Type A, B, C or D");
        return s;
      }
      qu.type = buf[0];
      return {S_TEXT, s.qn, 0};
    case S_TEXT:
      if (!buf[0]) {
        refuse("A question needs its text");
        return s;
      }
      std::strcpy(qu.text, buf);
      return {S_SUMMARY, s.qn, 0};
    case S_SUMMARY:
      std::strcpy(qu.summary, buf[0] ? buf : qu.text);
      return {S_NOTE, s.qn, 0};
    case S_NOTE:
      std::strcpy(qu.note, buf);
      return {S_COUNT, s.qn, 0};
    case S_COUNT: {
      if (!buf[0]) {
        refuse("A question has 1 to 40 choices");
        return s;
      }
      short n = (short)std::atoi(buf);
      for (short c = n + 1; c <= MAXCHOICE; ++c) qu.choice[c][0] = '\0';
      mkpro.sv.choicenum[s.qn] = n;
      return {S_CHOICE, s.qn, 1};
    }
    case S_CHOICE:
      if (!buf[0]) {
        refuse("A choice needs its title");
        return s;
      }
      std::strcpy(qu.choice[s.ch], buf);
      if (s.ch < mkpro.sv.choicenum[s.qn]) return {S_CHOICE, s.qn, (short)(s.ch + 1)};
      *done = true;
      return s;
    default: return s;
  }
}

step prev(step s) {
  switch (s.k) {
    case S_TEXT: return {S_TYPE, s.qn, 0};
    case S_SUMMARY: return {S_TEXT, s.qn, 0};
    case S_NOTE: return {S_SUMMARY, s.qn, 0};
    case S_COUNT: return {S_NOTE, s.qn, 0};
    case S_CHOICE: return s.ch > 1 ? step{S_CHOICE, s.qn, (short)(s.ch - 1)} : step{S_COUNT, s.qn, 0};
    default: return s;
  }
}

// mkpro: the survey with an empty question at `at`, the later ones a place further on.
void makeroom(short at) {
  mkpro = before;
  for (short i = (short)mkpro.sv.q; i >= at; --i) {
    mkpro.qu[i + 1] = mkpro.qu[i];
    mkpro.sv.choicenum[i + 1] = mkpro.sv.choicenum[i];
  }
  std::memset(&mkpro.qu[at], 0, sizeof(question));
  mkpro.sv.choicenum[at] = 0;
  mkpro.sv.q = (unsigned short)(mkpro.sv.q + 1);
}

// The new question, made step by step: true when it is complete, false to choose the place
// again. Esc asks whether to stop.
bool makeq(const editsv* es, step* s) {
  char buf[FIELDMAX + 1];
  bool goon = false;
  for (;;) {
    drawstep(es->name, *s);
    field fd = stepfield(*s);
    if (!goon) value(*s, buf);
    fd.goon = goon;
    goon = false;
    textcolor(YELLOW);
    textbackground(MAGENTA);
    short k = inpdef(&fd, buf);
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    if (k == FLD_UP) {
      if (s->k == S_TYPE) return false;
      *s = prev(*s);
    } else if (k == FLD_PGUP) {
      if (s->k == S_TYPE) return false;
      *s = {S_TYPE, s->qn, 0};
    } else if (k == FLD_ENTER) {
      bool done = false;
      *s = enter(*s, buf, &done);
      if (done) return true;
    } else if (k == FLD_ESC) {
      if (editask(" STOP ADDING THIS QUESTION? (Y/N) ")) mkend(NOTHING);
      goon = true;
    }
  }
}

// The question shown whole with what adding it does; true on Y.
bool confirmq(const editsv* es, short at, const editinfo* info) {
  const question& qu = mkpro.qu[at];
  char t[120];
  std::snprintf(t, sizeof t, "  question %d of the survey %s", at, es->name);
  editscreen(HEAD, es, t, "Y add it   N back to the question");
  showquestion(at);
  gotoxy(2, 6);
  cprintf("Summary: %.69s", qu.summary);
  gotoxy(2, 7);
  cprintf("Note:    %.69s", qu.note);
  showchoices(at, 9);
  int row = 20;
  if (at <= before.sv.q) {
    gotoxy(2, row++);
    if (at == before.sv.q) cprintf("Question %d becomes question %d.", at, at + 1);
    else cprintf("Questions %d to %d become questions %d to %d.", at, before.sv.q, at + 1, before.sv.q + 1);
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
  before = mkpro;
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
    at = pickplace(HEAD, es, "The new question goes before the question chosen, or after the last:", at);
    if (at == 0) mkend(NOTHING);
    if (before.sv.demog > 1 && at == 1) {
      editsay("Question 1 holds the demographic groups: a new question comes after it");
      continue;
    }
    makeroom(at);
    step s = {S_TYPE, at, 0};
    while (makeq(es, &s)) {
      profedit ed{};
      ed.kind = ADDQ;
      ed.qn = at;
      ed.nchoice = mkpro.sv.choicenum[at];
      ed.nq = mkpro.qu[at];
      editinfo info;
      if (editready(es, &ed, &info) && confirmq(es, at, &info)) {
        std::snprintf(t, sizeof t, "Question %d has been added to %s. Press a key", at, es->name);
        editput(es, t);
      }
      s = {S_CHOICE, at, mkpro.sv.choicenum[at]};  // back to the question's last field
    }
  }
}
