// The reports of a survey, without screens: the report of a data file, its pages and its files
// on disk, and the cross-tabulation of two questions. Linked by TLXRESP, whose screens
// (RPTCMD.h) show, print and save them.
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
constexpr int RPTLINE = 256;           // bytes of a report line, the zero byte included
constexpr int RPTWIDTH = 78;           // columns of a report line at most
constexpr int MAXPART = MAXDEMOG + 2;  // all groups, the groups, the responses without a group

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
// Whether the data file keeps every rule of a tally (docs/survey-files.md): "" or the first rule it
// breaks in `why`.
bool tabcheck(const profile* pr, const datafile* df, char (&why)[WHYLEN]);

// ---- figures as text (tabulfmt.cpp) --------------------------------------------------------
// Each writes a zero-ended text of at most FIGLEN bytes; a figure whose base is 0 is the one byte
// NOFIG.
constexpr int FIGLEN = 24;
void fmtcount(long n, char (&out)[FIGLEN]);              // "12"
void fmtpct(long num, long base, char (&out)[FIGLEN]);   // "31.6%" of the base, one decimal
void fmtmean(long num, long base, char (&out)[FIGLEN]);  // num / base, two decimals
void fmtmeanrank(long times, long points, int n, char (&out)[FIGLEN]);  // n + 1 - points / times
// A bar of block characters (code page 437: full block 219, left half 221): `num` of `full`
// over `width` columns, to the nearest half column; empty when full is 0.
void fmtbar(long num, long full, int width, char* out);
// "19 responses", "1 response".
void fmtresponses(long n, char (&out)[FIGLEN]);
// How many responses a table or a file rests on: "19 responses", or, when fewer are kept one by
// one than the data file holds, "12 of 31 responses: the other 19 were entered before single
// responses were kept".
constexpr int RESTLEN = 160;
void fmtrests(long kept, long all, char (&out)[RESTLEN]);
// A line of code-page-437 text in UTF-8, NOFIG as the dash U+2013; at most cap bytes with the
// zero byte (a character that would not fit is left off).
void fmtutf8(const char* cp, char* out, int cap);
// One character of the code page in UTF-8 at out, with room for 4 bytes: the count of its bytes.
int utf8char(unsigned char c, char* out);

// ---- statistics (stats.cpp) ----------------------------------------------------------------
// The regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x).
double gammp(double a, double x);
double gammq(double a, double x);
// The chance of a chi-square of at least `chi` with `df` degrees of freedom.
double chip(double chi, int df);

constexpr int MAXXT = MAXCHOICE + 2;  // rows or columns of a table: choices or groups, blank
// The test of a table of counts: over the rows and the columns whose total is above 0.
struct chires {
  bool tested;
  char why[WHYLEN];  // when not tested: the reason
  int rows;          // rows and columns with a total above 0
  int cols;
  long total;
  double chi;
  int df;
  double p;
  double v;   // Cramer's V
  int cells;  // expected counts, and how many of them are below 5
  int low;
  bool warn;  // more than a fifth below 5
};
// tab[r * MAXXT + c] for r < nr, c < nc: the counts tested (blanks and the responses without a
// group are not passed).
void chisq(const long* tab, int nr, int nc, chires* cr);

// ---- the report's lines (report.cpp) -------------------------------------------------------
// The report of one data file: `dtaname` as the user knows it (DEMO.DTA). Lays the report out;
// the lines are then made one at a time.
void rptlayout(const profile* pr, const datafile* df, const char* dtaname);
// What the responses file says of the data file's responses, for the report's head (given before
// rptlayout; none when it is not called): how many are kept one by one, how many of those are
// verified by a second typing, and the differences found.
void rptverify(long kept, long verified, long diffs);
// "31 responses, 12 of them verified by a second typing, 3 differences found".
void fmtverified(long all, long verified, long diffs, char (&out)[RESTLEN]);
long rptlines();
void rptline(long n, char (&out)[RPTLINE]);  // line n (from 0) in code page 437, NOFIG for "-"
// Where line n stands, in at most `room` characters: the part and question ("All groups
// together, question 3"), the part by its short name when its whole name does not fit ("Group 2,
// question 3"), the question alone when neither does.
void rptwhere(long n, char* out, int room);
// For the pages: the number of lines of the piece that begins at line n, kept on one page when
// it fits (0 when no piece begins there).
long rptpiece(long n);
// The responses of the whole file, for headings and files.
long rptresponses();
const rptpart* rptpartof(int k);
int rptnparts();
const profile* rptprofile();
const datafile* rptdata();
// The pieces every form of the report shares (the page of NAME.HTM is made from them too): the
// figures of question qn in part k, the first question of a part (the groups' question only in
// the first), the sentence saying what the figures are of, the figures' headings with their
// bases, a choice's figures, and what its bar is a share of. rptheads and rptfigs give the
// number of figures.
const qfigs* rptfigsof(int part, int qn);
int rptfirst(int part);
constexpr int INFOLEN = 400;
void rptinfo(const qfigs* qf, char (&out)[INFOLEN]);
int rptheads(const qfigs* qf, char (*t)[FIGLEN]);
int rptfigs(const qfigs* qf, const chfig* f, char (*t)[FIGLEN]);
void rptbarof(const qfigs* qf, const chfig* f, long* num, long* full);

// ---- a text to be shown or printed: the report or a cross-tabulation -----------------------
struct viewtext {
  const char* title;                           // code page 437
  long n;                                      // its lines
  void (*line)(long n, char (&out)[RPTLINE]);  // line n
  void (*where)(long n, char* out, int room);  // where line n stands, in `room` characters
  long (*piece)(long n);                       // as rptpiece; null: pages are simply filled
};

// The report laid out last, as a text to be shown or printed.
const viewtext* rptview();

// ---- pages (print.cpp) ------------------------------------------------------------------------
// The printed form of a text: pages of at most 66 lines, each a heading (the title and the page
// number), a blank line and up to PAGEBODY lines, a form feed before every page but the first. A
// piece that fits on a page is not split. Handed on in UTF-8 pieces, each line ended by a line
// feed. The number of pages.
constexpr int PAGELINES = 66;
constexpr int PAGEBODY = 60;
long pages(const viewtext* vt, void (*put)(const char* utf8, void* ctx), void* ctx);

// ---- the cross-tabulation (xtabcalc.cpp) -----------------------------------------------------
// Two questions crossed: the row question's categories down, the column question's across. With
// groups, question 1 stands for them and the table comes from NAME.DTA; two other questions are
// counted from the single responses of NAME.RSP. A B, C or D question crosses as the number of
// responses that marked (ranked, scored) each choice, so a response may count in several cells.
struct xtab {
  short rq, cq;          // the row and the column question
  bool rgrp, cgrp;       // the rows (columns) are the groups
  bool fromrsp;          // counted from NAME.RSP
  short nr, nc;          // categories: choices or groups
  bool rextra, cextra;   // row nr (column nc) is shown: the blanks of a question, always;
                         // the responses without a group, when the data file has them
  long t[MAXXT][MAXXT];  // counts; row nr and column nc: the blanks, or without a group
  long rt[MAXXT];        // the responses of each row, the extra row's at nr
  long ct[MAXXT];        // the responses in each column, the blanks' at nc
  long total;            // the responses the table rests on
  bool multi;            // a B, C or D question is crossed
  chires cr;
};
// Whether question qn of the profile stands for the groups.
bool xtisgroups(const profile* pr, int qn);
// The groups crossed with a question, from NAME.DTA (either may be the rows).
void xtdata(const profile* pr, const datafile* df, int rq, int cq, xtab* xt);
// Two ordinary questions from single responses: begun, each response added, ended (the test).
void xtbegin(const profile* pr, int rq, int cq, xtab* xt);
void xtadd(const profile* pr, const response* rs, xtab* xt);
void xtend(const profile* pr, xtab* xt);

// ---- the cross-tabulation's lines (xtablines.cpp) ------------------------------------------
// The table laid out as lines of text: what it rests on (`source`, the file named), the two
// questions with their choices, the counts with the shares of row and column in bands of
// columns that fit the screen, then the test. `all`: the responses of the data file.
void xtlayout(const profile* pr, const xtab* xt, const char* source, long all);
long xtlines();
void xtline(long n, char (&out)[RPTLINE]);
void xtwhere(long n, char* out, int room);

// ---- files written whole (exportfile.cpp) -----------------------------------------------------
// The marks by which a file shows TALLIX made it: a text its first lines hold.
extern const char RPTMARK[], HTMMARK[], CSVMARK[], SPSMARK[], XTBMARK[];
// NAME.SAV's mark is its file label's start ("TALLIX responses of "), at its place in the header.
extern const char SAVMARK[];
// Whether TALLIX may write `path` without asking: it is not there, or its first lines hold `mark`.
bool ourfile(const char* path, const char* mark);
// The file written whole by `body` under a work name (~TX00000.TMP) in its folder, flushed and
// renamed over `path`. True when it is in place; else false with `why`, the old file as it was
// and no work file left. A body that gives the work file up closes it and returns false; true
// otherwise.
bool putfile(const char* path, bool (*body)(dos::Stream* f, void* ctx), void* ctx,
             char (&why)[WHYLEN]);
// Whether TALLIX may write `path` as NAME.SAV without asking: it is not there, or it is a system
// file whose label is TALLIX's.
bool oursav(const char* path);
// The cause of the DOS layer's last failure in `why`, as the rest of a sentence ("the disk is
// full").
void because(char (&why)[WHYLEN]);
// `path` with its extension replaced by survey's rule (newext): "C:\DATA\DEMO.DTA" and "RPT"
// give "C:\DATA\DEMO.RPT".
constexpr int EXPPATH = 300;  // bytes of a report file's DOS path
void withext(const char* path, const char* ext, char (&out)[EXPPATH]);

// ---- the variables of the responses (columns.cpp) ----------------------------------------------
// A column of NAME.CSV and a variable of NAME.SAV: qn 0 is `id` (k 0) or `verified` (k 1); an A
// question is one column (k 0), a B, C or D question one for each choice k.
struct column {
  short qn;
  short k;
};
constexpr int MAXCOLS = 2 + MAXQ * MAXCHOICE;
constexpr int COLNAME = 16;    // bytes of a column's name: "Q100_40"
constexpr int LABELMAX = 255;  // bytes of a label, in UTF-8, that PSPP keeps
// The columns of the survey in order; their number.
int columns(const profile* pr, column* cols);
void colname(const column* c, char (&out)[COLNAME]);
// A response's row: its number, whether it is verified, and the values of the questions'
// columns in their order (the columns from the third): A the choice, B 1 or 0, C the rank, D the
// score; -1 for an empty field (the question blank, a rank or score not given).
struct colrow {
  long id;
  bool verified;
  int n;  // the questions' columns
  short v[MAXCOLS - 2];
};
// The row of rs, but for `verified`, which the caller sets.
void rowof(const profile* pr, const response* rs, colrow* row);
// The label of a column in UTF-8: the question text, and for a B, C or D column ": " and the
// choice title.
void collabel(const profile* pr, const column* c, char (&out)[LABELMAX + 1]);

// ---- the exports (export*.cpp) ----------------------------------------------------------------
// Each writes one file of "Send Rept. to Disk" for the report laid out last (rptlayout), whole
// and in one step (putfile); false with `why` as putfile gives it.
bool exportrpt(const char* path, char (&why)[WHYLEN]);  // NAME.RPT: the printed pages
bool exportxtb(const char* path, const viewtext* vt,
               char (&why)[WHYLEN]);  // NAME.XTB: a table's pages
bool exporthtm(const char* path,
               char (&why)[WHYLEN]);  // NAME.HTM: one page, inline style and SVG bars
// NAME.CSV: one row per live response of NAME.RSP (`rsppath`; none when it is empty), a defect
// of it handed to `bad`; `kept` gets their number.
// `verified` and `diffs`, when given, get how many of them are verified and the differences
// found.
bool exportcsv(const char* path, const char* rsppath, defectfn bad, long* kept, char (&why)[WHYLEN],
               long* verified = nullptr, long* diffs = nullptr);
// NAME.SAV: the same rows and variables as NAME.CSV, as a system file of the statistics packages
// (ReadStat); `kept` gets the number of rows.
bool exportsav(const char* path, const char* rsppath, defectfn bad, long* kept,
               char (&why)[WHYLEN]);
// The most ReadStat writers NAME.SAV's rows are shared by, each on a thread of its own (0, as at
// the start: as many as the machine's cores less one allow, at most 3). The file is the same
// whatever their number.
void savwriters(int most);
// NAME.CSV (csvpath) and NAME.SAV (savpath) from one visit of the live responses of NAME.RSP
// (rsppath; none when it is empty), each response's row made once for both; a null path leaves
// that file out. A defect of NAME.RSP is handed to `bad` once no work file of either is left,
// and neither is then written.
struct rowsfiles {
  bool ok[2];                  // NAME.CSV, NAME.SAV: written and in place
  char why[2][WHYLEN];         // when not: why
  long kept, verified, diffs;  // the rows, the verified among them, the differences found
};
void exportrows(const char* csvpath, const char* savpath, const char* rsppath, defectfn bad,
                rowsfiles* r, void (*side)() = nullptr);  // side: called after every row
// NAME.SPS: PSPP syntax reading `csvpath` by its name alone (PSPP started in its folder); `kept`,
// `verified` and `diffs` as exportcsv gave them.
bool exportsps(const char* path, const char* csvpath, long kept, long verified, long diffs,
               char (&why)[WHYLEN]);
// ---- the five files of "Send Rept. to Disk" (exports.cpp) --------------------------------------
constexpr int NEXPORT = 5;
enum { EXPRPT, EXPHTM, EXPCSV, EXPSAV, EXPSPS };
extern const char* const EXPORTEXT[NEXPORT];  // "RPT", "HTM", "CSV", "SAV", "SPS"
struct exports {
  char path[NEXPORT][EXPPATH];
  bool ok[NEXPORT];           // written and in place
  char why[NEXPORT][WHYLEN];  // when not: why
  long kept;                  // the rows of NAME.CSV and NAME.SAV
  long verified, diffs;       // of those, the verified, and the differences found
};
// The five paths beside the data file `dtapath`.
void exportpaths(const char* dtapath, exports* ex);
// Whether file k may be written without asking: not there, or made by TALLIX (its mark).
bool exportours(const exports* ex, int k);
// All five written for the report laid out last, the rows from NAME.RSP (`rsppath`; none when
// empty, a defect of it handed to `bad`); NAME.SPS only when NAME.CSV was written.
void exportwrite(const char* rsppath, defectfn bad, exports* ex);

// The text of a report's file in UTF-8: the line converted, HTML's special characters escaped
// (html), a line feed after it (nl).
void pututf8(dos::Stream* f, const char* cp, bool html, bool nl);
// A report's file written through a buffer, handed to its stream a block at a time: the pages
// and the web page are tens of thousands of small pieces. With `hand`, a full buffer goes to it
// in place of the stream (a text made on another thread, exportpages.cpp).
struct textbuf {
  dos::Stream* f;
  void (*hand)(textbuf* t);
  int n;
  char b[1 << 16];
};
void tbput(textbuf* t, const char* s);               // as it is
void tbutf8(textbuf* t, const char* cp, bool html);  // in UTF-8, as pututf8 writes it
void tbflush(textbuf* t);
// The texts of NAME.RPT (pagestext: a text's pages; NAME.XTB likewise) and of NAME.HTM into `t`,
// for the report laid out last; the end flushed.
void pagestext(textbuf* t, const viewtext* vt);
void htmtext(textbuf* t);
