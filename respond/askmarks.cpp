// The entry of a type B question: the numbers of the choices marked, in any order, with blanks or
// commas between and a-b for a run of them; nothing for a question left blank.
#include <cstdio>
#include <cstring>

#include "MYFLDLIB.h"
#include "TLXRESP.h"
#include "conio.h"

static const char* markch(const char*, int ch) {
  return (ch >= '0' && ch <= '9') || ch == ' ' || ch == ',' || ch == '-'
             ? nullptr
             : "Only choice numbers, blanks or commas between them, a-b for a run";
}

constexpr short MARKLEN = 60;  // 1 3 5 ... 39, the longest list without a run, has 54

qend askmarks(short qn, answer* an) {
  short n = pr.sv.choicenum[qn];
  char buf[FIELDMAX + 1] = "";
  for (short k = 1; k <= n && !an->blank; ++k)
    if (an->v[k]) {
      char t[5];
      std::snprintf(t, sizeof t, buf[0] ? " %d" : "%d", k);
      std::strcat(buf, t);
    }
  gotoxy(2, 24);
  cputs("Choices marked:");
  field fd = {18, 24, MARKLEN, MARKLEN, false, markch, nullptr, 2, 25};
  for (;;) {
    short k = inptyped(&fd, buf);
    if (k == FLD_ESC) return leaving(buf);
    if (k == FLD_UP || k == FLD_PGUP) return Q_BACK;
    char why[81];
    answer a = {};
    if (!rdmarks(buf, n, &a, why)) {
      wrongmsg(why);
      continue;
    }
    *an = a;
    return Q_NEXT;
  }
}
