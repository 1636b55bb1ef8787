// The entry of a type A question: the number of the one choice marked, or nothing. With
// demographic groups, question 1 asks for the group; nothing there puts the response with the
// responses without a group.
#include <cstdio>
#include <cstring>

#include "MYFLDLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

short qnow, top;   // the question being entered and its choices
char why[WHYLEN];  // the message of a refusal

// A digit that would make a number past the last choice is refused as it is typed.
const char* digit(const char* held, int ch) {
  if (ch < '0' || ch > '9') return "Only the digits of a choice number";
  return typedpast(held, ch, top, why);
}

const char* taken(const char* text, short key) {
  if (const char* m = firstback(qnow, key)) return m;
  short v;
  return rdchoice(text, top, &v, why) ? nullptr : why;
}

}  // namespace

qend askone(const opensv* os, short qn, answer* an) {
  qnow = qn;
  top = os->pr.sv.choicenum[qn];
  const char* lbl = qn == 1 && os->pr.sv.demog > 1
                        ? "Group marked (nothing: a response without a group):"
                        : "Choice marked (nothing: no answer):";
  char buf[FIELDMAX + 1] = "";
  if (!an->blank) std::snprintf(buf, sizeof buf, "%d", an->v[0]);
  gotoxy(2, 24);
  cputs(lbl);
  field fd = {(short)(3 + std::strlen(lbl)), 24, 2, 2, false, digit, nullptr, 2, 25};
  fd.check = taken;
  short k = inptyped(&fd, buf);
  if (k == FLD_ESC) return leaving(buf);
  // what the field holds is taken, going on or going back alike
  short v;
  rdchoice(buf, top, &v, why);
  noanswer('A', top, an);
  an->v[0] = v;
  an->blank = v == 0;
  return k == FLD_ENTER ? Q_NEXT : Q_BACK;
}
