// "Make New Survey": the name, the title, the demographic groups, then question after question,
// the pair, the confirmation and the profile written. The user walks from field to field with
// Enter, back with Up (one field) and PgUp (the start of the question); Esc asks whether to stop,
// and offers to keep the questions made so far.
#include <cstdio>
#include <cstdlib>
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

// A refusal at Enter: the bell, the message, a key.
void refuse(const char* msg) {
  char t[96];
  std::snprintf(t, sizeof t, "%s. Press a key", msg);
  msgkey(2, MSGROW, t);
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

// A new question qn: nothing typed in it yet.
void blankq(short qn) {
  std::memset(&mkpro.qu[qn], 0, sizeof(question));
  mkpro.sv.choicenum[qn] = 0;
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

// The choices of question qn set to n: titles past n are dropped.
void setcount(short qn, short n) {
  for (short c = n + 1; c <= MAXCHOICE; ++c) mkpro.qu[qn].choice[c][0] = '\0';
  mkpro.sv.choicenum[qn] = n;
}

step first(short qn) { return demogq(qn) ? step{S_TEXT, qn, 0} : step{S_TYPE, qn, 0}; }

step prev(step s) {
  switch (s.k) {
    case S_TITLE: return s;
    case S_GROUPS: return {S_TITLE, 0, 0};
    case S_TYPE:
      if (s.qn == 1) return {S_GROUPS, 0, 0};
      return {S_CHOICE, (short)(s.qn - 1), mkpro.sv.choicenum[s.qn - 1]};
    case S_TEXT:
      if (demogq(s.qn)) return {S_GROUPS, 0, 0};
      return {S_TYPE, s.qn, 0};
    case S_SUMMARY: return {S_TEXT, s.qn, 0};
    case S_NOTE: return {S_SUMMARY, s.qn, 0};
    case S_COUNT: return {S_NOTE, s.qn, 0};
    case S_CHOICE:
      if (s.ch > 1) return {S_CHOICE, s.qn, (short)(s.ch - 1)};
      return demogq(s.qn) ? step{S_NOTE, s.qn, 0} : step{S_COUNT, s.qn, 0};
  }
  return s;
}

// PgUp: the first field of the question, or of the one before when already there.
step startq(step s) {
  if (s.k == S_TITLE || s.k == S_GROUPS) return {S_TITLE, 0, 0};
  step f = first(s.qn);
  if (f.k != s.k) return f;
  return s.qn > 1 ? first((short)(s.qn - 1)) : step{S_GROUPS, 0, 0};
}

// The value a step's field starts with.
void value(step s, char* buf) {
  const question& qu = mkpro.qu[s.qn];
  buf[0] = '\0';
  switch (s.k) {
    case S_TITLE: std::strcpy(buf, mkpro.title); break;
    case S_GROUPS:
      if (mkpro.sv.demog > 1) std::snprintf(buf, 8, "%d", mkpro.sv.demog);
      break;
    case S_TYPE:
      if (s.qn <= mkpro.sv.q && qu.type) std::snprintf(buf, 3, "%c", qu.type);
      break;
    case S_TEXT: std::strcpy(buf, qu.text); break;
    case S_SUMMARY: std::strcpy(buf, qu.summary[0] ? qu.summary : qu.text); break;
    case S_NOTE: std::strcpy(buf, qu.note); break;
    case S_COUNT:
      if (mkpro.sv.choicenum[s.qn] > 0) std::snprintf(buf, 8, "%d", mkpro.sv.choicenum[s.qn]);
      break;
    case S_CHOICE: std::strcpy(buf, qu.choice[s.ch]); break;
  }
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
step enter(step s, const char* buf, bool* done) {
  question& qu = mkpro.qu[s.qn];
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
      return first(1);
    case S_TYPE:
      if (!buf[0]) {
        if (s.qn <= mkpro.sv.q) {
          refuse("Type A, B, C or D");
          return s;
        }
        if (s.qn == 1) {
          refuse("A survey needs at least one question");
          return s;
        }
        *done = true;
        return s;
      }
      if (s.qn > mkpro.sv.q) {
        blankq(s.qn);
        mkpro.sv.q = (unsigned short)s.qn;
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
      return demogq(s.qn) ? step{S_CHOICE, s.qn, 1} : step{S_COUNT, s.qn, 0};
    case S_COUNT:
      if (!buf[0]) {
        refuse("A question has 1 to 40 choices");
        return s;
      }
      setcount(s.qn, (short)std::atoi(buf));
      return {S_CHOICE, s.qn, 1};
    case S_CHOICE:
      if (!buf[0]) {
        refuse(demogq(s.qn) ? "A group needs its title" : "A choice needs its title");
        return s;
      }
      std::strcpy(qu.choice[s.ch], buf);
      if (s.ch < mkpro.sv.choicenum[s.qn]) return {S_CHOICE, s.qn, (short)(s.ch + 1)};
      if (s.qn == MAXQ) {
        refuse("A survey holds at most 100 questions: that was the last");
        *done = true;
        return s;
      }
      return first((short)(s.qn + 1));
  }
  return s;
}

}  // namespace

void makenew(task* tk, char* dfds) {
  char name[SURVNAME], path[DIRLEN + 16];
  if (!newname(tk, dfds,
               "Make New Survey: the name of the new survey (the names taken are listed)",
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
      drawstep(name, s);
      field fd = stepfield(s);
      if (!goon) value(s, buf);
      fd.goon = goon;
      goon = false;
      textcolor(YELLOW);
      textbackground(MAGENTA);
      short k = inpdef(&fd, buf);
      textcolor(BLACK);
      textbackground(LIGHTGRAY);
      if (k == FLD_UP) s = prev(s);
      else if (k == FLD_PGUP) s = startq(s);
      else if (k == FLD_ENTER) s = enter(s, buf, &done);
      else if (k == FLD_ESC) {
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
    s = first((short)(mkpro.sv.q + 1));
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
