// One answer as the responses file writes it, and back: A "3"; B "1 3 4" (the choices marked,
// ascending); C "2=1 3=3" (choice=rank); D "2=5 4=12" (choice=score); empty when left blank.
// And whether an answer is one that can be entered for its question.
#include <cstdio>
#include <cstring>

#include "survint.h"

static void clearanswer(const question* qu, answer* an) {
  an->blank = true;
  an->v[0] = 0;
  const short none = qu->type == 'D' ? -1 : 0;
  for (int k = 1; k <= MAXCHOICE; ++k) an->v[k] = none;
}

// A number 0 to 99999 in decimal at p; past it. (Many thousands of answers are written at once by
// an import or a rewrite: no formatting by the C library here.)
static char* decimal(char* p, int v) {
  char d[8];
  int n = 0;
  do d[n++] = static_cast<char>('0' + v % 10), v /= 10;
  while (v > 0 && n < 8);
  while (n > 0) *p++ = d[--n];
  return p;
}

void answertext(const question* qu, short choicenum, const answer* an, char* out) {
  out[0] = '\0';
  if (an->blank) return;
  char* p = out;
  if (qu->type == 'A') {
    if (an->v[0] < 0) p += std::sprintf(p, "%d", an->v[0]);
    else p = decimal(p, an->v[0]);
    *p = '\0';
    return;
  }
  for (int k = 1; k <= choicenum && k <= MAXCHOICE; ++k) {
    bool on = qu->type == 'B' ? an->v[k] != 0 : qu->type == 'C' ? an->v[k] > 0 : an->v[k] >= 0;
    if (!on) continue;
    if (p != out) *p++ = ' ';
    p = decimal(p, k);
    if (qu->type != 'B') {
      *p++ = '=';
      p = decimal(p, an->v[k]);
    }
  }
  *p = '\0';
}

// Plain digits at *t, no sign: the number, *t moved past them; -1 when there are none.
static long number(const char** t) {
  const char* p = *t;
  long v = 0;
  if (*p < '0' || *p > '9') return -1;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (v <= 100000L) v = v * 10 + (*p - '0');
  *t = p;
  return v;
}

bool textanswer(const question* qu, short choicenum, const char* text, answer* an) {
  clearanswer(qu, an);
  if (!*text) return true;
  an->blank = false;
  const char* t = text;
  if (qu->type == 'A') {
    long v = number(&t);
    if (v < 0 || *t || v > MAXCHOICE) return false;
    an->v[0] = (short)v;
    return v >= 1 && v <= choicenum;  // what validanswer asks of an A answer
  } else {
    long last = 0;
    for (;;) {
      long k = number(&t);
      if (k <= last || k > choicenum || k > MAXCHOICE) return false;  // ascending, in range
      last = k;
      if (qu->type == 'B') {
        an->v[k] = 1;
      } else {
        if (*t++ != '=') return false;
        long v = number(&t);
        if (v < 0 || v > MAXSCORE) return false;
        an->v[k] = (short)v;
      }
      if (!*t) break;
      if (*t++ != ' ') return false;
    }
  }
  // A B or D answer read so is one validanswer takes: choices ascending within the question,
  // at least one, each marked 1 or scored 0 to 9999. Ranks are checked as a whole.
  if (qu->type == 'B' || qu->type == 'D') return true;
  char why[WHYLEN];
  return validanswer(qu, choicenum, an, why);
}

bool validanswer(const question* qu, short choicenum, const answer* an, char (&why)[WHYLEN]) {
  why[0] = '\0';
  if (an->blank) return true;
  char msg[81];
  int n = choicenum;
  switch (qu->type) {
    case 'A':
      if (an->v[0] >= 1 && an->v[0] <= n) return true;
      std::snprintf(msg, sizeof msg, "Enter one choice number from 1 to %d", n);
      break;
    case 'B': {
      int marks = 0;
      bool ok = true;
      for (int k = 1; k <= n; ++k) {
        if (an->v[k] != 0 && an->v[k] != 1) ok = false;
        marks += an->v[k] == 1;
      }
      if (ok && marks > 0) return true;
      std::snprintf(msg, sizeof msg, "Mark one or more of the choices 1 to %d", n);
      break;
    }
    case 'C': {
      // ranks 1, 2, 3 ... each given once, none left out below the highest
      int given[MAXCHOICE + 1] = {0};
      int top = 0;
      bool ok = true;
      for (int k = 1; k <= n; ++k) {
        int r = an->v[k];
        if (r < 0 || r > n) ok = false;
        else if (r > 0) {
          if (given[r]++) ok = false;
          if (r > top) top = r;
        }
      }
      for (int r = 1; r <= top; ++r)
        if (!given[r]) ok = false;
      if (ok && top > 0) return true;
      std::snprintf(msg, sizeof msg, "Give ranks 1, 2, 3 ... to %d choices at most, none twice", n);
      break;
    }
    case 'D': {
      int entries = 0;
      bool ok = true;
      for (int k = 1; k <= n; ++k) {
        if (an->v[k] < -1 || an->v[k] > MAXSCORE) ok = false;
        entries += an->v[k] >= 0;
      }
      if (ok && entries > 0) return true;
      std::snprintf(msg, sizeof msg, "Give scores from 0 to %d", MAXSCORE);
      break;
    }
    default: std::snprintf(msg, sizeof msg, "The question has no type A to D");
  }
  setwhy(why, msg);
  return false;
}
