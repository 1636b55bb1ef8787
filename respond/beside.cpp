// The entry of type C and D questions, as the printed form has them: an entry beside each choice,
// choice by choice (C the rank written there, D the score), nothing for a choice left out. Enter
// goes to the next choice and, after the last one, on to the next question; Up goes one choice
// back and, from the first, to the question before, as PgUp does from any choice. The full title
// of the choice at the cursor is shown below the choices.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

// The full title of choice k on row 24, at every key: its words made without the C library's
// printf.
void fulltitle(const opensv* os, short qn, short k) {
  blankrow(24);
  char t[40];
  std::memcpy(t, " Choice ", 8);
  char* end = numtext(t + 8, k);
  std::memcpy(end, " of ", 4);
  end = numtext(end + 4, os->pr.sv.choicenum[qn]);
  end[0] = ' ';
  end[1] = '\0';
  gotoxy(2, 24);
  hilite(t);
  putch(' ');
  cputs(os->pr.qu[qn].choice[k]);
}

using readfn = bool (*)(const char* t, short n, short k, const answer* an, short* v,
                        char (&why)[WHYLEN]);
using wholefn = bool (*)(short n, const answer* an, char (&why)[WHYLEN]);

// The entry being typed: the question, its choices, the choice at the cursor, the answer so far,
// how a text is read and the question checked; the message of a refusal.
struct {
  short qn, n, k;
  char type;
  const answer* an;
  readfn rd;
  wholefn whole;
} now;
char why[WHYLEN];

// A digit that would pass the limit (a rank past the choices, a score past 9999) is refused as
// it is typed.
const char* digit(const char* held, int ch) {
  if (ch < '0' || ch > '9') return "Only digits";
  long v = std::atol(held) * 10 + (ch - '0');
  if (now.type == 'C' && v > now.n) {
    std::snprintf(why, sizeof why, "There are %d choices: a rank is 1 to %d", now.n, now.n);
    return why;
  }
  if (now.type == 'D' && v > MAXSCORE) {
    std::snprintf(why, sizeof why, "A score is at most %d", MAXSCORE);
    return why;
  }
  return nullptr;
}

// The text beside the choice, and after the last choice the question whole.
const char* taken(const char* text, short key) {
  if (key == FLD_PGUP || (key == FLD_UP && now.k == 1))
    if (const char* m = firstback(now.qn, key)) return m;
  short v;
  if (!now.rd(text, now.n, now.k, now.an, &v, why)) return why;
  if (key == FLD_ENTER && now.k == now.n && now.whole) {
    answer a = *now.an;
    a.v[now.k] = v;
    if (!now.whole(now.n, &a, why)) return why;
  }
  return nullptr;
}

// The entry of one question, choice by choice. `rd` reads the text beside choice k into its
// value; `whole` checks the question once every choice has been passed.
qend beside(const opensv* os, short qn, answer* an, readfn rd, wholefn whole) {
  const question* qu = &os->pr.qu[qn];
  short n = os->pr.sv.choicenum[qn], none = qu->type == 'D' ? -1 : 0, bw = besidew(qu->type);
  if (an->blank) noanswer(qu->type, n, an);
  short k = 1;
  for (;;) {
    now = {qn, n, k, qu->type, an, rd, whole};
    fulltitle(os, qn, k);
    short x, y;
    choiceat(os, qn, k, &x, &y);
    char buf[FIELDMAX + 1];  // a text: the bytes after its end are never read
    buf[0] = '\0';
    if (an->v[k] != none) std::snprintf(buf, sizeof buf, "%d", an->v[k]);
    field fd = {(short)(x + 3), y, bw, bw, false, digit, nullptr, 2, 25};
    fd.check = taken;
    short key = inptyped(&fd, buf);
    if (key == FLD_ESC) return leaving(buf);
    short v;
    const short was = an->v[k];
    rd(buf, n, k, an, &v, why);
    an->v[k] = v;
    bool blank = true;  // a choice entered or none (held here, not read back at each choice)
    for (short j = 1; j <= n && blank; ++j)
      if (an->v[j] != none) blank = false;
    an->blank = blank;
    // A choice passed empty, as it was, stands as drawn: its field shows the blanks its line
    // has there, and the next drawing (the title at the cursor, a new screen) places the cursor
    // and the colours itself. Any other is drawn again.
    if (buf[0] != '\0' || was != none || v != none) showchoice(os, qn, k, an);
    if (key == FLD_PGUP || (key == FLD_UP && k == 1)) return Q_BACK;
    if (key == FLD_UP) {
      --k;
      continue;
    }
    if (k < n) {
      ++k;
      continue;
    }
    return Q_NEXT;
  }
}

bool rank(const char* t, short n, short k, const answer* an, short* v, char (&why)[WHYLEN]) {
  return rdrank(t, n, k, an, v, why);
}

bool score(const char* t, short, short, const answer*, short* v, char (&why)[WHYLEN]) {
  return rdscore(t, v, why);
}

}  // namespace

qend askranks(const opensv* os, short qn, answer* an) { return beside(os, qn, an, rank, rdgaps); }

qend askscores(const opensv* os, short qn, answer* an) {
  return beside(os, qn, an, score, nullptr);
}
