// NAME.CSV and NAME.SAV from one visit of the live responses of NAME.RSP: the responses counted
// from the index of the reading the survey was opened with (NAME.SAV's header gives their
// number), then each one's last answers read once, made into a row once, and handed to both
// files.
#include <cstring>

#include "rowsint.h"

namespace {

struct visit {
  const profile* pr;
  bool csv, sav;  // the files being written
  void (*side)();
  long n, verified, diffs;
  colrow row;
};

void onerow(const response* rs, void* p) {
  visit* v = static_cast<visit*>(p);
  colrow* row = &v->row;
  rowof(v->pr, rs, row);
  row->verified = rspverified(rs->id);
  if (row->verified) ++v->verified, v->diffs += rspdiffs(rs->id);
  ++v->n;
  if (v->csv) csvrow(row);
  if (v->sav) savrow(row);
  if (v->side) v->side();
}

// A defect met by the count, before any work file is made, noted and handed on.
bool met;
defectfn handed;
void noted(const char* file, const defect& what) {
  met = true;
  handed(file, what);
}

const char NOTREAD[] = "what it rests on could not be read";

}  // namespace

void exportrows(const char* csvpath, const char* savpath, const char* rsppath, defectfn bad,
                rowsfiles* r, void (*side)()) {
  std::memset(r, 0, sizeof *r);
  static visit v;
  v = {};
  v.pr = rptprofile();
  v.side = side;
  const char* path[2] = {csvpath, savpath};
  bool rsp = rsppath && rsppath[0];
  long rows = 0;
  if (rsp) {
    met = false;
    handed = bad;
    rows = rspkept(rsppath, v.pr, noted);
    if (met) {
      for (int k = 0; k < 2; ++k)
        if (path[k]) std::strcpy(r->why[k], NOTREAD);
      return;
    }
  }
  v.csv = csvpath && csvopen(csvpath, v.pr, r->why[0]);
  v.sav = savpath && savopen(savpath, v.pr, rows, r->why[1]);
  long n = 0;
  if (rsp && (v.csv || v.sav)) n = rspvisit(v.pr, onerow, &v);
  bool whole = n >= 0;
  bool opened[2] = {v.csv, v.sav};
  if (v.csv) r->ok[0] = csvclose(whole, r->why[0]);
  if (v.sav) r->ok[1] = savclose(whole, r->why[1]);
  if (!whole) {
    for (int k = 0; k < 2; ++k)
      if (opened[k]) std::strcpy(r->why[k], NOTREAD);
    bad(rsppath, DEF_NOREAD);
    return;
  }
  r->kept = v.n;
  r->verified = v.verified;
  r->diffs = v.diffs;
}
