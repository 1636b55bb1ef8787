// NAME.CSV: the live responses of NAME.RSP, one row each, in the order entered (RFC 4180: comma
// between fields, CR LF after each row, a header row of variable names). The columns: id, then
// per question: A Qn, the choice number; B, C and D Qn_k for each choice k (B 1 for marked and 0
// for not, C the rank or empty, D the score or empty). A question left blank leaves all its
// fields empty. Every field is a number or empty, so that none needs quotes.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

struct csvctx {
  const profile* pr;
  const char* rsppath;
  defectfn bad;
  long kept;
  dos::Stream* f;  // the work file; null once given up
};

csvctx* live;  // the export under way, for its defect routine

// A defect of NAME.RSP met while the rows are written: the work file is given up first, so that
// none is left behind whatever the defect's routine does, then the defect is handed on.
void csvdefect(const char* file, const char* what) {
  if (live->f) dos::fclose(live->f);  // a work file goes when it is closed
  live->f = nullptr;
  live->bad(file, what);
}

// The rows are made in this buffer and handed to the stream a block at a time.
constexpr int ROWMAX = 16 + MAXQ * MAXCHOICE * 6;
char row[2 * ROWMAX + 1];
int used;

void flush(dos::Stream* f) {
  row[used] = '\0';  // no row holds a zero byte
  if (used > 0 && f) dos::fputs(row, f);
  used = 0;
}

void put(const char* t, int n) {
  std::memcpy(row + used, t, (size_t)n);
  used += n;
}

void putnum(long v) {
  if (v >= 0 && v < 10) {  // the most common: a rank, a score, a choice below 10
    row[used++] = (char)('0' + v);
    return;
  }
  used = (int)(std::to_chars(row + used, row + sizeof row, v).ptr - row);
}

void header(const profile* pr) {
  put("id", 2);
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    if (pr->qu[qn].type == 'A') {
      put(",Q", 2);
      putnum(qn);
    } else
      for (int k = 1; k <= pr->sv.choicenum[qn]; ++k) {
        put(",Q", 2);
        putnum(qn);
        put("_", 1);
        putnum(k);
      }
    if (used > ROWMAX) flush(live->f);
  }
  put("\n", 1);
}

void onerow(const response* rs, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  if (!cx->f) return;
  const profile* pr = cx->pr;
  putnum(rs->id);
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    const answer* an = &rs->an[qn];
    char type = pr->qu[qn].type;
    if (type == 'A') {
      put(",", 1);
      if (!an->blank) putnum(an->v[0]);
      continue;
    }
    for (int k = 1; k <= pr->sv.choicenum[qn]; ++k) {
      // B: 1 or 0; C: the rank, 0 for none; D: the score, -1 for none.
      bool given = type == 'B' || (type == 'C' ? an->v[k] > 0 : an->v[k] >= 0);
      row[used++] = ',';
      if (an->blank || !given) continue;
      if (type == 'B') row[used++] = an->v[k] ? '1' : '0';
      else putnum(an->v[k]);
    }
  }
  row[used++] = '\n';
  if (used > ROWMAX) flush(cx->f);
}

bool csvbody(dos::Stream* f, void* p) {
  csvctx* cx = static_cast<csvctx*>(p);
  cx->f = f;
  live = cx;
  used = 0;
  header(cx->pr);
  cx->kept = 0;
  if (cx->rsppath && cx->rsppath[0]) cx->kept = rspeach(cx->rsppath, cx->pr, onerow, cx, csvdefect);
  flush(cx->f);
  return cx->f != nullptr;
}

}  // namespace

bool exportcsv(const char* path, const char* rsppath, defectfn bad, long* kept, char* why) {
  csvctx cx = {rptprofile(), rsppath, bad, 0, nullptr};
  // NAME.RSP read once, its rows written as it is read; a defect met on the way gives the work
  // file up before it is shown, so that nothing is left behind.
  bool ok = putfile(path, csvbody, &cx, why);
  *kept = cx.kept;
  return ok;
}
