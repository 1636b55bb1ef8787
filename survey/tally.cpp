// One response added to a data file or taken from it, by the counts of its answers.
//
// The change is made on a copy of the file's counts and put back only when it keeps every rule:
// an addition may take no number past 32767; a subtraction must leave the file a tally that the
// responses it holds could have made. The block of the responses without a group appears at the
// start of the body with the first such response and goes again with the last.
#include <cstdio>
#include <cstring>

#include "survint.h"

static datafile w;  // the counts as they would be after the change
static bool over;   // a number would pass 32767
static bool under;  // a number would fall below 0
// The numbers an addition made where the counts are has changed, with what they held before, so
// that an addition that would pass 32767 is taken back: at most the header's three, the block
// cell, and two a question and two a choice.
struct undo {
  short* x;
  short was;
};
static undo changed[4 + MAXQ * (2 + 2 * MAXCHOICE)];
static int nchanged;
static bool logged;  // each change entered in `changed`

static void add(short* x, long d) {
  long v = *x + d;
  if (v > MAXCOUNT) over = true, v = MAXCOUNT;
  if (v < 0) under = true;
  if (v < -32768L) v = -32768L;
  if (logged) changed[nchanged++] = {x, *x};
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
  places pl;
  placesof(sv, h->skip, &pl);
  int first = pl.grpat[0] >= 0 ? 0 : 1;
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

// The response's counts added to d (sign 1) or taken from it (-1): the header's, then those of
// its group's block and of the trailing cells, the cells found in the layout `lay`.
static void counts(const profile* pr, datafile* d, short lay, int grp, const response* rs,
                   int sign) {
  const survey* sv = &pr->sv;
  places pl;
  placesof(sv, lay, &pl);
  add(&d->hd.response, sign);
  int pa = pr->pairq[0], pb = pr->pairq[1];
  if (pa > 0 && pb > 0 && !rs->an[pa].blank && !rs->an[pb].blank) {
    if (rs->an[pa].v[0] == rs->an[pb].v[0]) add(&d->hd.bigtotmtch, sign);
    else add(&d->hd.bigtotnomtch, sign);
  }
  add(&d->c[cellat(&pl, grp, 0, 0)].a, sign);
  for (int j = 1; j <= sv->q; ++j) {
    const answer* an = &rs->an[j];
    cell* qc = &d->c[cellat(&pl, grp, j, 0)];
    cell* tc = &d->c[trailat(&pl, j)];
    if (an->blank) {
      add(&qc->b, sign);
      add(&tc->b, sign);
      continue;
    }
    add(&qc->a, sign);
    add(&tc->a, sign);
    int n = sv->choicenum[j];
    cell* cc = qc + 1;
    switch (pr->qu[j].type) {
      case 'A':
        if (an->v[0] >= 1 && an->v[0] <= n) add(&cc[an->v[0] - 1].a, sign);
        break;
      case 'B':
        for (int k = 1; k <= n; ++k)
          if (an->v[k]) add(&cc[k - 1].a, sign);
        break;
      case 'C':
        for (int k = 1; k <= n; ++k)
          if (an->v[k] > 0)
            add(&cc[k - 1].a, sign), add(&cc[k - 1].b, (long)sign * (n - an->v[k] + 1));
        break;
      case 'D':
        for (int k = 1; k <= n; ++k)
          if (an->v[k] >= 0) add(&cc[k - 1].a, sign), add(&cc[k - 1].b, (long)sign * an->v[k]);
        break;
    }
  }
}

// A profile whose counts give a layout: 1 to 100 questions, 1 to 9 groups, 0 to 40 choices.
static bool layoutok(const survey* sv) {
  if (sv->q < 1 || sv->q > MAXQ || sv->demog < 1 || sv->demog > MAXDEMOG) return false;
  for (int j = 1; j <= sv->q; ++j)
    if (sv->choicenum[j] < 0 || sv->choicenum[j] > MAXCHOICE) return false;
  return true;
}

bool tally(const profile* pr, datafile* df, const response* rs, int sign, char* why) {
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
  over = under = false;

  // An addition that keeps the layout is made where the counts are, each number it changes
  // noted, and taken back should one pass 32767: the file's other counts are never looked at.
  if (sign > 0 && !(grp == 0 && df->hd.skip == 0)) {
    logged = true;
    nchanged = 0;
    if (grp == 0) add(&df->hd.skip, sign);
    counts(pr, df, df->hd.skip, grp, rs, sign);
    logged = false;
    if (over) {
      while (nchanged > 0) {
        --nchanged;
        *changed[nchanged].x = changed[nchanged].was;
      }
      setwhy(why, "A count of the data file would pass 32767");
      return false;
    }
    return true;
  }

  const long by = bypass(sv);
  w.hd = df->hd;
  w.ncell = df->ncell;
  std::memcpy(w.c, df->c, sizeof(cell) * df->ncell);

  if (grp == 0 && sign > 0 && w.hd.skip == 0) {  // the first response without a group
    std::memmove(w.c + by, w.c, sizeof(cell) * w.ncell);
    std::memset(w.c, 0, sizeof(cell) * by);
    w.ncell += by;
  }
  if (grp == 0 && sign < 0 && w.hd.skip == 0) {
    setwhy(why, "The data file holds no response without a group");
    return false;
  }
  if (grp == 0) add(&w.hd.skip, sign);
  // the layout the cells are found in: with the first block while this response is in it
  const short lay = grp == 0 && sign < 0 ? (short)(w.hd.skip + 1) : w.hd.skip;
  counts(pr, &w, lay, grp, rs, sign);

  if (sign > 0 && over) {
    setwhy(why, "A count of the data file would pass 32767");
    return false;
  }
  if (sign < 0) {
    bool ok = !under && !over;
    if (ok && grp == 0 && w.hd.skip == 0) {  // the last response without a group: its block goes
      for (long i = 0; i < by; ++i)
        if (w.c[i].a != 0 || w.c[i].b != 0) ok = false;
      std::memmove(w.c, w.c + by, sizeof(cell) * (w.ncell - by));
      w.ncell -= by;
    }
    if (!ok || !keepsrules(pr, &w)) {
      setwhy(why, "The data file holds no such response");
      return false;
    }
  }
  df->hd = w.hd;
  df->ncell = w.ncell;
  std::memcpy(df->c, w.c, sizeof(cell) * w.ncell);
  return true;
}
