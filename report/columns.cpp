// The variables of a survey's responses as NAME.CSV and NAME.SAV hold them, and as an import reads
// them: `id`, `verified`, then per question: A `Qn` (the choice number); B, C and D `Qn_k` for
// each choice k (B 1 or 0, C the rank, D the score). A question left blank is empty in all its
// columns, as is a rank or score not given.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

int columns(const profile* pr, column* cols) {
  int n = 0;
  cols[n++] = {0, 0};
  cols[n++] = {0, 1};
  for (short qn = 1; qn <= pr->sv.q; ++qn) {
    if (pr->qu[qn].type == 'A') cols[n++] = {qn, 0};
    else
      for (short k = 1; k <= pr->sv.choicenum[qn]; ++k) cols[n++] = {qn, k};
  }
  return n;
}

void colname(const column* c, char (&out)[COLNAME]) {
  if (c->qn == 0) std::strcpy(out, c->k == 0 ? "id" : "verified");
  else if (c->k == 0) std::snprintf(out, COLNAME, "Q%d", c->qn);
  else std::snprintf(out, COLNAME, "Q%d_%d", c->qn, c->k);
}

int colvalue(const profile* pr, const response* rs, const column* c) {
  const answer* an = &rs->an[c->qn];
  if (an->blank) return -1;
  switch (pr->qu[c->qn].type) {
    case 'A': return an->v[0];
    case 'B': return an->v[c->k] ? 1 : 0;
    case 'C': return an->v[c->k] > 0 ? an->v[c->k] : -1;
    default: return an->v[c->k];  // -1 for none
  }
}

void collabel(const profile* pr, const column* c, char (&out)[LABELMAX + 1]) {
  if (c->qn == 0) {
    fmtutf8(c->k == 0 ? "Response number" : "Verified by a second typing", out, LABELMAX + 1);
    return;
  }
  char t[PROLINE + CHOLINE + 4];
  const question* qu = &pr->qu[c->qn];
  if (c->k == 0) std::snprintf(t, sizeof t, "%s", qu->text);
  else std::snprintf(t, sizeof t, "%s: %s", qu->text, qu->choice[c->k]);
  fmtutf8(t, out, LABELMAX + 1);
}
