// The reader of a data file: its header line, its cells, and the whole file against the layout
// its profile gives.
#include <cstring>

#include "survint.h"

// What a line reader found: the line, the end of the file, a line outside the format, a read
// error of the device.
enum { LINE = 1, END = 0, BAD = -1, FAILED = -2 };

// The defect of each outcome.
static const char* defectof(int r, const char* atend) {
  return r == END ? atend : r == FAILED ? DEF_NOREAD : DEF_DATA;
}

// The header line.
static int headline(dos::Stream* f, dtahead* hd) {
  char line[HEADLINE + 2];
  int n = rdline(line, HEADLINE, f);
  if (n == RDFAIL) return FAILED;
  if (n < 0) return END;
  if (n > HEADLINE) return BAD;
  // exactly five fields; field 2 is not read
  char* fld[5];
  int k = 0;
  fld[k++] = line;
  for (char* c = line; *c; ++c)
    if (*c == ',') {
      if (k == 5) return BAD;
      *c = '\0';
      fld[k++] = c + 1;
    }
  if (k != 5) return BAD;
  long v[5];
  for (int i = 0; i < 5; ++i) v[i] = numval(fld[i]);
  // skip counts responses: a negative one cannot tell whether the extra block is there
  if (!fits16(v[0]) || !fits16(v[2]) || !fits16(v[3]) || !fits16(v[4]) || v[2] < 0) return BAD;
  hd->response = (short)v[0];
  hd->skip = (short)v[2];
  hd->bigtotmtch = (short)v[3];
  hd->bigtotnomtch = (short)v[4];
  return LINE;
}

// One body line split at its first comma: the line in `line` (CELLLINE + 2 places), the comma
// made its end, the second number's text at `*b`, the first number in `*first`. The length the
// line reader gives is the text's own (it ends at its first zero byte), and the first number is
// taken as the comma is looked for: what it takes (blanks, a sign, digits) holds no comma, so the
// first comma lies where it ends or after.
static int cellsplit(dos::Stream* f, char* line, char** b, long* first) {
  int n = rdline(line, CELLLINE, f);
  if (n == RDFAIL) return FAILED;
  if (n < 0) return END;
  if (n > CELLLINE) return BAD;
  const char* after;
  *first = numval(line, &after);
  char* c = line + (after - line);
  while (c < line + n && *c != ',') ++c;
  if (c == line + n) return BAD;
  *c = '\0';
  if (c - line > CELLNUM || line + n - (c + 1) > CELLNUM) return BAD;
  *b = c + 1;
  return LINE;
}

// One body line's two number texts (a and b of CELLLINE + 1 places).
static int celltext(dos::Stream* f, char* a, char* b) {
  char line[CELLLINE + 2];
  char* second;
  long first;
  int r = cellsplit(f, line, &second, &first);
  if (r != LINE) return r;
  std::strcpy(a, line);
  std::strcpy(b, second);
  return LINE;
}

// One body line, its numbers within 16 bits.
static int cellline(dos::Stream* f, cell* ce) {
  char line[CELLLINE + 2];
  char* second;
  long x;
  int r = cellsplit(f, line, &second, &x);
  if (r != LINE) return r;
  long y = numval(second);
  if (!fits16(x) || !fits16(y)) return BAD;
  ce->a = (short)x;
  ce->b = (short)y;
  return LINE;
}

void readhead(dos::Stream* f, const char* name, dtahead* hd, defectfn bad) {
  int r = headline(f, hd);
  if (r != LINE) bad(name, defectof(r, DEF_EMPTY));
}

void readcell(dos::Stream* f, const char* name, cell* ce, defectfn bad) {
  int r = cellline(f, ce);
  if (r != LINE) bad(name, defectof(r, DEF_SHORT));
}

void readcelltext(dos::Stream* f, const char* name, char (&a)[CELLLINE + 1],
                  char (&b)[CELLLINE + 1], defectfn bad) {
  int r = celltext(f, a, b);
  if (r != LINE) bad(name, defectof(r, DEF_SHORT));
}

void readdata(const char* path, const survey* sv, datafile* df, defectfn bad) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return bad(path, DEF_MISSING);
  const char* what = nullptr;
  int r = headline(f, &df->hd);
  if (r != LINE) what = defectof(r, DEF_EMPTY);
  long max = what ? 0 : cellcount(sv, df->hd.skip);
  df->ncell = 0;
  for (long j = 0; !what && j < max; ++j) {
    r = cellline(f, &df->c[j]);
    if (r != LINE) what = defectof(r, DEF_FIT);
    else df->ncell = j + 1;
  }
  if (!what) {  // nothing may follow the last cell
    cell more;
    r = cellline(f, &more);
    if (r == FAILED) what = DEF_NOREAD;
    else if (r != END) what = DEF_FIT;
  }
  dos::fclose(f);
  if (what) bad(path, what);
}
