// The counts of a cross-tabulation and its test. The test is taken over the choices (or groups)
// alone: the blanks and the responses without a group are shown beside them but not tested, and
// a table in which a response may count in several cells gets no test at all.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

bool xtisgroups(const profile* pr, int qn) { return qn == 1 && pr->sv.demog > 1; }

static void clear(const profile* pr, int rq, int cq, xtab* xt) {
  std::memset(xt, 0, sizeof *xt);
  xt->rq = static_cast<short>(rq);
  xt->cq = static_cast<short>(cq);
  xt->rgrp = xtisgroups(pr, rq);
  xt->cgrp = xtisgroups(pr, cq);
  xt->nr = pr->sv.choicenum[rq];
  xt->nc = pr->sv.choicenum[cq];
  char rt = pr->qu[rq].type, ct = pr->qu[cq].type;
  xt->multi = rt != 'A' || ct != 'A';
}

// The test over the categories alone, or the reason there is none.
void xtend(const profile* pr, xtab* xt) {
  if (xt->multi) {
    int qn = pr->qu[xt->rq].type != 'A' ? xt->rq : xt->cq;
    std::memset(&xt->cr, 0, sizeof xt->cr);
    std::snprintf(xt->cr.why, sizeof xt->cr.why,
                  "No test: in question %d a response may count in several cells.", qn);
    return;
  }
  chisq(&xt->t[0][0], xt->nr, xt->nc, &xt->cr);
}

void xtdata(const profile* pr, const datafile* df, int rq, int cq, xtab* xt) {
  const survey* sv = &pr->sv;
  bool swap = !xtisgroups(pr, rq);  // worked out with the groups as rows, then turned
  int qn = swap ? rq : cq;
  clear(pr, 1, qn, xt);
  long b0 = cellof(sv, df->hd.skip, 0, 0, 0);
  xt->rextra = b0 >= 0;
  xt->cextra = true;
  for (int g = xt->rextra ? 0 : 1; g <= sv->demog; ++g) {
    int r = g == 0 ? xt->nr : g - 1;
    const cell* qc = &df->c[cellof(sv, df->hd.skip, g, qn, 0)];
    for (int k = 1; k <= xt->nc; ++k) xt->t[r][k - 1] = qc[k].a;
    xt->t[r][xt->nc] = qc->b;
    xt->rt[r] = df->c[cellof(sv, df->hd.skip, g, 0, 0)].a;
  }
  for (int r = 0; r <= xt->nr; ++r)
    for (int c = 0; c <= xt->nc; ++c) xt->ct[c] += xt->t[r][c];
  xt->total = df->hd.response;
  if (swap) {
    xtab s = *xt;
    xt->rq = s.cq;
    xt->cq = s.rq;
    xt->rgrp = false;
    xt->cgrp = true;
    xt->nr = s.nc;
    xt->nc = s.nr;
    // Turned, the blanks are the extra row; the responses without a group the extra column,
    // shown when the file has them.
    xt->rextra = true;
    xt->cextra = s.rextra;
    for (int r = 0; r <= xt->nr; ++r)
      for (int c = 0; c <= xt->nc; ++c) xt->t[r][c] = s.t[c][r];
    for (int r = 0; r <= xt->nr; ++r) xt->rt[r] = s.ct[r];
    for (int c = 0; c <= xt->nc; ++c) xt->ct[c] = s.rt[c];
  }
  xtend(pr, xt);
}

void xtbegin(const profile* pr, int rq, int cq, xtab* xt) {
  clear(pr, rq, cq, xt);
  xt->fromrsp = true;
  xt->rextra = xt->cextra = true;
}

// The categories an answer falls in: its choices, or the blank one (index n).
static int cats(const profile* pr, int qn, const answer* an, short* out) {
  int n = pr->sv.choicenum[qn], k = 0;
  if (!an->blank) {
    switch (pr->qu[qn].type) {
      case 'A':
        if (an->v[0] >= 1 && an->v[0] <= n) out[k++] = static_cast<short>(an->v[0] - 1);
        break;
      case 'B':
      case 'C':
        for (int c = 1; c <= n; ++c)
          if (an->v[c] > 0) out[k++] = static_cast<short>(c - 1);
        break;
      default:
        for (int c = 1; c <= n; ++c)
          if (an->v[c] >= 0) out[k++] = static_cast<short>(c - 1);
        break;
    }
  }
  if (k == 0) out[k++] = static_cast<short>(n);
  return k;
}

void xtadd(const profile* pr, const response* rs, xtab* xt) {
  short rc[MAXXT], cc[MAXXT];
  int nr = cats(pr, xt->rq, &rs->an[xt->rq], rc);
  int nc = cats(pr, xt->cq, &rs->an[xt->cq], cc);
  for (int i = 0; i < nr; ++i) {
    ++xt->rt[rc[i]];
    for (int j = 0; j < nc; ++j) ++xt->t[rc[i]][cc[j]];
  }
  for (int j = 0; j < nc; ++j) ++xt->ct[cc[j]];
  ++xt->total;
}
