// The profile edits that move counts: the new profile, the new data file worked out cell by cell
// or tallied afresh from NAME.RSP, each response in the new layout, and NAME.RSP rewritten.
#include <cstdio>
#include <cstring>

#include "RESHAPE.h"
#include "rspint.h"

static bool fail(char (&why)[WHYLEN], const char* text) {
  std::snprintf(why, sizeof why, "%s", text);
  return false;
}

static bool ispair(const profile* pr, int qn) {
  return qn > 0 && (pr->pairq[0] == qn || pr->pairq[1] == qn);
}

// The demographic question's choices are the groups.
static bool isgroups(const profile* pr, int qn) { return pr->sv.demog > 1 && qn == 1; }

static bool fits(const char* t, int max) { return std::strlen(t) <= (size_t)max; }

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

bool editneedsrsp(const profile* op, const profedit* ed) {
  if (ed->kind != DELCH) return false;
  if (op->qu[ed->qn].type != 'A') return true;
  return ispair(op, ed->qn) && !ed->droppair;
}

// ---- counts, cell by cell --------------------------------------------------------------------

// The old question of a question of the edited profile; 0 for the one added.
static int oldq(const profedit* ed, int n) {
  if (ed->kind == ADDQ) return n < ed->qn ? n : n == ed->qn ? 0 : n - 1;
  if (ed->kind == DELQ) return n < ed->qn ? n : n + 1;
  return n;
}

// The old choice of a choice of question n of the edited profile; 0 for the one added.
static int oldch(const profile* op, const profedit* ed, int n, int ch) {
  if (n != ed->qn) return ch;
  if (ed->kind == ADDCH) return ch <= op->sv.choicenum[n] ? ch : 0;
  if (ed->kind == DELCH) return ch < ed->ch ? ch : ch + 1;
  return ch;
}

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
  short gone = a->v[k];
  for (int c = k; c < n; ++c) a->v[c] = a->v[c + 1];
  a->v[n] = none;
  bool any = false;
  for (int c = 1; c < n; ++c) {
    if (type == 'C' && gone > 0 && a->v[c] > gone) --a->v[c];  // the later ranks move up
    if (a->v[c] != none) any = true;
  }
  if (!any) blankanswer(a, type);
}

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

static datafile before;  // the old profile's tally of the responses, to check against NAME.DTA
static response moved;

struct retallyctx {
  const profile* op;
  const profile* np;
  const profedit* ed;
  datafile* nd;
  bool ok;
  char why[WHYLEN];
};

static void retallyone(const response* rs, void* p) {
  retallyctx* x = (retallyctx*)p;
  if (!x->ok) return;
  if (!tally(x->op, &before, rs, 1, x->why)) {
    x->ok = false;
    return;
  }
  editanswer(x->op, x->ed, rs, &moved);
  if (!tally(x->np, x->nd, &moved, 1, x->why)) x->ok = false;
}

static void emptydata(const survey* sv, datafile* df) {
  std::memset(&df->hd, 0, sizeof df->hd);
  df->ncell = cellcount(sv, 0);
  std::memset(df->c, 0, sizeof(cell) * (size_t)df->ncell);
}

static bool samedata(const datafile* a, const datafile* b) {
  if (a->hd.response != b->hd.response || a->hd.skip != b->hd.skip ||
      a->hd.bigtotmtch != b->hd.bigtotmtch || a->hd.bigtotnomtch != b->hd.bigtotnomtch ||
      a->ncell != b->ncell)
    return false;
  for (long i = 0; i < a->ncell; ++i)
    if (a->c[i].a != b->c[i].a || a->c[i].b != b->c[i].b) return false;
  return true;
}

bool editretally(const char* rsppath, const profile* op, const datafile* od, const profedit* ed,
                 const profile* np, datafile* nd, char (&why)[WHYLEN], defectfn bad) {
  why[0] = '\0';
  emptydata(&op->sv, &before);
  emptydata(&np->sv, nd);
  retallyctx x = {op, np, ed, nd, true, ""};
  long n = rspeach(rsppath, op, retallyone, &x, bad);
  if (!x.ok) return fail(why, x.why);
  if (n != od->hd.response) {
    std::snprintf(why, sizeof why,
                  "Only %ld of the %d responses were kept one by one, and all are needed", n,
                  (int)od->hd.response);
    return false;
  }
  if (!samedata(&before, od))
    return fail(why, "The responses kept one by one do not give the data file's counts");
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
char wline[RSPLINE + 2];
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

// A record's line onto the text stream (which gives each line its CR LF).
void putline(dos::Stream* out, char kind, long id, short k, const profile* pr, const response* rs,
             unsigned long crc) {
  int n = rspformat(pr, kind, id, k, rs, crc, wline);
  wline[n - 2] = '\n';
  wline[n - 1] = '\0';
  dos::fputs(wline, out);
}

}  // namespace

bool editrsp(const char* rsppath, dos::Stream* out, const profile* op, const profedit* ed,
             const profile* np, unsigned long dtacrc, char (&why)[WHYLEN], defectfn bad) {
  why[0] = '\0';
  for (long id = 1; id <= known; ++id) changes[id] = 0;
  known = 0;
  rspsum sm;
  if (!rspread(rsppath, op, &sm, nullptr, nullptr)) {
    bad(rsppath, rspfault(&sm));
    return fail(why, defecttext(DEF_RSP));
  }
  if (!sm.lastwhole) return fail(why, "the responses file ends in an unfinished change");
  dos::fprintf(out, "TALLIX RESPONSES,3,%d,%lu\n", sm.headbase, dtacrc & 0xFFFFFFFFUL);
  if (!rspopen(&rin, rsppath)) return fail(why, "the responses file (.RSP) cannot be read");
  long at;
  bool ended, ok = rspline(&rin, rline, &at, &ended) >= 0, ingroup = false;
  long left = 0;
  while (ok) {
    int n = rspline(&rin, rline, &at, &ended);
    if (n < 0) break;
    ok = ended && !*rspparse(rline, op, &rrec);
    if (!ok) break;
    if (rrec.kind == '#') {
      long drops = groupdrops(op, ed, rin.off + rin.pos, rrec.id);
      ok = drops >= 0;
      left = rrec.id;
      ingroup = true;
      if (ok && rrec.id - drops > 0)
        dos::fprintf(out, "#%ld,%lu\n", rrec.id - drops, dtacrc & 0xFFFFFFFFUL);
      continue;
    }
    bool drop = rrec.kind == '=' && leftout(op, ed, rrec.id, at);
    if (!drop) {
      if (rrec.kind == '+' || rrec.kind == '*' || (rrec.kind == '-' && rrec.id == 0))
        editanswer(op, ed, &rrec.rs, &moved2);
      putline(out, rrec.kind, rrec.id, rrec.k, np, &moved2, dtacrc);
    }
    if (ingroup && --left == 0) ingroup = false;
  }
  bool failed = rin.failed;
  rspclose(&rin);
  if (!ok || failed) return fail(why, "the responses file (.RSP) cannot be read");
  if (dos::ferror(out)) return fail(why, "the responses file (.RSP) cannot be written");
  return true;
}
