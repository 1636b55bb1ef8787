// The rows of a file of responses added to a survey as one change: NAME.RSP gets a group, "#n"
// and the n "+" records, appended and flushed together, every one with the CRC of NAME.DTA as it
// will be; only then is NAME.DTA replaced, once. An interruption between the two writes is
// finished at the next start (the group is whole and NAME.DTA is the state before it); one during
// the append leaves a group short of records, dropped whole at the next start. A failure of
// either write takes the group back: both files are as they were.
#include <cstdio>
#include <cstring>

#include "IMPORT.h"
#include "dosname.h"

namespace {

struct addctx {
  long first;  // the number the first row gets
  response rs;
};

// Row i as its record: its answers as the import keeps them, packed.
bool nextrow(long i, rspnew* rec, void* p) {
  addctx* cx = static_cast<addctx*>(p);
  const short* packed = imppacked(i);
  if (!packed) return false;
  cx->rs.id = cx->first + i;
  rec->kind = '+';
  rec->id = cx->rs.id;
  rec->k = 0;
  rec->rs = &cx->rs;
  rec->packed = packed;
  return true;
}

using dos::bare;

void failed(char (&why)[IMPRULE], const char* file, const char* reason) {
  std::snprintf(why, sizeof why, "%s could not be written: %s", bare(file), reason);
}

char dbuf[MAXDTABYTES];

bool kept;  // the last import that failed left its group in NAME.RSP

}  // namespace

bool impkept() { return kept; }

bool impadd(const char* rsppath, const char* dtapath, const profile* pr, bool havedta, bool haversp,
            long nextid, char (&why)[IMPRULE]) {
  char w[81];
  why[0] = '\0';
  kept = false;
  long n = improws();
  if (n <= 0) return true;
  if (nextid + n - 1 > MAXID) {
    std::snprintf(why, sizeof why, "%s cannot number so many responses", bare(rsppath));
    return false;
  }
  // A survey without data starts as "Add Data 1st Time" starts it: NAME.DTA with every count 0.
  bool madedta = false, madersp = false;
  if (!havedta) {
    static datafile zero;
    zero.hd = dtahead{};
    zero.ncell = cellcount(&pr->sv, 0);
    std::memset(zero.c, 0, sizeof(cell) * zero.ncell);
    if (!writedata(dtapath, &pr->sv, &zero, w)) {
      failed(why, dtapath, w);
      return false;
    }
    madedta = true;
    haversp = false;
  }
  // A data file without a responses file gets one, its base the responses it holds.
  if (!haversp) {
    short base = static_cast<short>(impdata()->hd.response - n);
    unsigned long dcrc;
    if (!filecrc(dtapath, &dcrc)) {
      if (madedta) dos::remove(dtapath);
      std::snprintf(why, IMPRULE, "%s could not be read", bare(dtapath));
      return false;
    }
    if (!rspstart(rsppath, base, dcrc, w)) {
      if (madedta) dos::remove(dtapath);
      failed(why, rsppath, w);
      return false;
    }
    madersp = true;
  }
  // The import taken back: NAME.RSP as it was (`was` bytes), or gone when the import started it,
  // and a data file it started removed. When NAME.RSP cannot be put back, both files stay as they
  // are, the group in NAME.RSP, for the next start to finish or drop by NAME.DTA's CRC; `why` then
  // says so, and impkept tells the caller.
  auto takeback = [&](long was, const char* file, const char* reason) {
    bool back = madersp ? dos::remove(rsppath) == 0
                        : was < 0 || rsplen(rsppath) == was || rspcut(rsppath, was);
    if (!back) {
      kept = true;
      std::snprintf(why, IMPRULE,
                    "%s could not be written (%.30s); %s may hold the import: the next start "
                    "finishes it or takes it out",
                    bare(file), reason, bare(rsppath));
      return;
    }
    if (madedta) dos::remove(dtapath);
    failed(why, file, reason);
  };
  long was = rsplen(rsppath);
  if (was < 0) {
    takeback(was, rsppath, "the file could not be read");
    return false;
  }
  long nb = databytes(&pr->sv, impdata(), dbuf, sizeof dbuf);
  unsigned long crc = crc32(dbuf, nb);
  static addctx cx;
  cx.first = nextid;
  if (!rspgroup(rsppath, pr, n, nextrow, &cx, crc, w)) {
    takeback(was, rsppath, w);
    return false;
  }
  if (!writedata(dtapath, &pr->sv, impdata(), w)) {
    // The writer keeps the old file when it fails; should the new one be in place all the same,
    // the change is done and its records stay. A data file that cannot be read back cannot tell:
    // the group stays for the next start, which finishes or drops it by the file's CRC.
    unsigned long now;
    if (!filecrc(dtapath, &now)) {
      kept = true;
      std::snprintf(why, IMPRULE,
                    "%s could not be written (%.30s); %s holds the import: the next start "
                    "finishes it or takes it out",
                    bare(dtapath), w, bare(rsppath));
      return false;
    }
    if (now != crc) {
      takeback(was, dtapath, w);
      return false;
    }
  }
  return true;
}
