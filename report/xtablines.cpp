// The cross-tabulation as lines of text, for the viewer, the printer and NAME.XTB:
//
//   TALLIX cross-tabulation of DEMO.DTA: 19 responses.
//   Rows, the groups (question 1): The responses were grouped by department as follows:
//      1 Sales ...
//   Columns, question 2: Satisfaction with the canteen was rated as follows:
//      1 Very satisfied ...
//   Each cell: the count, its share of the row, its share of the column.
//
//                            1        2        3        4    Blank    Total
//   1 Sales                  2        1        ...
//                        40.0%    20.0%
//                        33.3%    14.3%
//   ...
//   Chi-square 3.456, 6 degrees of freedom, p = 0.7498; Cramer's V 0.329.
//
// The columns run in bands of six, so that a table of 40 choices still reads on 80 columns.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

constexpr int LABELW = 20;   // the rows' names
constexpr int COLW = 9;      // each column
constexpr int BANDCOLS = 6;  // columns a band
constexpr int XTMAXLINES = 2200;

char lines[XTMAXLINES][RPTLINE];
long nlines;
long bandfirst[MAXXT], bandend;  // the first line of each band, the line after the last
int nbands;

char* next() {
  if (nlines >= XTMAXLINES) return lines[XTMAXLINES - 1];
  lines[nlines][0] = '\0';
  return lines[nlines++];
}

void put(const char* text) { std::snprintf(next(), RPTLINE, "%s", text); }

// A long text wrapped at blanks, its further lines indented by `ind`.
void putwrapped(const char* text, int ind) {
  char buf[RPTLINE * 3];
  std::snprintf(buf, sizeof buf, "%s", text);
  const char* p = buf;
  bool first = true;
  while (*p) {
    int width = first ? RPTWIDTH : RPTWIDTH - ind;
    int len = static_cast<int>(std::strlen(p)), take = len;
    if (len > width) {
      take = width;
      while (take > 0 && p[take] != ' ') --take;
      if (take == 0) take = width;
    }
    char* out = next();
    std::snprintf(out, RPTLINE, "%*s%.*s", first ? 0 : ind, "", take, p);
    p += take;
    while (*p == ' ') ++p;
    first = false;
  }
}

void right(char* out, const char* f, int w) {
  int len = static_cast<int>(std::strlen(out));
  std::snprintf(out + len, RPTLINE - len, "%*s", w, f);
}

// The name of category k of the row question (or the column's, `col`).
void catname(const profile* pr, const xtab* xt, bool col, int k, char* out, int width) {
  int qn = col ? xt->cq : xt->rq;
  bool grp = col ? xt->cgrp : xt->rgrp;
  int n = col ? xt->nc : xt->nr;
  if (k == n) std::snprintf(out, width + 1, "%s", grp ? "No group" : "Blank");
  else std::snprintf(out, width + 1, "%d %s", k + 1, pr->qu[qn].choice[k + 1]);
}

void putquestion(const profile* pr, const xtab* xt, bool col) {
  int qn = col ? xt->cq : xt->rq;
  bool grp = col ? xt->cgrp : xt->rgrp;
  char t[RPTLINE];
  if (grp)
    std::snprintf(t, sizeof t, "%s, the groups (question 1): %s", col ? "Columns" : "Rows",
                  pr->qu[qn].summary);
  else
    std::snprintf(t, sizeof t, "%s, question %d: %s", col ? "Columns" : "Rows", qn,
                  pr->qu[qn].summary);
  putwrapped(t, 5);
  int n = col ? xt->nc : xt->nr;
  for (int k = 0; k < n; ++k) {
    char name[CHOLINE + 8];
    catname(pr, xt, col, k, name, sizeof name - 1);
    std::snprintf(next(), RPTLINE, "     %s", name);
  }
}

// One band: the columns cols[0 .. n - 1], where index nc is the extra column and nc + 1 the
// total.
void putband(const profile* pr, const xtab* xt, const int* cols, int n) {
  char* h = next();
  std::memset(h, ' ', LABELW);
  h[LABELW] = '\0';
  for (int i = 0; i < n; ++i) {
    int c = cols[i];
    char name[16];
    if (c == xt->nc + 1) std::strcpy(name, "Total");
    else if (c == xt->nc) std::strcpy(name, xt->cgrp ? "No group" : "Blank");
    else std::snprintf(name, sizeof name, "%d", c + 1);
    right(h, name, COLW);
  }
  char* r = next();
  std::memset(r, '-', LABELW + COLW * n);
  r[LABELW + COLW * n] = '\0';
  // The rows: the categories, the extra row when shown, the total (-1).
  int rows[MAXXT + 1], nrow = 0;
  for (int k = 0; k < xt->nr; ++k) rows[nrow++] = k;
  if (xt->rextra) rows[nrow++] = xt->nr;
  rows[nrow++] = -1;
  for (int i = 0; i < nrow; ++i) {
    int row = rows[i];
    long rtot = row >= 0 ? xt->rt[row] : xt->total;
    char* l[3] = {next(), next(), next()};
    if (row >= 0) catname(pr, xt, false, row, l[0], LABELW - 1);
    else std::strcpy(l[0], "Total");
    for (int k = 0; k < 3; ++k) {
      int len = static_cast<int>(std::strlen(l[k]));
      std::memset(l[k] + len, ' ', LABELW - len);
      l[k][LABELW] = '\0';
    }
    for (int j = 0; j < n; ++j) {
      int c = cols[j];
      bool tot = c == xt->nc + 1;
      long v = row >= 0 ? (tot ? rtot : xt->t[row][c]) : (tot ? xt->total : xt->ct[c]);
      long ctot = tot ? xt->total : xt->ct[c];
      char f[3][FIGLEN];
      fmtcount(v, f[0]);
      fmtpct(v, rtot, f[1]);
      fmtpct(v, ctot, f[2]);
      for (int k = 0; k < 3; ++k) right(l[k], f[k], COLW);
    }
    put("");
  }
}

void puttest(const xtab* xt) {
  const chires* cr = &xt->cr;
  char t[RPTLINE];
  if (!cr->tested) {
    putwrapped(cr->why, 0);
    return;
  }
  char p[32];
  if (cr->p < 0.0001) std::strcpy(p, "p < 0.0001");
  else std::snprintf(p, sizeof p, "p = %.4f", cr->p);
  std::snprintf(t, sizeof t, "Chi-square %.3f, %d degree%s of freedom, %s; Cram\x82r's V %.3f.",
                cr->chi, cr->df, cr->df == 1 ? "" : "s", p, cr->v);
  putwrapped(t, 0);
  std::snprintf(t, sizeof t,
                "Tested: the %d rows and %d columns with responses, of %ld responses; the blanks "
                "and the responses without a group are shown but not tested.",
                cr->rows, cr->cols, cr->total);
  putwrapped(t, 0);
  if (cr->warn) {
    std::snprintf(t, sizeof t,
                  "Warning: %d of the %d expected counts are below 5, more than a fifth of "
                  "them: the p-value may not hold.",
                  cr->low, cr->cells);
    putwrapped(t, 0);
  }
}

}  // namespace

void xtlayout(const profile* pr, const xtab* xt, const char* source, long all) {
  char t[RPTLINE], rests[RESTLEN];
  nlines = 0;
  nbands = 0;
  fmtrests(xt->total, all, rests);
  std::snprintf(t, sizeof t, "TALLIX cross-tabulation of %s: %s.", source, rests);
  putwrapped(t, 5);
  putquestion(pr, xt, false);
  putquestion(pr, xt, true);
  put("Each cell: the count, then its share of the row, then its share of the column.");
  if (xt->multi)
    putwrapped("A response counts under every choice it marked, so that the shares of a row or "
               "a column may add up to more than 100%.",
               0);
  put("");
  int cols[MAXXT + 1], ncol = 0;
  for (int k = 0; k < xt->nc; ++k) cols[ncol++] = k;
  if (xt->cextra) cols[ncol++] = xt->nc;
  cols[ncol++] = xt->nc + 1;
  for (int c0 = 0; c0 < ncol; c0 += BANDCOLS) {
    bandfirst[nbands++] = nlines;
    putband(pr, xt, cols + c0, c0 + BANDCOLS < ncol ? BANDCOLS : ncol - c0);
  }
  bandend = nlines;
  puttest(xt);
}

long xtlines() { return nlines; }

void xtline(long n, char (&out)[RPTLINE]) {
  if (n < 0 || n >= nlines) out[0] = '\0';
  else std::strcpy(out, lines[n]);
}

void xtwhere(long n, char* out, int room) {
  if (nbands == 0 || n < bandfirst[0]) {
    std::snprintf(out, room + 1, "%s", "The questions");
    return;
  }
  if (n >= bandend) {
    std::snprintf(out, room + 1, "%s", "The test");
    return;
  }
  int b = 0;
  while (b + 1 < nbands && bandfirst[b + 1] <= n) ++b;
  std::snprintf(out, room + 1, "Columns, band %d of %d", b + 1, nbands);
}
