// TLXRESP's reports: the report of a data file on the screen (31), to the printer (33) and to
// disk (34), and the cross-tabulation of two questions (35).
//
// The report is computed from NAME.DTA alone, so that any data file reports alike (DEMO.DTA,
// COMBINED.DTA). Tabulation and statistics are screen-free functions; the report's text is made
// one line at a time from the figures, so that the screen, the printer and the files show the
// same lines and nothing of the report is held but the figures of the question last asked for.
//
// Texts are code-page-437 bytes, as the survey files hold them. One byte of the report's lines,
// NOFIG, stands for a figure that has nothing to be counted against (a base of 0): the screen
// shows it as a dash of the code page, the files and the printer as the dash U+2013. No survey
// text can hold it: to a reader of the survey files that byte (Ctrl-Z) ends the file.
#pragma once

#include "SURVEY.h"

constexpr char NOFIG = '\x1A';
constexpr int RPTLINE = 256;              // bytes of a report line, the zero byte included
constexpr int RPTWIDTH = 78;              // columns of a report line at most
constexpr int MAXPART = MAXDEMOG + 2;     // all groups, the groups, the responses without a group

// ---- tabulation (tabulate.cpp) -------------------------------------------------------------
// A part of the report: the responses it covers. grp is ALLGRP for all responses together, else
// the block of cellof (0 the responses without a group, 1 to demog the groups).
constexpr int ALLGRP = -2;
struct rptpart {
  int grp;
  long responses;
  char name[CHOLINE + 40];
};

// One choice's figures: A, B n = times chosen; C n = times ranked, w = rank points; D n =
// entries, w = total of the scores.
struct chfig {
  short ch;
  long n;
  long w;
};

// One question in one part: its answered and blank counts and its choices in descending order of
// preference (A, B by times chosen, C by rank points, D by total), ties in choice order.
struct qfigs {
  int qn;
  char type;
  short nch;
  long answered;
  long blank;
  long marks;          // B: all marks given; C: all rankings; D: all entries
  long top;            // the largest sort figure: the full length of a C or D bar
  chfig f[MAXCHOICE];  // f[0] to f[nch - 1]
};

// The parts of the report, in order: all together, each group in choice order, the responses
// without a group when there are any. Their number.
int tabparts(const profile* pr, const datafile* df, rptpart* pt);
void tabulate(const profile* pr, const datafile* df, int grp, int qn, qfigs* qf);
// Whether the data file keeps every rule of a tally (survey-files.md): "" or the first rule it
// breaks in `why` (at most 80 characters).
bool tabcheck(const profile* pr, const datafile* df, char* why);

// ---- figures as text (tabulfmt.cpp) --------------------------------------------------------
// Each writes a zero-ended text; a figure whose base is 0 is the one byte NOFIG.
void fmtcount(long n, char* out);                     // "12"
void fmtpct(long num, long base, char* out);          // "31.6%" of the base, one decimal
void fmtmean(long num, long base, char* out);         // num / base, two decimals
void fmtmeanrank(long times, long points, int n, char* out);   // n + 1 - points / times
// A bar of block characters (code page 437: full block 219, left half 221): `num` of `full`
// over `width` columns, to the nearest half column; empty when full is 0.
void fmtbar(long num, long full, int width, char* out);
// "19 responses", "1 response".
void fmtresponses(long n, char* out);

// ---- statistics (stats.cpp) ----------------------------------------------------------------
// The regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x).
double gammp(double a, double x);
double gammq(double a, double x);
// The chance of a chi-square of at least `chi` with `df` degrees of freedom.
double chip(double chi, int df);

constexpr int MAXXT = MAXCHOICE + 2;      // rows or columns of a table: choices or groups, blank
// The test of a table of counts: over the rows and the columns whose total is above 0.
struct chires {
  bool tested;
  char why[81];        // when not tested: the reason
  int rows;            // rows and columns with a total above 0
  int cols;
  long total;
  double chi;
  int df;
  double p;
  double v;            // Cramer's V
  int cells;           // expected counts, and how many of them are below 5
  int low;
  bool warn;           // more than a fifth below 5
};
// tab[r * MAXXT + c] for r < nr, c < nc: the counts tested (blanks and the responses without a
// group are not passed).
void chisq(const long* tab, int nr, int nc, chires* cr);

// ---- the report's lines (report.cpp) -------------------------------------------------------
// The report of one data file: `dtaname` as the user knows it (DEMO.DTA). Lays the report out;
// the lines are then made one at a time.
void rptlayout(const profile* pr, const datafile* df, const char* dtaname);
long rptlines();
void rptline(long n, char* out);           // line n (from 0) in code page 437, NOFIG for "-"
// Where line n stands: the part and question ("All groups together, question 3").
void rptwhere(long n, char* out);
// For the pages: the number of lines of the piece that begins at line n, kept on one page when
// it fits (0 when no piece begins there); negative when it begins a part, which opens a page.
long rptpiece(long n);
// The title of the survey and the responses of the whole file, for headings and files.
const char* rpttitle();
long rptresponses();
const rptpart* rptpartof(int k);
int rptnparts();
