// The reader of a data file: its header line, its cells, and the whole file against the layout
// its profile gives.
#include <cstdio>
#include <cstring>

#include "survint.h"

// What a line reader found: the line, the end of the file, a line outside the format, a read
// error of the device.
enum { LINE = 1, END = 0, BAD = -1, FAILED = -2 };

// The defect of each outcome.
static defkind defectof(int r, defkind atend) {
  return r == END ? atend : r == FAILED ? DEF_NOREAD : DEF_DATA;
}

// What is wrong with the last line found BAD, for the defect's text.
static const char* wrong;

static int refuse(const char* what) {
  wrong = what;
  return BAD;
}

// The header line; its field 2 (the questions) into `*q`.
static int headline(dos::Stream* f, dtahead* hd, long* q = nullptr) {
  char line[HEADLINE + 2];
  int n = rdline(line, HEADLINE, f);
  if (n == RDFAIL) return FAILED;
  if (n < 0) return END;
  if (n > HEADLINE) return refuse("its header line is too long");
  // exactly five fields
  char* fld[5];
  int k = 0;
  fld[k++] = line;
  for (char* c = line; *c; ++c)
    if (*c == ',') {
      if (k == 5) return refuse("its header line has more than five fields");
      *c = '\0';
      fld[k++] = c + 1;
    }
  if (k != 5) return refuse("its header line has fewer than five fields");
  long v[5];
  for (int i = 0; i < 5; ++i) v[i] = numval(fld[i]);
  if (q) *q = v[1];
  if (!fits16(v[0]) || !fits16(v[2]) || !fits16(v[3]) || !fits16(v[4]))
    return refuse("a number of its header line is outside 16 bits");
  // skip counts responses: a negative one cannot tell whether the extra block is there
  if (v[2] < 0) return refuse("its count without a group is below 0");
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
  if (n > CELLLINE) return refuse("a line too long for a cell");
  const char* after;
  *first = numval(line, &after);
  char* c = line + (after - line);
  while (c < line + n && *c != ',') ++c;
  if (c == line + n) return refuse("a cell has no comma");
  *c = '\0';
  if (c - line > CELLNUM || line + n - (c + 1) > CELLNUM)
    return refuse("a number longer than 5 characters");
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
  if (!fits16(x) || !fits16(y)) return refuse("a number outside 16 bits");
  ce->a = (short)x;
  ce->b = (short)y;
  return LINE;
}

void readhead(dos::Stream* f, const char* name, dtahead* hd, defectfn bad) {
  int r = headline(f, hd);
  if (r != LINE) bad(name, {defectof(r, DEF_EMPTY), r == BAD ? wrong : nullptr});
}

void readcell(dos::Stream* f, const char* name, cell* ce, defectfn bad) {
  int r = cellline(f, ce);
  if (r != LINE) bad(name, {defectof(r, DEF_SHORT), r == BAD ? wrong : nullptr});
}

void readcelltext(dos::Stream* f, const char* name, char (&a)[CELLLINE + 1],
                  char (&b)[CELLLINE + 1], defectfn bad) {
  int r = celltext(f, a, b);
  if (r != LINE) bad(name, {defectof(r, DEF_SHORT), r == BAD ? wrong : nullptr});
}

void readdata(const char* path, const survey* sv, datafile* df, defectfn bad) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return bad(path, openfault());
  static char detail[96];
  detail[0] = '\0';
  defkind what = DEF_MISSING;
  bool ok = true;
  long q = 0;
  int r = headline(f, &df->hd, &q);
  if (r != LINE) {
    ok = false;
    what = defectof(r, DEF_EMPTY);
    if (r == BAD) std::snprintf(detail, sizeof detail, "%s", wrong);
  } else if (df->hd.response < 0 || df->hd.bigtotmtch < 0 || df->hd.bigtotnomtch < 0) {
    // every count of a survey runs from 0 to 32767 (TLXADD's line readers take the numbers as
    // they stand)
    ok = false;
    what = DEF_DATA;
    std::snprintf(detail, sizeof detail, "%s",
                  df->hd.response < 0 ? "its count of responses is below 0"
                                      : "a count of the compared pair is below 0");
  } else if (q != sv->q) {
    ok = false;
    what = DEF_FIT;
    std::snprintf(detail, sizeof detail, "%ld questions, its profile %d", q, sv->q);
  }
  long max = ok ? cellcount(sv, df->hd.skip) : 0;
  df->ncell = 0;
  for (long j = 0; ok && j < max; ++j) {
    r = cellline(f, &df->c[j]);
    if (r == LINE && (df->c[j].a < 0 || df->c[j].b < 0)) {
      ok = false;
      what = DEF_DATA;
      std::snprintf(detail, sizeof detail, "line %ld: a count is below 0", j + 2);
      break;
    }
    if (r == LINE) {
      df->ncell = j + 1;
      continue;
    }
    ok = false;
    what = defectof(r, DEF_FIT);
    if (r == BAD) std::snprintf(detail, sizeof detail, "line %ld: %s", j + 2, wrong);
    if (r == END)
      std::snprintf(detail, sizeof detail, "%ld cell%s, its profile %ld", j, j == 1 ? "" : "s",
                    max);
  }
  if (ok) {  // nothing may follow the last cell
    cell more;
    r = cellline(f, &more);
    if (r != END) {
      ok = false;
      what = r == FAILED ? DEF_NOREAD : DEF_FIT;
      if (r != FAILED)
        std::snprintf(detail, sizeof detail, "more cells than the %ld of its profile", max);
    }
  }
  dos::fclose(f);
  if (!ok) bad(path, {what, detail[0] ? detail : nullptr});
}
