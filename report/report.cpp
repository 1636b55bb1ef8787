// The report's lines. The report is laid out once as a list of pieces (its head, then per part
// each question, the compared pair in the first part), each with its first line and its number
// of lines; a line is then made on demand from its question's figures. A piece is what a printed
// page keeps together; the first piece of a part carries the part's heading, so that a heading
// never stands alone at the foot of a page.
//
// Every line is at most RPTWIDTH columns. A question's piece:
//    3. The services used by the staff were:                      (its summary, wrapped)
//       Several choices. Answered 17, left blank 2; ...          (what the figures are of)
//                                                 Marked   % of 17   % of 38
//       Canteen                                                 (per choice: its title,
//       ██████████████████████████▌               12     70.6%     31.6%      its bar, figures)
//   followed by a blank line.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

constexpr int INDENT = 5;   // choices, bars and notes start in column 6
constexpr int BARW = 40;    // columns of a full bar
constexpr int FIGCOL = 48;  // the figures' columns begin after this one
constexpr int FIGW = 10;    // each figure right-aligned in 10 columns
constexpr int MAXPIECE = 2 + MAXPART * (MAXQ + 1);

enum { HEAD, QUEST, PAIR };

struct piece {
  char kind;
  char opens;  // the first piece of a part: its heading comes first
  short part;
  short qn;
  long start;
  long len;
};

const profile* pr;
const datafile* df;
char dtaname[80];
rptpart parts[MAXPART];
int nparts;
piece pieces[MAXPIECE];
int npieces;
long nlines;

// The figures of the question last asked for; its lines of text (what the figures are of, and
// the number of lines it and the summary take) are made with them. Each thread keeps its own:
// the pages and the web page are made on two threads at once (exportpages.cpp), from a layout
// that neither changes.
thread_local qfigs cur;
thread_local int curpart = -1, curqn = -1;
thread_local char curinfo[INFOLEN];
thread_local int cursummary, curinfolines;

int wrap(const char* text, int width, int k, char* out);

const qfigs* figsof(int part, int qn) {
  if (part != curpart || qn != curqn) {
    tabulate(pr, df, parts[part].grp, qn, &cur);
    curpart = part;
    curqn = qn;
    rptinfo(&cur, curinfo);
    cursummary = wrap(pr->qu[qn].summary, RPTWIDTH - INDENT, 0, nullptr);
    curinfolines = wrap(curinfo, RPTWIDTH - INDENT, 0, nullptr);
  }
  return &cur;
}

// Line k of `text` wrapped to `width` columns at blanks (a word longer than a line is cut); the
// number of lines. out may be null, to count.
int wrap(const char* text, int width, int k, char* out) {
  int n = 0;
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p == '\0') {
    if (out && k == 0) out[0] = '\0';
    return 1;
  }
  while (*p) {
    int len = static_cast<int>(std::strlen(p));
    int take = len;
    if (len > width) {
      take = width;
      while (take > 0 && p[take] != ' ') --take;
      if (take == 0) take = width;
    }
    if (out && n == k) {
      std::memcpy(out, p, take);
      out[take] = '\0';
      while (take > 0 && out[take - 1] == ' ') out[--take] = '\0';
    }
    ++n;
    p += take;
    while (*p == ' ') ++p;
  }
  return n;
}

void pad(char* out, int col) {
  int len = static_cast<int>(std::strlen(out));
  while (len < col) out[len++] = ' ';
  out[len] = '\0';
}

// A figure right-aligned in the next figure column.
void fig(char* out, const char* f) {
  int len = static_cast<int>(std::strlen(out));
  int fl = static_cast<int>(std::strlen(f));
  int blanks = FIGW - fl > 0 ? FIGW - fl : 0;
  if (len + blanks + fl >= RPTLINE) {  // never: a line holds its figures
    std::snprintf(out + len, RPTLINE - len, "%*s%s", blanks, "", f);
    return;
  }
  std::memset(out + len, ' ', blanks);
  std::memcpy(out + len + blanks, f, fl + 1);
}

void rule(char* out) {
  std::memset(out, static_cast<char>(205), RPTWIDTH);  // the double line of code page 437
  out[RPTWIDTH] = '\0';
}

// ---- the head of the report ------------------------------------------------------------------

// The responses file's counts, when there is one (rptverify).
bool havecounts;
long vkept, vverified, vdiffs;

void headtext(int k, char* out, int* count) {
  char resp[FIGLEN], l1[RPTLINE], lv[RESTLEN];
  fmtverified(df->hd.response, vverified, vdiffs, lv);
  fmtresponses(df->hd.response, resp);
  if (pr->sv.demog > 1)
    std::snprintf(l1, sizeof l1, "TALLIX report of %s: %s in %d groups.", dtaname, resp,
                  pr->sv.demog);
  else std::snprintf(l1, sizeof l1, "TALLIX report of %s: %s.", dtaname, resp);
  int nt = wrap(pr->title, RPTWIDTH, 0, nullptr);
  static const char* const notes[] = {
      "Each question's choices stand in order of preference, ties in choice order.",
      "A share or a mean whose base is 0 is shown as \x1A.",
  };
  int nv = havecounts ? 1 : 0;
  *count = nt + 1 + nv + 2 + 1;
  if (!out) return;
  out[0] = '\0';
  if (k < nt) wrap(pr->title, RPTWIDTH, k, out);
  else if (k == nt) std::strcpy(out, l1);
  else if (nv && k == nt + 1) std::snprintf(out, RPTLINE, "%s.", lv);
  else if (k < nt + nv + 3) std::strcpy(out, notes[k - nt - nv - 1]);
}

// ---- a part's heading ------------------------------------------------------------------------

constexpr int PARTLINES = 4;

void parthead(int part, int k, char* out) {
  char resp[FIGLEN];
  out[0] = '\0';
  if (k == 0 || k == 2) return rule(out);
  if (k == 1) {
    fmtresponses(parts[part].responses, resp);
    std::snprintf(out, RPTLINE, " %s: %s", parts[part].name, resp);
  }
}

// ---- a question ------------------------------------------------------------------------------

void colheads(const qfigs* qf, char* out) {
  char t[3][FIGLEN];
  int n = rptheads(qf, t);
  out[0] = '\0';
  pad(out, FIGCOL);
  for (int k = 0; k < n; ++k) fig(out, t[k]);
}

void choiceline(const qfigs* qf, const chfig* f, char* out) {
  char t[3][FIGLEN];
  long num, full;
  std::memset(out, ' ', INDENT);
  rptbarof(qf, f, &num, &full);
  fmtbar(num, full, BARW, out + INDENT);
  pad(out, FIGCOL);
  int n = rptfigs(qf, f, t);
  for (int k = 0; k < n; ++k) fig(out, t[k]);
}

// Line k of question qn in a part (out null: only the count).
int questtext(int part, int qn, int k, char* out) {
  const question* qu = &pr->qu[qn];
  const qfigs* qf = figsof(part, qn);
  const char* info = curinfo;
  // The number, then the summary, its further lines under its first letter.
  int ns = cursummary;
  int ni = curinfolines;
  int count = ns + ni + 1 + 2 * qf->nch + 1;
  if (!out) return count;
  out[0] = '\0';
  if (k < ns) {
    if (k == 0) std::snprintf(out, RPTLINE, "%3d. ", qn);
    else std::memset(out, ' ', INDENT);
    wrap(qu->summary, RPTWIDTH - INDENT, k, out + INDENT);
    return count;
  }
  k -= ns;
  if (k < ni) {
    std::memset(out, ' ', INDENT);
    wrap(info, RPTWIDTH - INDENT, k, out + INDENT);
    return count;
  }
  k -= ni;
  if (k == 0) {
    colheads(qf, out);
    return count;
  }
  k -= 1;
  if (k < 2 * qf->nch) {
    const chfig* f = &qf->f[k / 2];
    if (k % 2 == 0) {
      std::memset(out, ' ', INDENT);
      std::strcpy(out + INDENT, qu->choice[f->ch]);
    } else {
      choiceline(qf, f, out);
    }
  }
  return count;
}

// ---- the compared pair -----------------------------------------------------------------------

int pairtext(int k, char* out) {
  long m = df->hd.bigtotmtch, nm = df->hd.bigtotnomtch, both = m + nm;
  int count = 7;
  if (!out) return count;
  char t[2][FIGLEN];
  out[0] = '\0';
  switch (k) {
    case 0:
      std::snprintf(out, RPTLINE, "     Questions %d and %d compared: both answered in %ld.",
                    pr->pairq[0], pr->pairq[1], both);
      break;
    case 1: {
      pad(out, FIGCOL);
      fig(out, "Count");
      std::snprintf(t[0], sizeof t[0], "%% of %ld", both);
      fig(out, t[0]);
      break;
    }
    case 2: std::strcpy(out, "     Matches: the same choice in both"); break;
    case 4: std::strcpy(out, "     Non-matches: different choices"); break;
    case 3:
    case 5: {
      long v = k == 3 ? m : nm;
      std::memset(out, ' ', INDENT);
      fmtbar(v, both, BARW, out + INDENT);
      pad(out, FIGCOL);
      fmtcount(v, t[0]);
      fmtpct(v, both, t[1]);
      fig(out, t[0]);
      fig(out, t[1]);
      break;
    }
    default: break;
  }
  return count;
}

// Line k of a piece (out null: the count).
int piecetext(const piece* pc, int k, char* out) {
  int extra = pc->opens ? PARTLINES : 0;
  if (out && k < extra) {
    parthead(pc->part, k, out);
    return 0;
  }
  k -= extra;
  int n = 0;
  switch (pc->kind) {
    case HEAD: headtext(k, out, &n); break;
    case QUEST: n = questtext(pc->part, pc->qn, k, out); break;
    default: n = pairtext(k, out); break;
  }
  return n + extra;
}

void add(char kind, bool opens, int part, int qn) {
  piece* pc = &pieces[npieces++];
  pc->kind = kind;
  pc->opens = opens;
  pc->part = static_cast<short>(part);
  pc->qn = static_cast<short>(qn);
  pc->start = nlines;
  pc->len = piecetext(pc, 0, nullptr);
  nlines += pc->len;
}

int pieceat(long n) {
  // Lines are mostly asked for in order: the piece of the last (on this thread) is tried first.
  static thread_local int last;
  if (last < npieces && pieces[last].start <= n && n < pieces[last].start + pieces[last].len)
    return last;
  int lo = 0, hi = npieces - 1;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (pieces[mid].start <= n) lo = mid;
    else hi = mid - 1;
  }
  last = lo;
  return lo;
}

}  // namespace

void rptverify(long kept, long verified, long diffs) {
  havecounts = true;
  vkept = kept;
  vverified = verified;
  vdiffs = diffs;
}

void rptlayout(const profile* p, const datafile* d, const char* name) {
  pr = p;
  df = d;
  std::snprintf(dtaname, sizeof dtaname, "%s", name);
  curpart = curqn = -1;
  nparts = tabparts(pr, df, parts);
  npieces = 0;
  nlines = 0;
  add(HEAD, false, 0, 0);
  for (int pt = 0; pt < nparts; ++pt) {
    // The groups' question is the part itself in every part but the first.
    int first = rptfirst(pt);
    for (int qn = first; qn <= pr->sv.q; ++qn) add(QUEST, qn == first, pt, qn);
    if (pt == 0 && pr->pairq[0] > 0 && pr->pairq[1] > 0) add(PAIR, false, pt, 0);
  }
}

long rptlines() { return nlines; }

void rptline(long n, char (&out)[RPTLINE]) {
  out[0] = '\0';
  if (n < 0 || n >= nlines) return;
  const piece* pc = &pieces[pieceat(n)];
  piecetext(pc, static_cast<int>(n - pc->start), out);
}

long rptpiece(long n) {
  if (n < 0 || n >= nlines) return 0;
  const piece* pc = &pieces[pieceat(n)];
  if (pc->start != n) return 0;
  return pc->len;
}

void rptwhere(long n, char* out, int room) {
  if (n < 0 || n >= nlines) n = nlines - 1;
  const piece* pc = &pieces[pieceat(n)];
  if (pc->kind == HEAD) {
    std::snprintf(out, room + 1, "%s", "The head of the report");
    return;
  }
  const rptpart* pt = &parts[pc->part];
  char what[24];
  if (pc->kind == PAIR) std::strcpy(what, "the compared questions");
  else std::snprintf(what, sizeof what, "question %d", pc->qn);
  // The part's whole name when there is room for it, else its short name; the question always.
  char brief[16];
  if (pt->grp == ALLGRP) std::strcpy(brief, pr->sv.demog > 1 ? "All groups" : "All responses");
  else if (pt->grp > 0) std::snprintf(brief, sizeof brief, "Group %d", pt->grp);
  else std::strcpy(brief, "No group");
  int w = (int)std::strlen(what) + 2;
  if ((int)std::strlen(pt->name) + w <= room)
    std::snprintf(out, room + 1, "%s, %s", pt->name, what);
  else if ((int)std::strlen(brief) + w <= room) std::snprintf(out, room + 1, "%s, %s", brief, what);
  else {
    std::snprintf(out, room + 1, "%s", what);
    out[0] = (char)std::toupper((unsigned char)out[0]);
  }
}

long rptresponses() { return df->hd.response; }
const rptpart* rptpartof(int k) { return &parts[k]; }
int rptnparts() { return nparts; }

// ---- the figures of a question, for every form of the report ---------------------------------

const qfigs* rptfigsof(int part, int qn) { return figsof(part, qn); }

int rptfirst(int part) { return part > 0 && pr->sv.demog > 1 ? 2 : 1; }

void rptinfo(const qfigs* qf, char (&out)[INFOLEN]) {
  int n = qf->nch;
  char head[80];
  std::snprintf(head, sizeof head, "Answered %ld, left blank %ld", qf->answered, qf->blank);
  switch (qf->type) {
    case 'A':
      std::snprintf(out, sizeof out, "One choice. %s; shares of the %ld who answered.", head,
                    qf->answered);
      break;
    case 'B':
      std::snprintf(out, sizeof out,
                    "Several choices. %s; %ld marks in all; shares of the %ld who answered "
                    "(together above 100%%) and of the %ld marks.",
                    head, qf->marks, qf->answered, qf->marks);
      break;
    case 'C':
      std::snprintf(out, sizeof out,
                    "Choices ranked. %s; a choice ranked r of %d earns %d-r points; sorted by "
                    "rank points; mean rank over the times ranked.",
                    head, n, n + 1);
      break;
    default:
      std::snprintf(out, sizeof out,
                    "Choices scored. %s; sorted by total score; mean score per entry.", head);
      break;
  }
}

int rptheads(const qfigs* qf, char (*t)[FIGLEN]) {
  switch (qf->type) {
    case 'A':
      std::strcpy(t[0], "Count");
      std::snprintf(t[1], FIGLEN, "%% of %ld", qf->answered);
      return 2;
    case 'B':
      std::strcpy(t[0], "Marked");
      std::snprintf(t[1], FIGLEN, "%% of %ld", qf->answered);
      std::snprintf(t[2], FIGLEN, "%% of %ld", qf->marks);
      return 3;
    case 'C':
      std::strcpy(t[0], "Ranked");
      std::strcpy(t[1], "Points");
      std::strcpy(t[2], "Mean rank");
      return 3;
    default:
      std::strcpy(t[0], "Entries");
      std::strcpy(t[1], "Total");
      std::strcpy(t[2], "Mean");
      return 3;
  }
}

int rptfigs(const qfigs* qf, const chfig* f, char (*t)[FIGLEN]) {
  fmtcount(f->n, t[0]);
  switch (qf->type) {
    case 'A': fmtpct(f->n, qf->answered, t[1]); return 2;
    case 'B':
      fmtpct(f->n, qf->answered, t[1]);
      fmtpct(f->n, qf->marks, t[2]);
      return 3;
    case 'C':
      fmtcount(f->w, t[1]);
      fmtmeanrank(f->n, f->w, qf->nch, t[2]);
      return 3;
    default:
      fmtcount(f->w, t[1]);
      fmtmean(f->w, f->n, t[2]);
      return 3;
  }
}

// A and B bars are shares of those who answered; C and D bars run against the choice in front.
void rptbarof(const qfigs* qf, const chfig* f, long* num, long* full) {
  bool share = qf->type == 'A' || qf->type == 'B';
  *num = share ? f->n : f->w;
  *full = share ? qf->answered : qf->top;
}

const profile* rptprofile() { return pr; }
const datafile* rptdata() { return df; }

static void rptlinefn(long n, char (&out)[RPTLINE]) { rptline(n, out); }

const viewtext* rptview() {
  static viewtext vt;
  vt.title = pr->title;
  vt.n = nlines;
  vt.line = rptlinefn;
  vt.where = rptwhere;
  vt.piece = rptpiece;
  return &vt;
}
