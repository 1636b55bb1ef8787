// One response added to a data file or taken from it, by the counts of its answers.
//
// The change is put in place only when it keeps every rule: an addition may take no number past
// 32767; a subtraction must leave the file a tally that the responses it holds could have made.
// A subtraction, and the first response without a group, are worked out on a copy of the counts;
// any other addition is made where the counts stand, each number's old value noted, and taken
// back when one would pass 32767 (an import adds thousands of responses to the largest file). The block of the responses without a group appears at the
// start of the body with the first such response and goes again with the last.
#include <cstdio>
#include <cstring>

#include "survint.h"

static datafile w;  // the counts as they would be after the change
static bool over;   // a number would pass 32767
static bool under;  // a number would fall below 0

// The numbers an addition made in place has changed, with their old values.
struct undo {
  short* x;
  short was;
};
static undo undos[8 + 2 * MAXQ + 2 * MAXQ * MAXCHOICE];
static long nundo;
static bool inplace;

static void add(short* x, long d) {
  if (inplace) undos[nundo++] = {x, *x};
  long v = *x + d;
  if (v > MAXCOUNT) over = true, v = MAXCOUNT;
  if (v < 0) under = true;
  if (v < -32768L) v = -32768L;
  *x = (short)v;
}

// Every rule a tally keeps, over the whole file: no number below 0; in each block the answered
// and blank of each question add to the block's responses; the choices of an A question add to
// its answered; no choice count above its question's answered; rank points between one and n a
// time ranked; scores at most 9999 an entry; the trailing cells the sums of the blocks.
static bool keepsrules(const profile* pr, const datafile* d) {
  const survey* sv = &pr->sv;
  const dtahead* h = &d->hd;
  if (h->response < 0 || h->skip < 0 || h->bigtotmtch < 0 || h->bigtotnomtch < 0) return false;
  for (long i = 0; i < d->ncell; ++i)
    if (d->c[i].a < 0 || d->c[i].b < 0) return false;
  int first = sv->demog > 1 && h->skip > 0 ? 0 : 1;
  places pl;  // the places of the counts worked out once, not for each of the file's cells
  placesof(sv, h->skip, &pl);
  for (int j = 1; j <= sv->q; ++j) {
    long ans = 0, blank = 0;
    int n = sv->choicenum[j];
    char type = pr->qu[j].type;
    for (int g = first; g <= sv->demog; ++g) {
      long r = d->c[cellat(&pl, g, 0, 0)].a;
      const cell* qc = &d->c[cellat(&pl, g, j, 0)];
      if (qc->a + qc->b != r) return false;
      ans += qc->a;
      blank += qc->b;
      long sum = 0;
      for (int k = 1; k <= n; ++k) {
        const cell* cc = qc + k;
        if (cc->a > qc->a) return false;
        if (type == 'C' && (cc->b < cc->a || cc->b > (long)cc->a * n)) return false;
        if (type == 'D' && cc->b > (long)cc->a * MAXSCORE) return false;
        sum += cc->a;
      }
      if (type == 'A' && sum != qc->a) return false;
    }
    const cell* tc = &d->c[trailat(&pl, j)];
    if (tc->a != ans || tc->b != blank) return false;
  }
  return true;
}

// A profile whose counts give a layout: 1 to 100 questions, 1 to 9 groups, 0 to 40 choices.
static bool layoutok(const survey* sv) {
  if (sv->q < 1 || sv->q > MAXQ || sv->demog < 1 || sv->demog > MAXDEMOG) return false;
  for (int j = 1; j <= sv->q; ++j)
    if (sv->choicenum[j] < 0 || sv->choicenum[j] > MAXCHOICE) return false;
  return true;
}

bool tally(const profile* pr, datafile* df, const response* rs, int sign, char (&why)[WHYLEN]) {
  const survey* sv = &pr->sv;
  char msg[81];
  if ((sign != 1 && sign != -1) || !layoutok(sv) || df->ncell != cellcount(sv, df->hd.skip)) {
    setwhy(why, "the data file does not fit its profile");
    return false;
  }
  for (int j = 1; j <= sv->q; ++j)
    if (!validanswer(&pr->qu[j], sv->choicenum[j], &rs->an[j], msg)) {
      char t[120];
      std::snprintf(t, sizeof t, "Question %d: %s", j, msg);
      setwhy(why, t);
      return false;
    }
  int grp = sv->demog <= 1 ? 1 : rs->an[1].blank ? 0 : rs->an[1].v[0];
  const long by = bypass(sv);

  over = under = false;
  inplace = sign > 0 && !(grp == 0 && df->hd.skip == 0);
  nundo = 0;
  datafile* d = inplace ? df : &w;
  if (!inplace) {
    d->hd = df->hd;
    d->ncell = df->ncell;
    std::memcpy(d->c, df->c, sizeof(cell) * df->ncell);
  }

  if (grp == 0 && sign > 0 && d->hd.skip == 0) {  // the first response without a group
    std::memmove(d->c + by, d->c, sizeof(cell) * d->ncell);
    std::memset(d->c, 0, sizeof(cell) * by);
    d->ncell += by;
  }
  if (grp == 0 && sign < 0 && d->hd.skip == 0) {
    setwhy(why, "The data file holds no response without a group");
    return false;
  }
  if (grp == 0) add(&d->hd.skip, sign);
  // the layout the cells are found in: with the first block while this response is in it
  const short lay = grp == 0 && sign < 0 ? (short)(d->hd.skip + 1) : d->hd.skip;

  add(&d->hd.response, sign);
  int pa = pr->pairq[0], pb = pr->pairq[1];
  if (pa > 0 && pb > 0 && !rs->an[pa].blank && !rs->an[pb].blank) {
    if (rs->an[pa].v[0] == rs->an[pb].v[0]) add(&d->hd.bigtotmtch, sign);
    else add(&d->hd.bigtotnomtch, sign);
  }
  add(&d->c[cellof(sv, lay, grp, 0, 0)].a, sign);
  // Each question's cell is followed by its choice cells, then the next question's; the trailing
  // cells stand one a question (cellof).
  cell* const q1 = &d->c[cellof(sv, lay, grp, 1, 0)];
  cell* const t1 = &d->c[cellof(sv, lay, TRAIL, 1, 0)];
  cell* qc = q1;
  for (int j = 1; j <= sv->q; ++j) {
    const answer* an = &rs->an[j];
    qc = j == 1 ? q1 : qc + 1 + sv->choicenum[j - 1];
    cell* tc = t1 + (j - 1);
    if (an->blank) {
      add(&qc->b, sign);
      add(&tc->b, sign);
      continue;
    }
    add(&qc->a, sign);
    add(&tc->a, sign);
    int n = sv->choicenum[j];
    if (pr->qu[j].type == 'A') {  // the one choice
      if (an->v[0] >= 1 && an->v[0] <= n) add(&qc[an->v[0]].a, sign);
      continue;
    }
    for (int k = 1; k <= n; ++k) {
      cell* cc = qc + k;
      switch (pr->qu[j].type) {
        case 'B':
          if (an->v[k]) add(&cc->a, sign);
          break;
        case 'C':
          if (an->v[k] > 0) add(&cc->a, sign), add(&cc->b, (long)sign * (n - an->v[k] + 1));
          break;
        case 'D':
          if (an->v[k] >= 0) add(&cc->a, sign), add(&cc->b, (long)sign * an->v[k]);
          break;
      }
    }
  }

  if (sign > 0 && over) {
    while (nundo > 0) --nundo, *undos[nundo].x = undos[nundo].was;
    inplace = false;
    setwhy(why, "A count of the data file would pass 32767");
    return false;
  }
  if (sign < 0) {
    bool ok = !under && !over;
    if (ok && grp == 0 && d->hd.skip == 0) {  // the last response without a group: its block goes
      for (long i = 0; i < by; ++i)
        if (d->c[i].a != 0 || d->c[i].b != 0) ok = false;
      std::memmove(d->c, d->c + by, sizeof(cell) * (d->ncell - by));
      d->ncell -= by;
    }
    if (!ok || !keepsrules(pr, d)) {
      setwhy(why, "The data file holds no such response");
      return false;
    }
  }
  if (!inplace) {
    df->hd = d->hd;
    df->ncell = d->ncell;
    std::memcpy(df->c, d->c, sizeof(cell) * d->ncell);
  }
  inplace = false;
  return true;
}
