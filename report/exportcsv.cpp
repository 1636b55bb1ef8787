// NAME.CSV: the live responses of NAME.RSP, one row each, in the order entered (RFC 4180: comma
// between fields, CR LF after each row, a header row of variable names). The columns: id, then
// per question: A Qn, the choice number; B, C and D Qn_k for each choice k (B 1 for marked and 0
// for not, C the rank or empty, D the score or empty). A question left blank leaves all its
// fields empty. Every field is a number or empty, so that none needs quotes.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

struct csvctx {
  const profile* pr;
  const char* rsppath;
  defectfn bad;
  long kept;
  dos::Stream* f;
};

void header(dos::Stream* f, const profile* pr) {
  dos::fputs("id", f);
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    if (pr->qu[qn].type == 'A') dos::fprintf(f, ",Q%d", qn);
    else
      for (int k = 1; k <= pr->sv.choicenum[qn]; ++k) dos::fprintf(f, ",Q%d_%d", qn, k);
  }
  dos::fputs("\n", f);
}

void onerow(const response* rs, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  const profile* pr = cx->pr;
  dos::Stream* f = cx->f;
  dos::fprintf(f, "%ld", rs->id);
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    const answer* an = &rs->an[qn];
    char type = pr->qu[qn].type;
    if (type == 'A') {
      if (an->blank) dos::fputs(",", f);
      else dos::fprintf(f, ",%d", an->v[0]);
      continue;
    }
    for (int k = 1; k <= pr->sv.choicenum[qn]; ++k) {
      // B: 1 or 0; C: the rank, 0 for none; D: the score, -1 for none.
      bool given = type == 'B' || (type == 'C' ? an->v[k] > 0 : an->v[k] >= 0);
      if (an->blank || !given) dos::fputs(",", f);
      else dos::fprintf(f, ",%d", type == 'B' ? (an->v[k] ? 1 : 0) : an->v[k]);
    }
  }
  dos::fputs("\n", f);
}

void csvbody(dos::Stream* f, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  cx->f = f;
  header(f, cx->pr);
  cx->kept = 0;
  if (cx->rsppath && cx->rsppath[0]) cx->kept = rspeach(cx->rsppath, cx->pr, onerow, cx, cx->bad);
}

void nothing(const response*, void*) {}

}  // namespace

bool exportcsv(const char* path, const char* rsppath, defectfn bad, long* kept, char* why) {
  csvctx cx = {rptprofile(), rsppath, bad, 0, nullptr};
  // Read through once before anything is written: a defect of NAME.RSP is met, and shown, while
  // no work file is there to be left behind.
  if (rsppath && rsppath[0]) rspeach(rsppath, cx.pr, nothing, nullptr, bad);
  bool ok = putfile(path, csvbody, &cx, why);
  *kept = cx.kept;
  return ok;
}
