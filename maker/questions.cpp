// What the questions of the survey being made hold.
#include "MAKENEW.h"

// Tells from mkpro whether a question is the one that asks for the group, whether it is fully
// filled in, and how many are of a type.
bool demogq(short qn) { return qn == 1 && mkpro.sv.demog > 1; }

bool complete(short qn) {
  if (qn < 1 || qn > mkpro.sv.q) return false;
  const question& qu = mkpro.qu[qn];
  short n = mkpro.sv.choicenum[qn];
  if (!qu.type || !qu.text[0] || !qu.summary[0] || n < 1) return false;
  if (demogq(qn) && n != mkpro.sv.demog) return false;
  for (short c = 1; c <= n; ++c)
    if (!qu.choice[c][0]) return false;
  return true;
}

// Stops at the first incomplete question: with 1, 2 and 4 complete it returns 2.
short madecount() {
  short n = 0;
  while (n < mkpro.sv.q && complete((short)(n + 1))) ++n;
  return n;
}

short typecount(char type) {
  short n = 0;
  for (short q = 1; q <= mkpro.sv.q; ++q)
    if (mkpro.qu[q].type == type) ++n;
  return n;
}
