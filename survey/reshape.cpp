// The profile edits that move counts: the new profile, the new data file worked out cell by cell
// or tallied afresh from NAME.RSP, each response in the new layout, and NAME.RSP rewritten.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "RESHAPE.h"
#include "rspint.h"

static bool fail(char (&why)[WHYLEN], const char* text) {
  std::snprintf(why, sizeof why, "%s", text);
  return false;
}

// A profile that compares nothing has 0 and 0 in pairq, so without the qn > 0 test a question
// number of 0 would pass as one of the pair.
static bool ispair(const profile* pr, int qn) {
  return qn > 0 && (pr->pairq[0] == qn || pr->pairq[1] == qn);
}

// The demographic question's choices are the groups.
static bool isgroups(const profile* pr, int qn) { return pr->sv.demog > 1 && qn == 1; }

static bool fits(const char* t, int max) { return std::strlen(t) <= (size_t)max; }

// The title shares the head line with the two counts and their commas, so its room shrinks as they
// gain digits: 99 questions and 1 group take the 5 characters of "99,1,", 100 questions take 6.
int titlemax(const survey* sv) {
  char head[24];
  std::snprintf(head, sizeof head, "%u,%u,", (unsigned)sv->q, (unsigned)sv->demog);
  return PROLINE - (int)std::strlen(head);
}

// ---- the profile -----------------------------------------------------------------------------

static bool addq(const profile* op, const profedit* ed, profile* np, char (&why)[WHYLEN]) {
  int q = op->sv.q, at = ed->qn;
  if (q >= MAXQ) return fail(why, "A survey has at most 100 questions");
  if (at < 1 || at > q + 1) return fail(why, "There is no such place for a question");
  if (isgroups(op, 1) && at == 1)
    return fail(why, "Question 1 holds the demographic groups: a new question comes after it");
  const question* nq = &ed->nq;
  if (nq->type < 'A' || nq->type > 'D') return fail(why, "A question is of type A, B, C or D");
  if (ed->nchoice < 1 || ed->nchoice > MAXCHOICE)
    return fail(why, "A question has 1 to 40 choices");
  if (!fits(nq->text, PROLINE) || !fits(nq->summary, PROLINE) || !fits(nq->note, PROLINE))
    return fail(why, "A line of a question holds at most 98 characters");
  for (int c = 1; c <= ed->nchoice; ++c)
    if (!fits(nq->choice[c], CHOLINE))
      return fail(why, "A choice title holds at most 48 characters");
  for (int n = q; n >= at; --n) {
    np->qu[n + 1] = op->qu[n];
    np->sv.choicenum[n + 1] = op->sv.choicenum[n];
  }
  np->qu[at] = *nq;
  np->sv.choicenum[at] = ed->nchoice;
  np->sv.q = (unsigned short)(q + 1);
  for (int i = 0; i < 2; ++i)
    if (np->pairq[i] >= at) ++np->pairq[i];
  if (!fits(np->title, titlemax(&np->sv)))
    return fail(why, "The survey's title is too long for a 100th question: shorten it first");
  return true;
}

static bool delq(const profile* op, const profedit* ed, profile* np, char (&why)[WHYLEN]) {
  int q = op->sv.q, at = ed->qn;
  if (at < 1 || at > q) return fail(why, "There is no such question");
  if (q <= 1) return fail(why, "A survey keeps at least one question");
  if (isgroups(op, at))
    return fail(why, "Question 1 holds the demographic groups: it stays while there are groups");
  for (int n = at; n < q; ++n) {
    np->qu[n] = op->qu[n + 1];
    np->sv.choicenum[n] = op->sv.choicenum[n + 1];
  }
  np->sv.choicenum[q] = 0;
  np->sv.q = (unsigned short)(q - 1);
  if (ispair(op, at)) {
    np->pairq[0] = np->pairq[1] = 0;
  } else {
    for (int i = 0; i < 2; ++i)
      if (np->pairq[i] > at) --np->pairq[i];
  }
  return true;
}

static bool addch(const profile* op, const profedit* ed, profile* np, char (&why)[WHYLEN]) {
  int at = ed->qn;
  if (at < 1 || at > op->sv.q) return fail(why, "There is no such question");
  int n = op->sv.choicenum[at];
  if (isgroups(op, at) && op->sv.demog >= MAXDEMOG)
    return fail(why, "A survey has at most 9 demographic groups");
  if (n >= MAXCHOICE) return fail(why, "A question has at most 40 choices");
  if (!fits(ed->nq.choice[1], CHOLINE))
    return fail(why, "A choice title holds at most 48 characters");
  std::strcpy(np->qu[at].choice[n + 1], ed->nq.choice[1]);
  np->sv.choicenum[at] = (short)(n + 1);
  if (isgroups(op, at)) ++np->sv.demog;
  return true;
}

static bool delch(const profile* op, const profedit* ed, profile* np, char (&why)[WHYLEN]) {
  int at = ed->qn;
  if (at < 1 || at > op->sv.q) return fail(why, "There is no such question");
  int n = op->sv.choicenum[at], k = ed->ch;
  if (k < 1 || k > n) return fail(why, "The question has no such choice");
  if (n <= 1) return fail(why, "A question keeps at least one choice");
  if (isgroups(op, at) && op->sv.demog <= 2)
    return fail(why, "A survey with demographic groups keeps at least two of them");
  for (int c = k; c < n; ++c) std::strcpy(np->qu[at].choice[c], op->qu[at].choice[c + 1]);
  np->qu[at].choice[n][0] = '\0';
  np->sv.choicenum[at] = (short)(n - 1);
  if (isgroups(op, at)) --np->sv.demog;
  if (ed->droppair && ispair(op, at)) np->pairq[0] = np->pairq[1] = 0;
  return true;
}

bool editprofile(const profile* op, const profedit* ed, profile* np, char (&why)[WHYLEN]) {
  why[0] = '\0';
  *np = *op;
  switch (ed->kind) {
    case ADDQ: return addq(op, ed, np, why);
    case DELQ: return delq(op, ed, np, why);
    case ADDCH: return addch(op, ed, np, why);
    case DELCH: return delch(op, ed, np, why);
  }
  return fail(why, "There is no such edit");
}

// True when the cells cannot give the new counts. In type A a lost choice simply turns the answer
// blank; other types hold a value per choice, and the counts do not tell what else each answer
// held. Matches of a pair likewise depend on both answers of one response. ed->qn is used as an
// index, so the edit must have passed editprofile.
bool editneedsrsp(const profile* op, const profedit* ed) {
  if (ed->kind != DELCH) return false;
  if (op->qu[ed->qn].type != 'A') return true;
  return ispair(op, ed->qn) && !ed->droppair;
}

// ---- counts, cell by cell --------------------------------------------------------------------

// The old question of a question of the edited profile; 0 for the one added.
static int oldq(const profedit* ed, int n) {
  // With a question added at 3, new 4 is old 3 and new 3 has no old one. With 3 deleted, new 3 is
  // old 4.
  if (ed->kind == ADDQ) return n < ed->qn ? n : n == ed->qn ? 0 : n - 1;
  if (ed->kind == DELQ) return n < ed->qn ? n : n + 1;
  return n;
}

// The old choice of a choice of question n of the edited profile; 0 for the one added.
static int oldch(const profile* op, const profedit* ed, int n, int ch) {
  // With choice 2 deleted, new 2 is old 3. With a choice added to four, new 5 gives 0.
  if (n != ed->qn) return ch;
  if (ed->kind == ADDCH) return ch <= op->sv.choicenum[n] ? ch : 0;
  if (ed->kind == DELCH) return ch < ed->ch ? ch : ch + 1;
  return ch;
}

// Read in place of a cell the old layout does not have, such as the block without a group when
// skip is 0, so that callers can add it untested.
static const cell zerocell = {0, 0};

// The places of the old file's counts, worked out once an edit.
static places opl;

// An old count by its place (cellof's terms); a place the old file does not have holds 0.
static const cell* oldcell(const profile* op, const datafile* od, int grp, int qn, int ch) {
  const survey* sv = &op->sv;
  if (grp == TRAIL)
    return qn >= 1 && qn <= sv->q && ch == 0 ? &od->c[trailat(&opl, qn)] : &zerocell;
  if (grp < 0 || grp > sv->demog || opl.grpat[grp] < 0 || qn < 0 || qn > sv->q) return &zerocell;
  if (ch < 0 || (qn == 0 ? ch != 0 : ch > sv->choicenum[qn])) return &zerocell;
  return &od->c[cellat(&opl, grp, qn, ch)];
}

// A count moved into the new file; false when it leaves 0 to 32767.
static bool add(cell* c, long a, long b, char (&why)[WHYLEN]) {
  long na = c->a + a, nb = c->b + b;
  if (na > MAXCOUNT || nb > MAXCOUNT)
    return fail(why, "A count of the edited survey would pass 32767");
  if (na < 0 || nb < 0) return fail(why, "The counts of the data file do not add up");
  c->a = (short)na;
  c->b = (short)nb;
  return true;
}

long edittouch(const profile* op, const datafile* od, const profedit* ed) {
  if (!od) return 0;
  placesof(&op->sv, od->hd.skip, &opl);
  if (ed->kind == DELQ) return oldcell(op, od, TRAIL, ed->qn, 0)->a;
  if (ed->kind != DELCH) return 0;
  long n = 0;
  for (int g = 0; g <= op->sv.demog; ++g) {
    if (opl.grpat[g] < 0) continue;
    n += oldcell(op, od, g, ed->qn, ed->ch)->a;
  }
  return n;
}

// The old blocks whose counts go into block g of the edited file; their number.
static int sources(const profile* op, const profedit* ed, int g, int* src) {
  bool grp = isgroups(op, ed->qn) && (ed->kind == ADDCH || ed->kind == DELCH);
  if (grp && ed->kind == DELCH) {
    int k = ed->ch;
    if (g == 0) {
      int ns = 0;
      if (opl.grpat[0] >= 0) src[ns++] = 0;
      src[ns++] = k;
      return ns;
    }
    src[0] = g < k ? g : g + 1;
    return 1;
  }
  if (grp && ed->kind == ADDCH && g > op->sv.demog) return 0;
  src[0] = g;
  return 1;
}

// The places of the new file's counts.
static places npl;

// One old block added into block g of the new file.
static bool addblock(const profile* op, const datafile* od, const profedit* ed, const profile* np,
                     datafile* nd, int g, int og, char (&why)[WHYLEN]) {
  const survey* nsv = &np->sv;
  const cell* ob = oldcell(op, od, og, 0, 0);
  if (!add(&nd->c[cellat(&npl, g, 0, 0)], ob->a, ob->b, why)) return false;
  bool rank = ed->kind == ADDCH && op->qu[ed->qn].type == 'C';
  for (int n = 1; n <= nsv->q; ++n) {
    int o = oldq(ed, n);
    cell* qc = &nd->c[cellat(&npl, g, n, 0)];
    if (o == 0) {  // a new question: every response of the block left it blank
      if (!add(qc, 0, ob->a, why)) return false;
      continue;
    }
    const cell* oq = oldcell(op, od, og, o, 0);
    if (!add(qc, oq->a, oq->b, why)) return false;
    for (int ch = 1; ch <= nsv->choicenum[n]; ++ch) {
      int oc = oldch(op, ed, n, ch);
      if (oc == 0) continue;
      const cell* c = oldcell(op, od, og, o, oc);
      long pts = c->b;
      if (rank && n == ed->qn) pts += c->a;  // ranked among one choice more: a point more each
      if (!add(&qc[ch], c->a, pts, why)) return false;
    }
    if (ed->kind == DELCH && n == ed->qn) {  // those who chose it now left it blank
      long gone = oldcell(op, od, og, o, ed->ch)->a;
      if (!add(qc, -gone, gone, why)) return false;
    }
  }
  return true;
}

bool editcells(const profile* op, const datafile* od, const profedit* ed, const profile* np,
               datafile* nd, char (&why)[WHYLEN]) {
  why[0] = '\0';
  if (editneedsrsp(op, ed)) return fail(why, "The new counts need every response kept one by one");
  const survey* nsv = &np->sv;
  placesof(&op->sv, od->hd.skip, &opl);
  nd->hd = od->hd;
  if (isgroups(op, ed->qn) && ed->kind == DELCH) {
    long skip = od->hd.skip + (long)oldcell(op, od, ed->ch, 0, 0)->a;
    if (skip > MAXCOUNT) return fail(why, "A count of the edited survey would pass 32767");
    nd->hd.skip = (short)skip;
  }
  if (op->pairq[0] != 0 && np->pairq[0] == 0) nd->hd.bigtotmtch = nd->hd.bigtotnomtch = 0;
  nd->ncell = cellcount(nsv, nd->hd.skip);
  placesof(nsv, nd->hd.skip, &npl);
  std::memset(nd->c, 0, sizeof(cell) * (size_t)nd->ncell);

  for (int g = 0; g <= nsv->demog; ++g) {
    if (npl.grpat[g] < 0) continue;
    int src[2];
    int ns = sources(op, ed, g, src);
    for (int i = 0; i < ns; ++i)
      if (!addblock(op, od, ed, np, nd, g, src[i], why)) return false;
  }
  for (int n = 1; n <= nsv->q; ++n) {
    cell* t = &nd->c[trailat(&npl, n)];
    int o = oldq(ed, n);
    if (o == 0) {
      if (!add(t, 0, od->hd.response, why)) return false;
      continue;
    }
    const cell* ot = oldcell(op, od, TRAIL, o, 0);
    if (!add(t, ot->a, ot->b, why)) return false;
    if (ed->kind == DELCH && n == ed->qn) {
      long gone = edittouch(op, od, ed);
      if (!add(t, -gone, gone, why)) return false;
    }
  }
  return true;
}

// ---- single responses ------------------------------------------------------------------------

static void copyanswer(const answer* in, answer* out) { *out = *in; }

// Type D marks an empty place with -1, so 0 counts as an answer there; the other types use 0.
static void blankanswer(answer* a, char type) {
  a->blank = true;
  for (int c = 0; c <= MAXCHOICE; ++c) a->v[c] = type == 'D' ? -1 : 0;
}

// A's answer without choice k: blank when it was the one chosen, later choices one down.
static void dropchoice(answer* a, char type, int n, int k) {
  if (a->blank) return;
  if (type == 'A') {
    if (a->v[0] == k) blankanswer(a, type);
    else if (a->v[0] > k) --a->v[0];
    return;
  }
  short none = type == 'D' ? -1 : 0;
  // The removed rank is kept before the shift overwrites it. Ranks 2, 1, 3 without choice 2 become
  // 2, 3 and then 1, 2. If the choice was unranked, gone is 0 and the ranks stay.
  short gone = a->v[k];
  for (int c = k; c < n; ++c) a->v[c] = a->v[c + 1];
  a->v[n] = none;
  bool any = false;
  for (int c = 1; c < n; ++c) {
    if (type == 'C' && gone > 0 && a->v[c] > gone) --a->v[c];  // the later ranks move up
    if (a->v[c] != none) any = true;
  }
  // An answer whose last value went with the choice must be counted as blank.
  if (!any) blankanswer(a, type);
}

// in and out must be separate: with ADDQ, copying upwards in place would overwrite answers not yet
// read.
void editanswer(const profile* op, const profedit* ed, const response* in, response* out) {
  out->id = in->id;
  int q = op->sv.q;
  switch (ed->kind) {
    case ADDQ:
      for (int n = 1; n <= q + 1; ++n) {
        if (n < ed->qn) copyanswer(&in->an[n], &out->an[n]);
        else if (n == ed->qn) blankanswer(&out->an[n], ed->nq.type);
        else copyanswer(&in->an[n - 1], &out->an[n]);
      }
      break;
    case DELQ:
      for (int n = 1; n < q; ++n) copyanswer(&in->an[n < ed->qn ? n : n + 1], &out->an[n]);
      break;
    case ADDCH: {
      for (int n = 1; n <= q; ++n) copyanswer(&in->an[n], &out->an[n]);
      answer* a = &out->an[ed->qn];
      // The place of the new choice is set to the type's empty value, so it does not pass for an
      // answer.
      int nc = op->sv.choicenum[ed->qn] + 1;
      if (nc <= MAXCHOICE) a->v[nc] = op->qu[ed->qn].type == 'D' ? -1 : 0;
      break;
    }
    case DELCH:
      for (int n = 1; n <= q; ++n) copyanswer(&in->an[n], &out->an[n]);
      dropchoice(&out->an[ed->qn], op->qu[ed->qn].type, op->sv.choicenum[ed->qn], ed->ch);
      break;
  }
}

// ---- counts tallied afresh from NAME.RSP -----------------------------------------------------
// Every live response tallied under the old profile and, in the new layout, under the new one, as
// tally() adds a response: from its answers packed (answerpack) straight from the line of its
// record, the counts kept wide, every block there (that of the responses without a group too),
// and held to 32767 once at the end. A tally only adds, so a count past 32767 at the end is one
// that passed it on the way. The answers are those the reading of NAME.RSP checked, each one its
// question can take, and an edit keeps an answer one the edited question can take: nothing to
// check on the way. What the rewrite of the record needs of it is kept (lineinfo).

namespace {

struct wide {
  long response, skip, match, nomatch;
  places pl;  // the layout with the block of the responses without a group
  int a[MAXCELLS], b[MAXCELLS];
};

wide oldw, neww;  // the old profile's tally, to check against NAME.DTA; the new one's

// The counts cleared: all of them, or with `only` above 0 those wideadd() adds for question
// `only` alone.
void widestart(const survey* sv, wide* w, int only = 0) {
  w->response = w->skip = w->match = w->nomatch = 0;
  placesof(sv, 1, &w->pl);
  if (only == 0) {
    long n = cellcount(sv, 1);
    std::memset(w->a, 0, sizeof(int) * (size_t)n);
    std::memset(w->b, 0, sizeof(int) * (size_t)n);
    return;
  }
  for (int g = 0; g <= sv->demog; ++g) {
    if (w->pl.grpat[g] < 0) continue;
    w->a[cellat(&w->pl, g, 0, 0)] = w->b[cellat(&w->pl, g, 0, 0)] = 0;
    const long at = cellat(&w->pl, g, only, 0);
    std::memset(w->a + at, 0, sizeof(int) * (size_t)(1 + sv->choicenum[only]));
    std::memset(w->b + at, 0, sizeof(int) * (size_t)(1 + sv->choicenum[only]));
  }
  w->a[trailat(&w->pl, only)] = w->b[trailat(&w->pl, only)] = 0;
}

// One response added, its answers packed, question j's at pq[j]: the counts tally() adds
// (tally.cpp); with `only` above 0, those of question `only` alone, beside the header's and the
// block's.
void wideadd(const profile* pr, wide* w, const short* const* pq, int only = 0) {
  const survey* sv = &pr->sv;
  int grp = sv->demog <= 1 ? 1 : pq[1][0] == 0 ? 0 : pq[1][1];
  ++w->response;
  if (grp == 0) ++w->skip;
  int pa = pr->pairq[0], pb = pr->pairq[1];
  if (pa > 0 && pb > 0 && pq[pa][0] > 0 && pq[pb][0] > 0) {
    if (pq[pa][1] == pq[pb][1]) ++w->match;
    else ++w->nomatch;
  }
  const long base = w->pl.grpat[grp];
  int* const a = w->a;
  int* const b = w->b;
  ++a[base];
  for (int j = only > 0 ? only : 1; j <= (only > 0 ? only : sv->q); ++j) {
    const short* e = pq[j];
    const int m = *e++;
    const long qc = base + w->pl.qat[j], tc = trailat(&w->pl, j);
    if (m == 0) {
      ++b[qc], ++b[tc];
      continue;
    }
    ++a[qc], ++a[tc];
    const int n = sv->choicenum[j];
    int* ca = a + qc;
    int* cb = b + qc;
    switch (pr->qu[j].type) {
      case 'A':
        if (e[0] >= 1 && e[0] <= n) ++ca[e[0]];
        break;
      case 'B':
        for (int i = 0; i < m; ++i) ++ca[e[2 * i]];
        break;
      case 'C':
        for (int i = 0; i < m; ++i) ++ca[e[2 * i]], cb[e[2 * i]] += n - e[2 * i + 1] + 1;
        break;
      case 'D':
        for (int i = 0; i < m; ++i) ++ca[e[2 * i]], cb[e[2 * i]] += e[2 * i + 1];
        break;
    }
  }
}

// Each count of the wide tally where a data file of `sv` has it: f(i, from, at) for the file's
// i-th cell, whose counts are from->a[at] and from->b[at]. With `old`, the counts of every
// question but `only` come from there (the old profile's tally, whose questions but `only` are
// those of the new one): a removed choice of a question other than the demographic one changes
// no block and no count of another question (editedalone), so the new tally takes only its own.
template <class F>
void wideeach(const survey* sv, const wide* w, const wide* old, int only, F f) {
  places pl;
  placesof(sv, w->skip > 0 ? 1 : 0, &pl);
  for (int g = 0; g <= sv->demog; ++g) {
    if (pl.grpat[g] < 0) continue;  // without responses outside the groups, no block for them
    f(cellat(&pl, g, 0, 0), w, cellat(&w->pl, g, 0, 0));
    for (int j = 1; j <= sv->q; ++j) {
      const wide* from = old && j != only ? old : w;
      const long to = cellat(&pl, g, j, 0), at = cellat(&from->pl, g, j, 0);
      for (int k = 0; k <= sv->choicenum[j]; ++k) f(to + k, from, at + k);
    }
  }
  for (int j = 1; j <= sv->q; ++j) {
    const wide* from = old && j != only ? old : w;
    f(trailat(&pl, j), from, trailat(&from->pl, j));
  }
}

bool headfits(const wide* w) {
  return w->response <= MAXCOUNT && w->match <= MAXCOUNT && w->nomatch <= MAXCOUNT;
}

// The wide counts as a data file; false when one passes 32767.
bool widedata(const survey* sv, const wide* w, datafile* df, const wide* old = nullptr,
              int only = 0) {
  if (!headfits(w)) return false;
  df->hd.response = (short)w->response;
  df->hd.skip = (short)w->skip;
  df->hd.bigtotmtch = (short)w->match;
  df->hd.bigtotnomtch = (short)w->nomatch;
  df->ncell = cellcount(sv, df->hd.skip);
  bool ok = true;
  wideeach(sv, w, old, only, [&](long i, const wide* from, long at) {
    const int a = from->a[at], b = from->b[at];
    df->c[i].a = (short)a;
    df->c[i].b = (short)b;
    ok &= a <= MAXCOUNT && b <= MAXCOUNT;
  });
  return ok;
}

// Whether the wide counts are those of `df`: 1 when they are, 0 when not, -1 when one passes
// 32767.
int wideis(const survey* sv, const wide* w, const datafile* df) {
  if (!headfits(w)) return -1;
  bool fits = true;
  bool same = w->response == df->hd.response && w->skip == df->hd.skip &&
              w->match == df->hd.bigtotmtch && w->nomatch == df->hd.bigtotnomtch &&
              df->ncell == cellcount(sv, (short)w->skip);
  wideeach(sv, w, nullptr, 0, [&](long i, const wide* from, long at) {
    const int a = from->a[at], b = from->b[at];
    fits &= a <= MAXCOUNT && b <= MAXCOUNT;
    same = same && df->c[i].a == a && df->c[i].b == b;
  });
  return !fits ? -1 : same ? 1 : 0;
}

// A removed choice of a question other than the demographic one: the new tally takes only that
// question's counts (widedata).
bool editedalone(const profile* op, const profedit* ed) {
  return ed->kind == DELCH && !isgroups(op, ed->qn);
}

// What the rewrite of a live response's record takes from the re-tally's reading of it, for the
// edited question qn: where the answer to qn begins and ends in its line, when every answer stands
// as answertext writes it; from 0 when not (a line's first byte is its kind).
struct lineinfo {
  unsigned short from, to;
};
lineinfo info[MAXID + 1];
long infomost;     // the highest id the last re-tally took (cleared up to it)
bool infook;       // the last re-tally's lineinfo stands: it read every live response
long inforeading;  // in the reading of NAME.RSP (rspreading) the rewrite is to read
profedit infoed;   // for this edit

short pk[MAXQ * (2 * MAXCHOICE + 1) + 2];  // a response's answers packed
short epk[2 * MAXCHOICE + 2];              // the edited answer packed
const short blankpk[1] = {0};
const short* pq[MAXQ + 2];   // each question's packed answer
const short* npq[MAXQ + 2];  // the same in the new layout
answer edited;

struct retallyctx {
  const profile* op;
  const profile* np;
  const profedit* ed;
  long seen;  // the responses tallied
  bool odd;   // a line not of a checked record
};

// Past a record's kind, id and crc: the comma before its first answer.
const char* answersof(const char* line) {
  const char* p = line + 1;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == ',') ++p;
  while (*p >= '0' && *p <= '9') ++p;
  return p;
}

bool retallyline(const char* line, int len, long id, void* p) {
  retallyctx* x = (retallyctx*)p;
  const profile* op = x->op;
  const profedit* ed = x->ed;
  const char* t = answersof(line);
  bool plain = true;
  short* o = pk;
  lineinfo* li = &info[id];
  for (int j = 1; j <= op->sv.q; ++j) {
    if (*t++ != ',') return !(x->odd = true);
    if (j == ed->qn) li->from = (unsigned short)(t - line);
    pq[j] = o;
    o = answerpack(op->qu[j].type, &t, o, &plain);
    if (j == ed->qn) li->to = (unsigned short)(t - line);
  }
  if (t != line + len) return !(x->odd = true);
  if (!plain) li->from = 0;
  if (id > infomost) infomost = id;
  ++x->seen;
  wideadd(op, &oldw, pq);
  // the answers in the new layout: each as it was, a new question blank, the edited one anew
  const profile* np = x->np;
  for (int j = 1; j <= np->sv.q; ++j) {
    int o = oldq(ed, j);
    npq[j] = o == 0 ? blankpk : pq[o];
  }
  if (ed->kind == DELCH) {
    const short* e = pq[ed->qn];
    const char type = op->qu[ed->qn].type;
    packedanswer(type, &e, &edited);
    dropchoice(&edited, type, op->sv.choicenum[ed->qn], ed->ch);
    answerpacked(&np->qu[ed->qn], np->sv.choicenum[ed->qn], &edited, epk);
    npq[ed->qn] = epk;
  }
  wideadd(np, &neww, npq, editedalone(op, ed) ? ed->qn : 0);
  return true;
}

}  // namespace

bool editretally(const char* rsppath, const profile* op, const datafile* od, const profedit* ed,
                 const profile* np, datafile* nd, char (&why)[WHYLEN], defectfn bad) {
  why[0] = '\0';
  infook = false;
  std::memset(info, 0, sizeof(lineinfo) * (size_t)(infomost + 1));
  infomost = 0;
  const int only = editedalone(op, ed) ? ed->qn : 0;
  widestart(&op->sv, &oldw);
  widestart(&np->sv, &neww, only);
  retallyctx x = {op, np, ed, 0, false};
  long n = rspeachline(rsppath, op, retallyline, &x, bad);
  if (n == x.seen && !x.odd) {
    infook = true;
    inforeading = rspreading();
    infoed = *ed;
  }
  const int same = wideis(&op->sv, &oldw, od);
  if (same < 0 || !widedata(&np->sv, &neww, nd, only ? &oldw : nullptr, only))
    return fail(why, "A count of the data file would pass 32767");
  if (n != od->hd.response) {
    std::snprintf(why, sizeof why,
                  "Only %ld of the %d responses were kept one by one, and all are needed", n,
                  (int)od->hd.response);
    return false;
  }
  if (!same) return fail(why, "The responses kept one by one do not give the data file's counts");
  return true;
}

// ---- NAME.RSP rewritten ----------------------------------------------------------------------

bool editchanges(const profile* op, const profedit* ed, const response* rs) {
  const answer* a = &rs->an[ed->qn];
  if (a->blank) return false;
  if (ed->kind == DELQ) return true;
  if (ed->kind != DELCH) return false;
  switch (op->qu[ed->qn].type) {
    case 'A': return a->v[0] == ed->ch;
    case 'B': return a->v[ed->ch] != 0;
    case 'C': return a->v[ed->ch] > 0;
    default: return a->v[ed->ch] >= 0;
  }
}

namespace {

char rline[RSPLINE + 2];
rsprec rrec, grec;
response moved2, lastans;
rspin rin, ahead;
// Whether the edit changes a response's last answers: 0 not yet known, 1 no, 2 yes.
unsigned char changes[MAXID + 1];
long known;  // cleared up to here

// Whether the = record of response id at `at` is left out: it follows the response's last + or
// * record, and the edit changes those answers.
bool leftout(const profile* op, const profedit* ed, long id, long at) {
  long last = rspwhere(id);
  if (at < last || id < 1 || id > MAXID) return false;
  if (!changes[id]) {
    bool c = rspanswersat(op, last, &lastans) && editchanges(op, ed, &lastans);
    changes[id] = c ? 2 : 1;
    if (id > known) known = id;
  }
  return changes[id] == 2;
}

// The records of the group of n records after offset `from` that are left out.
long groupdrops(const profile* op, const profedit* ed, long from, long n) {
  long drops = 0;
  if (!rspopen(&ahead, rspreadpath())) return -1;
  bool ok = rspseek(&ahead, from);
  for (long i = 0; ok && i < n; ++i) {
    long at;
    bool ended;
    ok = rspline(&ahead, rline, &at, &ended) >= 0 && ended && !*rspparse(rline, nullptr, &grec);
    if (ok && grec.kind == '=' && leftout(op, ed, grec.id, at)) ++drops;
  }
  rspclose(&ahead);
  return ok ? drops : -1;
}

// The new file's bytes, written a block at a time onto its work file.
char wbuf[1 << 16];  // at least two of the longest records
long wlen;
int wout;
bool wfailed;

void flushout() {
  if (wlen > 0 && !wfailed && dos::write(wout, wbuf, (unsigned)wlen) != (int)wlen) wfailed = true;
  wlen = 0;
}

// Room for `n` more bytes at the end of the block: where they go.
char* room(long n) {
  if (wlen + n > (long)sizeof wbuf) flushout();
  return wbuf + wlen;
}

// A record without answers, or one whose answers are not all as the file's writers write them,
// through its parsed form.
void putparsed(char kind, long id, short k, const profile* np, const response* rs,
               unsigned long crc) {
  wlen += rspformat(np, kind, id, k, rs, crc, room(RSPLINE + 2));
}

// The answers of a checked record, from the comma before the first to the line's end `end`:
// where each question's answer begins (at[q + 1] one past the end), when every answer is as
// answertext writes it (no number with a leading zero, no rank 0 of a C question), else false:
// the record is then written again from its parsed form, as it always was.
bool plainanswers(const profile* op, const char* p, const char* end, const char** at) {
  int j = 0;
  for (const char* s = p; s < end; ++s) {
    const char c = *s;
    if (c == ',') {
      if (++j > op->sv.q) return false;
      at[j] = s + 1;
    } else if (c == '0') {
      const char b = s[-1], a = s[1];
      if (b == ',' || b == ' ' || b == '=') {
        if (a >= '0' && a <= '9') return false;
        if (b == '=' && op->qu[j].type == 'C') return false;
      }
    }
  }
  at[j + 1] = end + 1;
  return j == op->sv.q;
}

const char* fieldat[MAXQ + 2];
char ctext[24];  // ",crc" of every record of the new file
int clen;

void putbytes(char* to, const char* from, const char* upto) {
  if (upto > from) {
    std::memcpy(to + wlen, from, (size_t)(upto - from));
    wlen += upto - from;
  }
}

// A record with answers (+, *, -0) in the new layout, its answers from `p` (the comma before the
// first) to the line's end copied as they stand but for the one to question qn, which stands from
// `from` to `to`; false when that answer is not one the old question takes.
bool putanswers(const profile* op, const profedit* ed, const profile* np, const char* line, int len,
                const char* p, const char* from, const char* to) {
  room(len + 40 + RSPANSWER);  // the id and crc whatever their length, an answer, a comma
  char* const out = wbuf;
  const long mark = wlen;
  char* h = out + wlen;
  *h++ = rrec.kind;
  h = std::to_chars(h, h + 12, rrec.id).ptr;
  std::memcpy(h, ctext, (size_t)clen);
  wlen = h + clen - out;
  const char* end = line + len;
  const int qn = ed->qn;
  switch (ed->kind) {
    case ADDQ:  // an empty answer before question qn's (after the last for q + 1)
      putbytes(out, p, from - 1);
      out[wlen++] = ',';
      putbytes(out, from - 1, end);
      break;
    case DELQ:
      putbytes(out, p, from - 1);
      putbytes(out, to, end);
      break;
    case ADDCH: putbytes(out, p, end); break;
    case DELCH: {
      putbytes(out, p, from);
      const char* t = from;
      answer* a = &moved2.an[qn];
      if (!answerat(&op->qu[qn], op->sv.choicenum[qn], &t, a)) {
        wlen = mark;
        return false;
      }
      dropchoice(a, op->qu[qn].type, op->sv.choicenum[qn], ed->ch);
      answertext(&np->qu[qn], np->sv.choicenum[qn], a, out + wlen);
      wlen += (long)std::strlen(out + wlen);
      putbytes(out, to, end);
      break;
    }
  }
  out[wlen++] = '\r';
  out[wlen++] = '\n';
  return true;
}

// A record with answers as putanswers writes it, its answers looked through here; false when
// they are not as answertext writes them.
bool putmoved(const profile* op, const profedit* ed, const profile* np, const char* line, int len) {
  const char* p = answersof(line);
  const char* end = line + len;
  if (!plainanswers(op, p, end, fieldat)) return false;
  // a question added after the last: its answer after the last one's, which ends the line
  const int qn = ed->qn;
  const char* from = qn <= op->sv.q ? fieldat[qn] : end + 1;
  const char* to = qn <= op->sv.q ? fieldat[qn + 1] - 1 : end;
  return putanswers(op, ed, np, line, len, p, from, to);
}

// The same from what the re-tally of the edit kept of the record (lineinfo), when it stands for
// this record at `at`: the live response's last answers, read in this reading of the file.
bool putretallied(const profile* op, const profedit* ed, const profile* np, const char* line,
                  int len, long at) {
  const long id = rrec.id;
  if (!infook || inforeading != rspreading() || infoed.kind != ed->kind || infoed.qn != ed->qn ||
      infoed.ch != ed->ch || id < 1 || id > MAXID || !rsplive(id) || rspwhere(id) != at)
    return false;
  const lineinfo* li = &info[id];
  if (li->from == 0) return false;
  return putanswers(op, ed, np, line, len, answersof(line), line + li->from, line + li->to);
}

}  // namespace

bool editrsp(const char* rsppath, int out, const profile* op, const profedit* ed, const profile* np,
             unsigned long dtacrc, char (&why)[WHYLEN], defectfn bad) {
  why[0] = '\0';
  for (long id = 1; id <= known; ++id) changes[id] = 0;
  known = 0;
  wout = out;
  wlen = 0;
  wfailed = false;
  rspsum sm;
  if (!rspread(rsppath, op, &sm, nullptr, nullptr)) {
    bad(rsppath, rspfault(&sm));
    return fail(why, defecttext(DEF_RSP));
  }
  if (!sm.lastwhole) return fail(why, "the responses file ends in an unfinished change");
  const unsigned long crc = dtacrc & 0xFFFFFFFFUL;
  clen = std::snprintf(ctext, sizeof ctext, ",%lu", crc);
  wlen += std::snprintf(room(64), 64, "TALLIX RESPONSES,3,%d,%lu\r\n", sm.headbase, crc);
  if (!rspopen(&rin, rsppath)) return fail(why, "the responses file (.RSP) cannot be read");
  // each line where it stands in the reader's buffer, until the next is read
  char* line;
  long at;
  bool ended, ok = rspnext(&rin, &line, &at, &ended) >= 0, ingroup = false;
  long left = 0;
  while (ok) {
    int n = rspnext(&rin, &line, &at, &ended);
    if (n < 0) break;
    ok = ended && !*rspparse(line, nullptr, &rrec);
    if (!ok) break;
    if (rrec.kind == '#') {
      long drops = groupdrops(op, ed, rin.off + rin.pos, rrec.id);
      ok = drops >= 0;
      left = rrec.id;
      ingroup = true;
      if (ok && rrec.id - drops > 0)
        wlen += std::snprintf(room(32), 32, "#%ld,%lu\r\n", rrec.id - drops, crc);
      continue;
    }
    bool answers = rrec.kind == '+' || rrec.kind == '*' || (rrec.kind == '-' && rrec.id == 0);
    if (answers) {
      if (!putretallied(op, ed, np, line, n, at) &&
          !putmoved(op, ed, np, line, n)) {  // through the parse and the formatter
        ok = !*rspparse(line, op, &rrec);
        if (!ok) break;
        editanswer(op, ed, &rrec.rs, &moved2);
        putparsed(rrec.kind, rrec.id, rrec.k, np, &moved2, crc);
      }
    } else if (!(rrec.kind == '=' && leftout(op, ed, rrec.id, at))) {
      putparsed(rrec.kind, rrec.id, rrec.k, np, &moved2, crc);
    }
    if (ingroup && --left == 0) ingroup = false;
  }
  bool failed = rin.failed;
  rspclose(&rin);
  if (!ok || failed) return fail(why, "the responses file (.RSP) cannot be read");
  flushout();
  if (wfailed) return fail(why, "the responses file (.RSP) cannot be written");
  return true;
}
