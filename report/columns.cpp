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

void rowof(const profile* pr, const response* rs, colrow* row) {
  row->id = rs->id;
  short* v = row->v;
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    const answer* an = &rs->an[qn];
    const char type = pr->qu[qn].type;
    if (type == 'A') {
      *v++ = an->blank ? -1 : an->v[0];
      continue;
    }
    const int n = pr->sv.choicenum[qn];
    const short* x = an->v + 1;
    if (an->blank) {
      for (int k = 0; k < n; ++k) v[k] = -1;
    } else if (type == 'B') {
      for (int k = 0; k < n; ++k) v[k] = x[k] != 0;
    } else if (type == 'C') {
      for (int k = 0; k < n; ++k) v[k] = x[k] > 0 ? x[k] : -1;
    } else {
      for (int k = 0; k < n; ++k) v[k] = x[k];  // -1 for none
    }
    v += n;
  }
  row->n = static_cast<int>(v - row->v);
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
