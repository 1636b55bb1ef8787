// NAME.CSV: the live responses of NAME.RSP, one row each, in the order entered (RFC 4180: comma
// between fields, CR LF after each row, a header row of variable names). The columns
// (columns.cpp): id, verified (1 or 0), then per question: A Qn, the choice number; B, C and D
// Qn_k for each choice k (B 1 for marked and 0 for not, C the rank or empty, D the score or
// empty). A question left blank leaves all its fields empty. Every field is a number or empty,
// so that none needs quotes.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

struct csvctx {
  const profile* pr;
  const char* rsppath;
  defectfn bad;
  long kept, verified, diffs;
  dos::Stream* f;  // the work file; null once given up
  int ncol;
  column cols[MAXCOLS];
};

csvctx* live;  // the export under way, for its defect routine

// A defect of NAME.RSP met while the rows are written: the work file is given up first, so that
// none is left behind whatever the defect's routine does, then the defect is handed on.
void csvdefect(const char* file, const defect& what) {
  if (live->f) dos::fclose(live->f);  // a work file goes when it is closed
  live->f = nullptr;
  live->bad(file, what);
}

// The rows are made in this buffer and handed to the stream a block at a time.
constexpr int ROWMAX = 16 + MAXCOLS * COLNAME;
char row[2 * ROWMAX + 1];
int used;

void flush(dos::Stream* f) {
  row[used] = '\0';  // no row holds a zero byte
  if (used > 0 && f) dos::fputs(row, f);
  used = 0;
}

void putnum(long v) {
  if (v >= 0 && v < 10) {  // the most common: a rank, a score, a choice below 10
    row[used++] = (char)('0' + v);
    return;
  }
  used = (int)(std::to_chars(row + used, row + sizeof row, v).ptr - row);
}

void header(const csvctx* cx) {
  for (int j = 0; j < cx->ncol; ++j) {
    if (j) row[used++] = ',';
    char name[COLNAME];
    colname(&cx->cols[j], name);
    int n = (int)std::strlen(name);
    std::memcpy(row + used, name, n);
    used += n;
  }
  row[used++] = '\n';
  flush(cx->f);
}

void onerow(const response* rs, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  if (!cx->f) return;
  bool v = rspverified(rs->id);
  putnum(rs->id);
  row[used++] = ',';
  row[used++] = v ? '1' : '0';
  if (v) ++cx->verified, cx->diffs += rspdiffs(rs->id);
  for (int j = 2; j < cx->ncol; ++j) {
    int x = colvalue(cx->pr, rs, &cx->cols[j]);
    row[used++] = ',';
    if (x >= 0) putnum(x);
  }
  row[used++] = '\n';
  if (used > ROWMAX) flush(cx->f);
}

bool csvbody(dos::Stream* f, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  cx->f = f;
  live = cx;
  used = 0;
  header(cx);
  cx->kept = cx->verified = cx->diffs = 0;
  if (cx->rsppath && cx->rsppath[0]) cx->kept = rspeach(cx->rsppath, cx->pr, onerow, cx, csvdefect);
  flush(cx->f);
  return cx->f != nullptr;
}

}  // namespace

bool exportcsv(const char* path, const char* rsppath, defectfn bad, long* kept, char (&why)[WHYLEN],
               long* verified, long* diffs) {
  static csvctx cx;
  cx = {rptprofile(), rsppath, bad, 0, 0, 0, nullptr, 0, {}};
  cx.ncol = columns(cx.pr, cx.cols);
  // NAME.RSP read once, its rows written as it is read; a defect met on the way gives the work
  // file up before it is shown, so that nothing is left behind.
  bool ok = putfile(path, csvbody, &cx, why);
  *kept = cx.kept;
  if (verified) *verified = cx.verified;
  if (diffs) *diffs = cx.diffs;
  return ok;
}
