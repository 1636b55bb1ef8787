// The reader of a data file: its header line, its cells, and the whole file against the layout
// its profile gives.
#include <cstring>

#include "survint.h"

// The header line: 1 when read, 0 at the end of the file, -1 for a line outside the format.
static int headline(dos::Stream* f, dtahead* hd) {
  char line[HEADLINE + 2];
  int n = rdline(line, HEADLINE, f);
  if (n < 0) return 0;
  if (n > HEADLINE) return -1;
  // exactly five fields; field 2 is not read
  char* fld[5];
  int k = 0;
  fld[k++] = line;
  for (char* c = line; *c; ++c)
    if (*c == ',') {
      if (k == 5) return -1;
      *c = '\0';
      fld[k++] = c + 1;
    }
  if (k != 5) return -1;
  long v[5];
  for (int i = 0; i < 5; ++i) v[i] = numval(fld[i]);
  // skip counts responses: a negative one cannot tell whether the extra block is there
  if (!fits16(v[0]) || !fits16(v[2]) || !fits16(v[3]) || !fits16(v[4]) || v[2] < 0) return -1;
  hd->response = (short)v[0];
  hd->skip = (short)v[2];
  hd->bigtotmtch = (short)v[3];
  hd->bigtotnomtch = (short)v[4];
  return 1;
}

// One body line: 1 when read, 0 at the end of the file, -1 for a line outside the format.
static int cellline(dos::Stream* f, cell* ce) {
  char line[CELLLINE + 2];
  int n = rdline(line, CELLLINE, f);
  if (n < 0) return 0;
  char* c = n > CELLLINE ? nullptr : std::strchr(line, ',');
  if (!c) return -1;
  *c = '\0';
  if (std::strlen(line) > CELLNUM || std::strlen(c + 1) > CELLNUM) return -1;
  long x = numval(line), y = numval(c + 1);
  if (!fits16(x) || !fits16(y)) return -1;
  ce->a = (short)x;
  ce->b = (short)y;
  return 1;
}

void readhead(dos::Stream* f, const char* name, dtahead* hd, defectfn bad) {
  int r = headline(f, hd);
  if (r <= 0) bad(name, r == 0 ? DEF_EMPTY : DEF_DATA);
}

void readcell(dos::Stream* f, const char* name, cell* ce, defectfn bad) {
  int r = cellline(f, ce);
  if (r <= 0) bad(name, r == 0 ? DEF_SHORT : DEF_DATA);
}

void readdata(const char* path, const survey* sv, datafile* df, defectfn bad) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return bad(path, DEF_NOREAD);
  const char* what = nullptr;
  int r = headline(f, &df->hd);
  if (r <= 0) what = r == 0 ? DEF_EMPTY : DEF_DATA;
  long max = what ? 0 : cellcount(sv, df->hd.skip);
  df->ncell = 0;
  for (long j = 0; !what && j < max; ++j) {
    r = cellline(f, &df->c[j]);
    if (r <= 0) what = r == 0 ? DEF_FIT : DEF_DATA;
    else df->ncell = j + 1;
  }
  cell more;
  if (!what && cellline(f, &more) != 0) what = DEF_FIT;  // a line past the last cell
  dos::fclose(f);
  if (what) bad(path, what);
}
