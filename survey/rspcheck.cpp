// At a program's start: does NAME.RSP belong to NAME.DTA, and was the last change interrupted?
// And a responses file that belongs to no data file set aside under a free name.
//
// A response is saved in two steps: its record appended to NAME.RSP and flushed, then NAME.DTA
// replaced. So NAME.DTA's CRC is that of the last record (they agree), or that of the record
// before it (the second step did not happen: it is done now), or the last line is cut off (the
// first step did not finish: the line is dropped). Anything else is a data file from elsewhere.
#include <cstdio>
#include <cstring>

#include "rspint.h"

struct lastctx {
  unsigned long before;  // the crc before the last whole record (the head's, for the first)
  unsigned long last;    // the crc of the last whole record, or the head's
  bool cut;              // the last line is cut off
  bool any;              // a whole record was read
  rsprec rec;            // the last whole record
};
static lastctx lc;
static datafile dta;
static char bytes[MAXDTABYTES];

// ctx: the file's head, read before its first record.
static void lastone(const rsprec* r, void* ctx) {
  if (!r->whole) {
    lc.cut = true;
    return;
  }
  lc.before = lc.any ? lc.last : static_cast<const rsphead*>(ctx)->crc;
  lc.last = r->crc;
  lc.any = true;
  lc.rec = *r;
}

// The last record applied to NAME.DTA: its bytes into `bytes`, their number; -1 when it cannot
// be applied or does not give the record's crc (the files do not belong together after all).
static long finished(const char* rsppath, const char* dtapath, const profile* pr, defectfn bad) {
  static response rs;
  int sign = lc.rec.sign == '+' ? 1 : -1;
  if (lc.rec.sign == '-' && lc.rec.id > 0) {
    if (!rspadded(rsppath, pr, lc.rec.id, &rs, bad)) return -1;
  } else {
    rs = lc.rec.rs;
  }
  readdata(dtapath, &pr->sv, &dta, bad);
  char why[81];
  if (!tally(pr, &dta, &rs, sign, why)) return -1;
  long n = databytes(&pr->sv, &dta, bytes, MAXDTABYTES);
  if (n < 0 || crc32(bytes, n) != lc.rec.crc) return -1;
  return n;
}

rspstate rspcheck(const char* rsppath, const char* dtapath, const profile* pr, defectfn bad) {
  if (!there(rsppath)) return RSP_NONE;
  static rsphead hd;
  std::memset(&lc, 0, sizeof lc);
  if (!rspscan(rsppath, pr, &hd, lastone, &hd, bad)) return RSP_FOREIGN;
  if (!lc.any) lc.last = hd.crc;
  if (!there(dtapath)) {
    bad(dtapath, DEF_MISSING);
    return RSP_FOREIGN;
  }
  unsigned long dcrc;
  if (!filecrc(dtapath, &dcrc)) {
    bad(dtapath, DEF_NOREAD);  // a file that cannot be read is not taken for another one
    return RSP_FOREIGN;
  }
  char why[81];
  if (lc.cut) {
    if (dcrc != lc.last) return RSP_FOREIGN;
    if (!dropcut(rsppath, why)) {
      bad(rsppath, {DEF_NOWRITE, why});
      return RSP_FOREIGN;
    }
    return RSP_DROPPED;
  }
  if (dcrc == lc.last) return RSP_AGREE;
  if (!lc.any || dcrc != lc.before) return RSP_FOREIGN;
  long n = finished(rsppath, dtapath, pr, bad);
  if (n < 0) return RSP_FOREIGN;
  if (!putwhole(dtapath, bytes, n, why)) {
    bad(dtapath, {DEF_NOWRITE, why});
    return RSP_FOREIGN;
  }
  return RSP_FINISHED;
}

bool rspaside(const char* rsppath, char* newname, char* why) {
  for (int k = 1; k <= 99; ++k) {
    char ext[8];
    std::sprintf(ext, ".R%02d", k);
    std::strcpy(newname, rsppath);
    newext(newname, ext);
    if (there(newname)) continue;
    int r = setaside(rsppath, newname, why);
    if (r > 0) return true;
    if (r < 0) return false;
  }
  newname[0] = '\0';
  setwhy(why, "R01 to R99 are all taken");
  return false;
}
