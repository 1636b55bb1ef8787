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
int leave() {
  clearrows();
  if (!yesno(2, MSGROW, " STOP MAKING THIS SURVEY? (Y/N) ")) return GO_ON;
  short k = madecount();
  if (k < 1) return LEAVE;
  char t[64];
  if (k == 1) std::snprintf(t, sizeof t, " KEEP THE QUESTION MADE SO FAR? (Y/N) ");
  else std::snprintf(t, sizeof t, " KEEP THE %d QUESTIONS MADE SO FAR? (Y/N) ", k);
  clearrows();
  return yesno(2, MSGROW, t) ? KEEP : LEAVE;
}

// Questions from..q move one place up (by = 1) or down (by = -1); the pair follows them.
void shiftq(short from, int by) {
  short q = mkpro.sv.q;
  if (by > 0) {
    for (short i = q; i >= from; --i) {
      mkpro.qu[i + 1] = mkpro.qu[i];
      mkpro.sv.choicenum[i + 1] = mkpro.sv.choicenum[i];
    }
  } else {
    for (short i = from; i <= q; ++i) {
      mkpro.qu[i - 1] = mkpro.qu[i];
      mkpro.sv.choicenum[i - 1] = mkpro.sv.choicenum[i];
    }
  }
  mkpro.sv.q = (unsigned short)(q + by);
  for (short& p : mkpro.pairq)
    if (p >= from) p = (short)(p + by);
  if (mkpro.pairq[0] < 1 || mkpro.pairq[1] < 1) mkpro.pairq[0] = mkpro.pairq[1] = 0;
}

// PgUp: the first field of the question, or of the one before when already there.
step startq(step s) {
  if (s.k == S_TITLE || s.k == S_GROUPS) return {S_TITLE, 0, 0};
  step f = firststep(s.qn);
  if (f.k != s.k) return f;
  return s.qn > 1 ? firststep((short)(s.qn - 1)) : step{S_GROUPS, 0, 0};
}

// The groups typed: question 1 made the demographic question, or no longer one. False when the
// change is not made.
bool setgroups(short g) {
  short old = mkpro.sv.demog > 1 ? mkpro.sv.demog : 0;
  if (g == old) {
    if (g > 0 && mkpro.sv.q == 0) {
      mkpro.sv.q = 1;
      blankq(1);
      mkpro.qu[1].type = 'A';
      setcount(1, g);
    }
    return true;
  }
  if (old == 0) {
    if (mkpro.sv.q >= MAXQ) {
      refuse("A survey holds at most 100 questions: no room for the demographic question");
      return false;
    }
    shiftq(1, 1);
    if (mkpro.sv.q == 0) mkpro.sv.q = 1;
    blankq(1);
    mkpro.qu[1].type = 'A';
    mkpro.sv.demog = (unsigned short)g;
    setcount(1, g);
    if (mkpro.pairq[0] == 1 || mkpro.pairq[1] == 1) mkpro.pairq[0] = mkpro.pairq[1] = 0;
    return true;
  }
  if (g == 0) {
    clearrows();
    if (!yesno(2, MSGROW, " DROP THE DEMOGRAPHIC QUESTION 1? (Y/N) ")) return false;
    if (mkpro.pairq[0] == 1 || mkpro.pairq[1] == 1) mkpro.pairq[0] = mkpro.pairq[1] = 0;
    shiftq(2, -1);
    mkpro.sv.demog = 1;
    return true;
  }
  mkpro.sv.demog = (unsigned short)g;
  setcount(1, g);
  return true;
}

// Enter in a step's field: the text checked and kept, and the next step; or the user is told
// what is wanted and stays. `done` is set when the questions are finished.
step enter(step s, char* buf, bool* done) {
  switch (s.k) {
    case S_TITLE:
      if (!buf[0]) {
        refuse("A survey needs a title");
        return s;
      }
      std::strcpy(mkpro.title, buf);
      return {S_GROUPS, 0, 0};
    case S_GROUPS:
      if (!setgroups(buf[0] ? (short)(buf[0] - '0') : 0)) return s;
      return firststep(1);
    case S_TYPE:
      // no type for a question not begun: the questions end
      if (!buf[0] && s.qn > mkpro.sv.q) {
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
  step n = stepenter(s, buf);
  if (n.qn > MAXQ) {
    refuse("A survey holds at most 100 questions: that was the last");
    *done = true;
    return s;
  }
  return n;
}

}  // namespace

void makenew(task* tk, char* dfds) {
  char name[SURVNAME] = "", path[DIRLEN + 16];
  if (!newname(tk, dfds, "Make New Survey: the name of the new survey (the names taken are listed)",
               "", name))
    return;
  survpath(path, dfds, name, ".PRO");
  std::memset(&mkpro, 0, sizeof mkpro);
  mkpro.sv.demog = 1;

  step s = {S_TITLE, 0, 0};
  char buf[FIELDMAX + 1];
  bool goon = false;  // back in a field after Esc: what was typed stays, and goes on
  for (;;) {
    // the questions, field by field
    bool done = false;
    while (!done) {
      short k = stepinput(name, s, buf, goon);
      goon = false;
      if (k == FLD_UP || k == FLD_PGUP) stepkeep(s, buf);
      if (k == FLD_UP) s = stepback(s);
      else if (k == FLD_PGUP) s = startq(s);
      else if (k == FLD_ENTER) {
        step was = s;
        s = enter(s, buf, &done);
        // an empty field refused stays empty, as it was, not its value before
        goon = !done && !buf[0] && s.k == was.k && s.qn == was.qn && s.ch == was.ch;
      } else if (k == FLD_ESC) {
        int a = leave();
        if (a == LEAVE) return;
        goon = a == GO_ON;
        if (a == KEEP) {
          // the questions made so far, and nothing of the one begun after them
          mkpro.sv.q = (unsigned short)madecount();
          if (mkpro.pairq[0] > mkpro.sv.q || mkpro.pairq[1] > mkpro.sv.q)
            mkpro.pairq[0] = mkpro.pairq[1] = 0;
          done = true;
        }
      }
    }
    // drop a question begun but not finished when the user ended the questions
    while (mkpro.sv.q > 0 && !complete(mkpro.sv.q)) --mkpro.sv.q;
    s = firststep((short)(mkpro.sv.q + 1));
    if (mkpro.sv.q >= MAXQ) s = {S_CHOICE, (short)MAXQ, mkpro.sv.choicenum[MAXQ]};

    // the pair and the confirmation; back from them to the questions
    bool back = false;
    for (;;) {
      int p = pairstep(name, back);
      if (p < 0) {
        int a = leave();
        if (a == GO_ON) continue;
        if (a == LEAVE) return;
        mkpro.pairq[0] = mkpro.pairq[1] = 0;  // every question is made: no pair is kept
      }
      if (p == 0) break;
      int c = confirm(name, path);
      if (c > 0) {
        if (putpro(path, &mkpro)) {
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
