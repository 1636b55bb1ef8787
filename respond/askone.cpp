// The entry of a type A question: the number of the one choice marked, or nothing. With
// demographic groups, question 1 asks for the group; nothing there puts the response with the
// responses without a group.
#include <cstdio>
#include <cstring>

#include "MYFLDLIB.h"
#include "TLXRESP.h"
#include "conio.h"

static const char* digit(const char*, int ch) {
  return ch >= '0' && ch <= '9' ? nullptr : "Only the digits of a choice number";
}

qend askone(short qn, answer* an) {
  short n = pr.sv.choicenum[qn];
  const char* lbl = qn == 1 && pr.sv.demog > 1
                        ? "Group marked (nothing: a response without a group):"
                        : "Choice marked (nothing: no answer):";
  char buf[FIELDMAX + 1] = "";
  if (!an->blank) std::snprintf(buf, sizeof buf, "%d", an->v[0]);
  gotoxy(2, 24);
  cputs(lbl);
  field fd = {(short)(3 + std::strlen(lbl)), 24, 2, 2, false, digit, nullptr, 2, 25};
  for (;;) {
    short k = inptyped(&fd, buf);
    if (k == FLD_ESC) return leaving(buf);
    if (k == FLD_UP || k == FLD_PGUP) return Q_BACK;
    char why[81];
    short v;
    if (!rdchoice(buf, n, &v, why)) {
      wrongmsg(why);
      continue;
    }
    noanswer('A', n, an);
    an->v[0] = v;
    an->blank = v == 0;
    return Q_NEXT;
  }
}
