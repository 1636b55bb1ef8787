// NAME.CSV: the live responses of NAME.RSP, one row each, in the order entered (RFC 4180: comma
// between fields, CR LF after each row, a header row of variable names). The columns
// (columns.cpp): id, verified (1 or 0), then per question: A Qn, the choice number; B, C and D
// Qn_k for each choice k (B 1 for marked and 0 for not, C the rank or empty, D the score or
// empty). A question left blank leaves all its fields empty. Every field is a number or empty,
// so that none needs quotes. The rows come from the one visit of the responses that NAME.SAV's
// rows come from too (exportrows.cpp).
#include <charconv>
#include <cstring>

#include "commit.h"
#include "replace.h"
#include "rowsint.h"

namespace {

int out = -1;  // the work file's handle; -1 when none is open
bool failed;   // a write of it failed: cause says why
char cause[WHYLEN];
long unflushed;  // bytes written since the device was last set going

// The rows are made in this buffer and written a block at a time; every EARLY bytes or so the
// device is set going, so that little is left for the flush that puts the file in place.
constexpr int ROWMAX = 16 + MAXCOLS * COLNAME;
constexpr long EARLY = 16L << 20;
char buf[2 * ROWMAX + 1];
int used;

void flush() {
  if (used > 0 && !failed && dos::write(out, buf, static_cast<unsigned>(used)) != used) {
    because(cause);
    failed = true;
  }
  unflushed += used;
  if (unflushed >= EARLY) {
    dos::startflush(out);
    unflushed = 0;
  }
  used = 0;
}

// Each field of a value from -1 (empty) to 100, "," and its digits, made once: a row is
// thousands of fields, and all but a few scores are among these.
struct field {
  char b[8];
  int n;
};
constexpr int FIELDS = 102;
field fields[FIELDS];

void makefields() {
  if (fields[0].n) return;
  for (int v = -1; v < FIELDS - 1; ++v) {
    field* f = &fields[v + 1];
    f->b[0] = ',';
    f->n = 1 + (v < 0 ? 0 : static_cast<int>(std::to_chars(f->b + 1, f->b + 8, v).ptr - f->b - 1));
  }
}

char* number(char* p, long v) {
  if (v >= 0 && v < 10) {  // the most common: a rank, a score, a choice below 10
    *p++ = static_cast<char>('0' + v);
    return p;
  }
  return std::to_chars(p, buf + sizeof buf, v).ptr;
}

}  // namespace

bool csvopen(const char* path, const profile* pr, char (&why)[WHYLEN]) {
  why[0] = '\0';
  out = dos::creatwork(path);  // its line ends written here, CR LF
  if (out < 0) {
    because(why);
    return false;
  }
  failed = false;
  unflushed = 0;
  static column cols[MAXCOLS];
  int ncol = columns(pr, cols);
  used = 0;
  for (int j = 0; j < ncol; ++j) {
    if (j) buf[used++] = ',';
    char name[COLNAME];
    colname(&cols[j], name);
    int n = static_cast<int>(std::strlen(name));
    std::memcpy(buf + used, name, n);
    used += n;
  }
  buf[used++] = '\r';
  buf[used++] = '\n';
  flush();
  makefields();
  return true;
}

void csvrow(const colrow* row) {
  char* p = buf + used;
  p = number(p, row->id);
  *p++ = ',';
  *p++ = row->verified ? '1' : '0';
  const short* v = row->v;
  for (int j = 0; j < row->n; ++j) {
    const unsigned x = static_cast<unsigned>(v[j] + 1);
    if (x >= FIELDS) {  // a score above 100
      *p++ = ',';
      if (v[j] >= 0) p = number(p, v[j]);
      continue;
    }
    std::memcpy(p, fields[x].b, sizeof fields[x].b);
    p += fields[x].n;
  }
  *p++ = '\r';
  *p++ = '\n';
  used = static_cast<int>(p - buf);
  if (used > ROWMAX) flush();
}

bool csvclose(bool whole, char (&why)[WHYLEN]) {
  if (out < 0) return false;
  if (whole) flush();
  int h = out;
  out = -1;
  if (!whole || failed) {
    dos::close(h);  // a work file goes when it is closed
    if (whole) std::memcpy(why, cause, sizeof why);
    return false;
  }
  if (dos::putwork(h) != 0) {
    because(why);
    return false;
  }
  return true;
}

bool exportcsv(const char* path, const char* rsppath, defectfn bad, long* kept, char (&why)[WHYLEN],
               long* verified, long* diffs) {
  rowsfiles r;
  exportrows(path, nullptr, rsppath, bad, &r);
  *kept = r.kept;
  if (verified) *verified = r.verified;
  if (diffs) *diffs = r.diffs;
  std::memcpy(why, r.why[0], sizeof why);
  return r.ok[0];
}
