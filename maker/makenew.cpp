// "Make New Survey": the name, the title, the demographic groups, then question after question,
// the pair, the confirmation and the profile written. The user walks from field to field with
// Enter, back with Up (one field) and PgUp (the start of the question); Esc asks whether to stop,
// and offers to keep the questions made so far.
#include <cstdio>
#include <cstring>

#include "MAKENEW.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

enum { GO_ON, KEEP, LEAVE };

void clearrows() {
  for (int r = MSGROW; r <= HELPROW; ++r) {
    gotoxy(1, r);
    clreol();
  }
}

// Esc part-way: stop? and, when questions are made, keep them?
int leave(const profile* pr) {
  clearrows();
  if (!yesno(2, MSGROW, " STOP MAKING THIS SURVEY? (Y/N) ")) return GO_ON;
  short k = madecount(pr);
  if (k < 1) return LEAVE;
  char t[64];
  if (k == 1) std::snprintf(t, sizeof t, " KEEP THE QUESTION MADE SO FAR? (Y/N) ");
  else std::snprintf(t, sizeof t, " KEEP THE %d QUESTIONS MADE SO FAR? (Y/N) ", k);
  clearrows();
  return yesno(2, MSGROW, t) ? KEEP : LEAVE;
}

// Questions from..q move one place up (by = 1) or down (by = -1); the pair follows them.
void shiftq(profile* pr, short from, int by) {
  short q = pr->sv.q;
  if (by > 0) {
    for (short i = q; i >= from; --i) {
      pr->qu[i + 1] = pr->qu[i];
      pr->sv.choicenum[i + 1] = pr->sv.choicenum[i];
    }
  } else {
    for (short i = from; i <= q; ++i) {
      pr->qu[i - 1] = pr->qu[i];
      pr->sv.choicenum[i - 1] = pr->sv.choicenum[i];
    }
  }
  pr->sv.q = (unsigned short)(q + by);
  for (short& p : pr->pairq)
    if (p >= from) p = (short)(p + by);
  if (pr->pairq[0] < 1 || pr->pairq[1] < 1) pr->pairq[0] = pr->pairq[1] = 0;
}

// PgUp: the first field of the question, or of the one before when already there.
step startq(const profile* pr, step s) {
  if (s.k == S_TITLE || s.k == S_GROUPS) return {S_TITLE, 0, 0};
  step f = firststep(pr, s.qn);
  if (f.k != s.k) return f;
  return s.qn > 1 ? firststep(pr, (short)(s.qn - 1)) : step{S_GROUPS, 0, 0};
}

// The groups typed: question 1 made the demographic question, or no longer one. False when the
// change is not made.
bool setgroups(profile* pr, short g) {
  short old = pr->sv.demog > 1 ? pr->sv.demog : 0;
  if (g == old) {
    if (g > 0 && pr->sv.q == 0) {
      pr->sv.q = 1;
      blankq(pr, 1);
      pr->qu[1].type = 'A';
      setcount(pr, 1, g);
    }
    return true;
  }
  if (old == 0) {
    if (pr->sv.q >= MAXQ) {
      refuse("A survey holds at most 100 questions: no room for the demographic question");
      return false;
    }
    shiftq(pr, 1, 1);
    if (pr->sv.q == 0) pr->sv.q = 1;
    blankq(pr, 1);
    pr->qu[1].type = 'A';
    pr->sv.demog = (unsigned short)g;
    setcount(pr, 1, g);
    if (pr->pairq[0] == 1 || pr->pairq[1] == 1) pr->pairq[0] = pr->pairq[1] = 0;
    return true;
  }
  if (g == 0) {
    clearrows();
    if (!yesno(2, MSGROW, " DROP THE DEMOGRAPHIC QUESTION 1? (Y/N) ")) return false;
    if (pr->pairq[0] == 1 || pr->pairq[1] == 1) pr->pairq[0] = pr->pairq[1] = 0;
    shiftq(pr, 2, -1);
    pr->sv.demog = 1;
    return true;
  }
  pr->sv.demog = (unsigned short)g;
  setcount(pr, 1, g);
  return true;
}

// Enter in a step's field: the text checked and kept, and the next step; or the user is told
// what is wanted and stays. `done` is set when the questions are finished.
step enter(profile* pr, step s, char* buf, bool* done) {
  switch (s.k) {
    case S_TITLE:
      if (!buf[0]) {
        refuse("A survey needs a title");
        return s;
      }
      std::strcpy(pr->title, buf);
      return {S_GROUPS, 0, 0};
    case S_GROUPS:
      if (!setgroups(pr, buf[0] ? (short)(buf[0] - '0') : 0)) return s;
      return firststep(pr, 1);
    case S_TYPE:
      // no type for a question not begun: the questions end
      if (!buf[0] && s.qn > pr->sv.q) {
        if (s.qn == 1) {
          refuse("A survey needs at least one question");
          return s;
        }
        *done = true;
        return s;
      }
      break;
    default: break;
  }
  step n = stepenter(pr, s, buf);
  if (n.qn > MAXQ) {
    refuse("A survey holds at most 100 questions: that was the last");
    *done = true;
    return s;
  }
  return n;
}

}  // namespace

void makenew(task* tk, char (&dfds)[DIRLEN], profile* pr) {
  char name[BASELEN] = "", path[MKPATH];
  if (!newname(tk, dfds, "Make New Survey: the name of the new survey (the names taken are listed)",
               "", name))
    return;
  survpath(path, dfds, name, ".PRO");
  std::memset(pr, 0, sizeof *pr);
  pr->sv.demog = 1;

  step s = {S_TITLE, 0, 0};
  char buf[FIELDMAX + 1];
  bool goon = false;  // back in a field after Esc: what was typed stays, and goes on
  for (;;) {
    // the questions, field by field
    bool done = false;
    while (!done) {
      short k = stepinput(pr, name, s, buf, goon);
      goon = false;
      if (k == FLD_UP || k == FLD_PGUP) stepkeep(pr, s, buf);
      if (k == FLD_UP) s = stepback(pr, s);
      else if (k == FLD_PGUP) s = startq(pr, s);
      else if (k == FLD_ENTER) {
        step was = s;
        s = enter(pr, s, buf, &done);
        // an empty field refused stays empty, as it was, not its value before
        goon = !done && !buf[0] && s.k == was.k && s.qn == was.qn && s.ch == was.ch;
      } else if (k == FLD_ESC) {
        int a = leave(pr);
        if (a == LEAVE) return;
        goon = a == GO_ON;
        if (a == KEEP) {
          // the questions made so far, and nothing of the one begun after them
          pr->sv.q = (unsigned short)madecount(pr);
          if (pr->pairq[0] > pr->sv.q || pr->pairq[1] > pr->sv.q) pr->pairq[0] = pr->pairq[1] = 0;
          done = true;
        }
      }
    }
    // drop a question begun but not finished when the user ended the questions
    while (pr->sv.q > 0 && !complete(pr, pr->sv.q)) --pr->sv.q;
    s = firststep(pr, (short)(pr->sv.q + 1));
    if (pr->sv.q >= MAXQ) s = {S_CHOICE, (short)MAXQ, pr->sv.choicenum[MAXQ]};

    // the pair and the confirmation; back from them to the questions
    bool back = false;
    for (;;) {
      int p = pairstep(pr, name, back);
      if (p < 0) {
        int a = leave(pr);
        if (a == GO_ON) continue;
        if (a == LEAVE) return;
        pr->pairq[0] = pr->pairq[1] = 0;  // every question is made: no pair is kept
      }
      if (p == 0) break;
      int c = confirm(pr, name, path);
      if (c > 0) {
        if (putpro(path, pr)) {
          char t[120];
          std::snprintf(t, sizeof t, "The survey %s has been written to %s. Press a key", name,
                        path);
          survunlock();
          mkend(t);
        }
        mkend("The survey has not been written. Press a key");
      }
      if (c < 0) mkend("The survey has not been written. Press a key");
      back = true;
    }
  }
}
