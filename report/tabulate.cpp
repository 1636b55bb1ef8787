// The figures of the report: its parts, each question's counts in a part with its choices in
// order of preference, and the check that a data file keeps the rules of a tally.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "REPORT.h"

// The blocks a part covers: all of them for ALLGRP, else the one.
static int partblocks(const survey* sv, const datafile* df, int grp, int* blk) {
  // A single part's group is used as it stands, 0 included, so the caller must have found that
  // block to exist; tabparts lists group 0 only after that test.
  if (grp != ALLGRP) {
    blk[0] = grp;
    return 1;
  }
  // Without groups the one block is number 1, not 0.
  if (sv->demog <= 1) {
    blk[0] = 1;
    return 1;
  }
  int nb = 0;
  // A negative result from cellof means the file has no block 0. With 3 groups the list is 0, 1,
  // 2, 3 when it has one, else 1, 2, 3, so blk needs room for demog + 1 entries.
  if (cellof(sv, df->hd.skip, 0, 0, 0) >= 0) blk[nb++] = 0;
  for (int g = 1; g <= sv->demog; ++g) blk[nb++] = g;
  return nb;
}

// Fills pt and gives the number of parts, at most demog + 2. The whole comes first, which the
// report relies on: part 0 carries the compared pair and keeps question 1. Group g then stands at
// index g, and the responses without a group come last.
int tabparts(const profile* pr, const datafile* df, rptpart* pt) {
  const survey* sv = &pr->sv;
  int np = 0;
  rptpart* p = &pt[np++];
  p->grp = ALLGRP;
  p->responses = df->hd.response;
  std::strcpy(p->name, sv->demog > 1 ? "All groups together" : "All responses");
  if (sv->demog <= 1) return np;
  for (int g = 1; g <= sv->demog; ++g) {
    p = &pt[np++];
    p->grp = g;
    p->responses = df->c[cellof(sv, df->hd.skip, g, 0, 0)].a;
    std::snprintf(p->name, sizeof p->name, "Group %d, %s", g, pr->qu[1].choice[g]);
  }
  long at = cellof(sv, df->hd.skip, 0, 0, 0);
  if (at >= 0) {
    p = &pt[np++];
    p->grp = 0;
    p->responses = df->c[at].a;
    std::strcpy(p->name, "Responses without a group");
  }
  return np;
}

// The figure a choice is sorted by.
static long sortfig(char type, const chfig* f) { return type == 'C' || type == 'D' ? f->w : f->n; }

// Adds the cells of every block in the part, then sorts. The index from cellof is not tested here,
// so grp must be one that tabparts listed.
void tabulate(const profile* pr, const datafile* df, int grp, int qn, qfigs* qf) {
  const survey* sv = &pr->sv;
  int blk[MAXDEMOG + 1];
  int nb = partblocks(sv, df, grp, blk);
  qf->qn = qn;
  qf->type = pr->qu[qn].type;
  qf->nch = sv->choicenum[qn];
  qf->answered = qf->blank = qf->marks = qf->top = 0;
  for (int k = 0; k < qf->nch; ++k) {
    // The choice's number travels with its figures, since after the sort the position no longer
    // tells which choice it is.
    qf->f[k].ch = static_cast<short>(k + 1);
    qf->f[k].n = qf->f[k].w = 0;
  }
  for (int b = 0; b < nb; ++b) {
    const cell* qc = &df->c[cellof(sv, df->hd.skip, blk[b], qn, 0)];
    qf->answered += qc->a;
    qf->blank += qc->b;
    for (int k = 0; k < qf->nch; ++k) {
      const cell* cc = qc + 1 + k;  // the choice cells follow the question cell
      qf->f[k].n += cc->a;
      qf->f[k].w += cc->b;
    }
  }
  for (int k = 0; k < qf->nch; ++k) qf->marks += qf->f[k].n;
  // Insertion sort, which keeps choices of equal figures in choice order.
  for (int k = 1; k < qf->nch; ++k) {
    chfig t = qf->f[k];
    int j = k;
    // Only a strictly smaller figure is moved back: 5, 9, 5 for choices 1, 2, 3 becomes choices 2,
    // 1, 3.
    while (j > 0 && sortfig(qf->type, &qf->f[j - 1]) < sortfig(qf->type, &t)) {
      qf->f[j] = qf->f[j - 1];
      --j;
    }
    qf->f[j] = t;
  }
  // Valid only after the sort, when the first choice holds the largest figure; it is the full
  // length of the bars for types C and D.
  if (qf->nch > 0) qf->top = sortfig(qf->type, &qf->f[0]);
}

// ---- the rules of a tally ------------------------------------------------------------------

// The rule broken, in `why`; false.
__attribute__((format(printf, 2, 3))) static bool broken(char (&why)[WHYLEN], const char* fmt,
                                                         ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(why, sizeof why, fmt, ap);
  va_end(ap);
  return false;
}

// Gives back buf so that the call can stand as an argument of broken; buf needs at least 30 bytes
// for the longer text.
static const char* blockname(int grp, char* buf) {
  if (grp == 0) std::strcpy(buf, "the responses without a group");
  else std::snprintf(buf, 24, "group %d", grp);
  return buf;
}

// Stops at the first rule broken. Counts below 0 are ruled out first, then each block is checked
// by itself, and last the blocks against the totals.
bool tabcheck(const profile* pr, const datafile* df, char (&why)[WHYLEN]) {
  const survey* sv = &pr->sv;
  const dtahead* hd = &df->hd;
  why[0] = '\0';
  if (hd->response < 0 || hd->skip < 0 || hd->bigtotmtch < 0 || hd->bigtotnomtch < 0)
    return broken(why, "its header holds a count below 0");
  for (long i = 0; i < df->ncell; ++i)
    if (df->c[i].a < 0 || df->c[i].b < 0)
      return broken(why, "line %d holds a count below 0", static_cast<int>(i + 2));
  if (sv->demog > 1 && hd->skip > hd->response)
    return broken(why, "more responses without a group than responses");
  if (hd->bigtotmtch + hd->bigtotnomtch > hd->response)
    return broken(why, "more answers to the compared questions than responses");

  int blk[MAXDEMOG + 1];
  int nb = partblocks(sv, df, ALLGRP, blk);
  long all = 0;
  char bn[40];
  for (int b = 0; b < nb; ++b) {
    int g = blk[b];
    long resp = df->c[cellof(sv, hd->skip, g, 0, 0)].a;
    all += resp;
    if (g == 0 && resp != hd->skip)
      return broken(why, "its first block does not hold the %d responses without a group",
                    hd->skip);
    for (int qn = 1; qn <= sv->q; ++qn) {
      const cell* qc = &df->c[cellof(sv, hd->skip, g, qn, 0)];
      // Every response in the block either answered the question or left it blank.
      if (qc->a + qc->b != resp)
        return broken(why, "question %d does not add up in %s", qn, blockname(g, bn));
      long sum = 0;
      for (int k = 1; k <= sv->choicenum[qn]; ++k) {
        const cell* cc = qc + k;
        sum += cc->a;
        if (cc->a > qc->a)
          return broken(why, "question %d, choice %d: more than answered, in %s", qn, k,
                        blockname(g, bn));
        int n = sv->choicenum[qn];
        // Each time ranked earns from 1 to n points: a choice of 4 ranked 3 times must hold 3 to
        // 12.
        if (pr->qu[qn].type == 'C' && (cc->b < cc->a || cc->b > static_cast<long>(cc->a) * n))
          return broken(why, "question %d, choice %d: rank points do not fit, in %s", qn, k,
                        blockname(g, bn));
      }
      if (pr->qu[qn].type == 'A' && sum != qc->a)
        return broken(why, "question %d: its choices do not add up, in %s", qn, blockname(g, bn));
    }
    // In a group's block every answer to the demographic question is the group itself.
    if (sv->demog > 1) {
      const cell* qc = &df->c[cellof(sv, hd->skip, g, 1, 0)];
      // In group 2 with 17 responses, choice 2 must hold 17 and the others 0. In block 0 no choice
      // matches, so all must be 0.
      for (int k = 1; k <= sv->choicenum[1]; ++k)
        if (qc[k].a != (k == g ? resp : 0))
          return broken(why, "the groups' question does not fit %s", blockname(g, bn));
    }
  }
  if (all != hd->response)
    return broken(why, "the blocks do not add up to %d responses", hd->response);
  for (int qn = 1; qn <= sv->q; ++qn) {
    long a = 0, bl = 0;
    for (int b = 0; b < nb; ++b) {
      const cell* qc = &df->c[cellof(sv, hd->skip, blk[b], qn, 0)];
      a += qc->a;
      bl += qc->b;
    }
    // The closing counts stand in a block of their own, which partblocks leaves out of ALLGRP, so
    // they are compared with the sums and not added to them.
    const cell* tc = &df->c[cellof(sv, hd->skip, TRAIL, qn, 0)];
    if (tc->a != a || tc->b != bl)
      return broken(why, "the closing count of question %d does not add up", qn);
  }
  return true;
}
