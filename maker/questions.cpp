// What the questions of the survey being made hold.
#include "MAKENEW.h"

// Judges questions from the profile without changing it; demogq decides whether question 1 stands
// for the groups, and madecount stops at the first question complete rejects, so finished ones
// after a gap are not counted.
bool demogq(const profile* pr, short qn) { return qn == 1 && pr->sv.demog > 1; }

bool complete(const profile* pr, short qn) {
  if (qn < 1 || qn > pr->sv.q) return false;
  const question& qu = pr->qu[qn];
  short n = pr->sv.choicenum[qn];
  if (!qu.type || !qu.text[0] || !qu.summary[0] || n < 1) return false;
  // Four titled choices no longer do once there are five groups.
  if (demogq(pr, qn) && n != pr->sv.demog) return false;
  for (short c = 1; c <= n; ++c)
    if (!qu.choice[c][0]) return false;
  return true;
}

short madecount(const profile* pr) {
  short n = 0;
  while (n < pr->sv.q && complete(pr, (short)(n + 1))) ++n;
  return n;
}

short typecount(const profile* pr, char type) {
  short n = 0;
  for (short q = 1; q <= pr->sv.q; ++q)
    if (pr->qu[q].type == type) ++n;
  return n;
}
