// The entry of a type B question: the numbers of the choices marked, in any order, with blanks or
// commas between and a-b for a run of them; nothing for a question left blank.
#include <cstdio>
#include <cstring>

#include "MYFLDLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

short qnow, top;   // the question being entered and its choices
char why[WHYLEN];  // the message of a refusal

// A digit that would make the number being typed pass the last choice is refused as it is typed.
const char* markch(const char* held, int ch) {
  if (ch == ' ' || ch == ',' || ch == '-') return nullptr;
  if (ch < '0' || ch > '9')
    return "Only choice numbers, blanks or commas between them, a-b for a run";
  const char* num = held + std::strlen(held);
  while (num > held && num[-1] >= '0' && num[-1] <= '9') --num;
  return typedpast(num, ch, top, why);
}

const char* taken(const char* text, short key) {
  if (const char* m = firstback(qnow, key)) return m;
  answer a = {};
  return rdmarks(text, top, &a, why) ? nullptr : why;
}

constexpr short MARKLEN = 60;  // 1 3 5 ... 39, the longest list without a run, has 54

}  // namespace

qend askmarks(const opensv* os, short qn, answer* an) {
  qnow = qn;
  top = os->pr.sv.choicenum[qn];
  char buf[FIELDMAX + 1] = "";
  for (short k = 1; k <= top && !an->blank; ++k)
    if (an->v[k]) {
      char t[5];
      std::snprintf(t, sizeof t, buf[0] ? " %d" : "%d", k);
      std::strcat(buf, t);
    }
  gotoxy(2, 24);
  cputs("Choices marked:");
  field fd = {18, 24, MARKLEN, MARKLEN, false, markch, nullptr, 2, 25};
  fd.check = taken;
  short k = inptyped(&fd, buf);
  if (k == FLD_ESC) return leaving(buf);
  // what the field holds is taken, going on or going back alike
  answer a = {};
  rdmarks(buf, top, &a, why);
  *an = a;
  return k == FLD_ENTER ? Q_NEXT : Q_BACK;
}
