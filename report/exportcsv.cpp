// NAME.CSV: the live responses of NAME.RSP, one row each, in the order entered (RFC 4180: comma
// between fields, CR LF after each row, a header row of variable names). The columns
// (columns.cpp): id, verified (1 or 0), then per question: A Qn, the choice number; B, C and D
// Qn_k for each choice k (B 1 for marked and 0 for not, C the rank or empty, D the score or
// empty). A question left blank leaves all its fields empty. Every field is a number or empty,
// so that none needs quotes.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

struct csvctx {
  const profile* pr;
  const char* rsppath;
  defectfn bad;
  long kept, verified, diffs;
  dos::Stream* f;
  int ncol;
  column cols[MAXCOLS];
};

void header(dos::Stream* f, const csvctx* cx) {
  char name[COLNAME];
  for (int j = 0; j < cx->ncol; ++j) {
    colname(&cx->cols[j], name);
    if (j) dos::fputc(',', f);
    dos::fputs(name, f);
  }
  dos::fputs("\n", f);
}

void onerow(const response* rs, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  dos::Stream* f = cx->f;
  bool v = rspverified(rs->id);
  dos::fprintf(f, "%ld,%d", rs->id, v ? 1 : 0);
  if (v) ++cx->verified, cx->diffs += rspdiffs(rs->id);
  for (int j = 2; j < cx->ncol; ++j) {
    int v = colvalue(cx->pr, rs, &cx->cols[j]);
    if (v < 0) dos::fputc(',', f);
    else dos::fprintf(f, ",%d", v);
  }
  dos::fputs("\n", f);
}

void csvbody(dos::Stream* f, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  cx->f = f;
  header(f, cx);
  cx->kept = cx->verified = cx->diffs = 0;
  if (cx->rsppath && cx->rsppath[0]) cx->kept = rspeach(cx->rsppath, cx->pr, onerow, cx, cx->bad);
}

void nothing(const response*, void*) {}

}  // namespace

bool exportcsv(const char* path, const char* rsppath, defectfn bad, long* kept, char (&why)[WHYLEN],
               long* verified, long* diffs) {
  static csvctx cx;
  cx = {rptprofile(), rsppath, bad, 0, 0, 0, nullptr, 0, {}};
  cx.ncol = columns(cx.pr, cx.cols);
  // Read through once before anything is written: a defect of NAME.RSP is met, and shown, while
  // no work file is there to be left behind.
  if (rsppath && rsppath[0]) rspeach(rsppath, cx.pr, nothing, nullptr, bad);
  bool ok = putfile(path, csvbody, &cx, why);
  *kept = cx.kept;
  if (verified) *verified = cx.verified;
  if (diffs) *diffs = cx.diffs;
  return ok;
}
