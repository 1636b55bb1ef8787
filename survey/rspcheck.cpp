// At a program's start: does NAME.RSP belong to NAME.DTA, and was its last change interrupted?
// And a responses file that belongs to no data file set aside under a free name.
//
// A change is saved in two steps: its records appended to NAME.RSP and flushed, then NAME.DTA
// replaced. So NAME.DTA's CRC is that of the last change (they agree), or that of the state
// before it (the second step did not happen: it is done now, when it gives the change's crc), or
// the last change is not whole (the first step did not finish: it is dropped whole). Anything
// else is a data file from elsewhere.
#include <cstdio>
#include <cstring>

#include "rspint.h"

namespace {

// The records of the last change that take answers away (* and -id), with where the answers
// they take away stand: the index moves on past them as the file is read.
constexpr int TAKEMAX = 8192;
struct take {
  long id;
  long prev;
};
take takes[TAKEMAX];
int ntake;
bool toomany;  // the last change takes more than TAKEMAX: it is not applied
rsprec first;  // the first record inside the last group
bool hasfirst;

void onrecord(const rsprec* r, void*) {
  if (!r->ingroup) ntake = 0, toomany = false, hasfirst = false;
  else if (!hasfirst) first = *r, hasfirst = true;
  if (r->kind == '*' || (r->kind == '-' && r->id > 0)) {
    if (ntake == TAKEMAX) toomany = true;
    else takes[ntake++] = {r->id, rspwhere(r->id)};
  }
}

rspsum sum;
datafile dta;
char bytes[MAXDTABYTES];
char note[81];
response was;
rsprec rec;
rspin chg;
char line[RSPLINE + 2];

// The last change applied to NAME.DTA: its bytes into `bytes`, their number; -1 when it cannot be
// applied or does not give its crc (the files do not belong together after all).
long applied(const char* dtapath, const profile* pr, defectfn bad) {
  if (toomany || !rspopen(&chg, rspreadpath())) return -1;
  readdata(dtapath, &pr->sv, &dta, bad);
  long records = sum.lastkind == '#' ? sum.lastn + 1 : 1;
  bool ok = rspseek(&chg, sum.lastat);
  int j = 0;
  char why[WHYLEN];
  for (long i = 0; ok && i < records; ++i) {
    long at;
    bool ended;
    ok = rspline(&chg, line, &at, &ended) >= 0 && ended && !*rspparse(line, pr, &rec);
    if (!ok) break;
    if (rec.kind == '*' || (rec.kind == '-' && rec.id > 0)) {
      ok = j < ntake && rspanswersat(pr, takes[j++].prev, &was) && tally(pr, &dta, &was, -1, why);
    } else if (rec.kind == '-') {
      ok = tally(pr, &dta, &rec.rs, -1, why);
    }
    if (ok && (rec.kind == '+' || rec.kind == '*')) ok = tally(pr, &dta, &rec.rs, 1, why);
  }
  rspclose(&chg);
  if (!ok) return -1;
  long n = databytes(&pr->sv, &dta, bytes, MAXDTABYTES);
  if (n < 0 || crc32(bytes, n) != sum.lastcrc) return -1;
  return n;
}

// What an unfinished last change was, for the message that it was dropped.
void dropnote() {
  long id = sum.lastid;
  switch (sum.lastkind) {
    case '+':
      if (id) std::snprintf(note, sizeof note, "response %ld", id);
      else std::snprintf(note, sizeof note, "the response last typed");
      return;
    case '-':
      if (id) std::snprintf(note, sizeof note, "the deletion of response %ld", id);
      else std::snprintf(note, sizeof note, "a deletion");
      return;
    case '*': std::snprintf(note, sizeof note, "the change of response %ld", id); return;
    case '=': std::snprintf(note, sizeof note, "the verification of response %ld", id); return;
    case '#':
      if (!hasfirst && sum.cutkind && sum.cutkind != '#') {  // its first record cut off
        first.kind = sum.cutkind;
        first.id = sum.cutid;
        hasfirst = first.kind == '+' || first.id > 0;
      }
      if (sum.lastn == 0) break;  // its # record cut off
      if (hasfirst && first.kind == '+')
        std::snprintf(note, sizeof note, "the import of %ld responses", sum.lastn);
      else if (hasfirst && (first.kind == '*' || first.kind == '='))
        std::snprintf(note, sizeof note, "the verification of response %ld", first.id);
      else std::snprintf(note, sizeof note, "a change of %ld records", sum.lastn);
      return;
  }
  std::snprintf(note, sizeof note, "the last change");
}

}  // namespace

const char* rspnote() { return note; }

rspstate rspcheck(const char* rsppath, const char* dtapath, const profile* pr, defectfn bad,
                  rspsum* sm) {
  note[0] = '\0';
  if (!dos::exists(rsppath)) return RSP_NONE;
  ntake = 0;
  toomany = hasfirst = false;
  bool read = rspread(rsppath, pr, &sum, onrecord, nullptr);
  if (sm) *sm = sum;
  if (!read) {
    if (sum.newer || sum.noread) {
      bad(rsppath, rspfault(&sum));
      return RSP_FOREIGN;
    }
    std::snprintf(note, sizeof note, "%s", sum.damage);
    return RSP_DAMAGED;
  }
  if (!dos::exists(dtapath)) {
    bad(dtapath, DEF_MISSING);
    return RSP_FOREIGN;
  }
  unsigned long dcrc;
  if (!filecrc(dtapath, &dcrc)) {
    bad(dtapath, DEF_NOREAD);  // a file that cannot be read is not taken for another one
    return RSP_FOREIGN;
  }
  char why[WHYLEN];
  if (!sum.lastwhole) {
    if (dcrc != sum.before) return RSP_FOREIGN;
    dropnote();
    if (!cutback(rsppath, sum.lastat, why)) {
      bad(rsppath, {DEF_NOWRITE, why});
      return RSP_FOREIGN;
    }
    if (sm) rspread(rsppath, pr, sm, nullptr, nullptr);
    return RSP_DROPPED;
  }
  if (dcrc == sum.lastcrc) return RSP_AGREE;
  if (sum.lastline == 0 || dcrc != sum.before) return RSP_FOREIGN;
  long n = applied(dtapath, pr, bad);
  if (n < 0) return RSP_FOREIGN;
  if (!putwhole(dtapath, bytes, n, why)) {
    bad(dtapath, {DEF_NOWRITE, why});
    return RSP_FOREIGN;
  }
  return RSP_FINISHED;
}

bool rspaside(const char* rsppath, char (&newname)[SURVPATH], char (&why)[WHYLEN]) {
  for (int k = 1; k <= 99; ++k) {
    char ext[8];
    std::sprintf(ext, ".R%02d", k);
    std::strcpy(newname, rsppath);
    newext(newname, ext);
    if (dos::exists(newname)) continue;
    int r = setaside(rsppath, newname, why);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  newname[0] = '\0';
  setwhy(why, "R01 to R99 are all taken");
  return false;
}
