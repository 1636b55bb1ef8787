// Saving one change of the survey: a response added or taken away. NAME.RSP gets the record,
// flushed to the device, and only then is NAME.DTA replaced with the new tally; the record's CRC
// is that of the new NAME.DTA, so that the next start finds an interruption between the two
// writes and finishes it. When either write fails the record is taken away again and both files
// are as they were; the response stays with the caller, on the screen.
#include <cstdio>
#include <cstring>

#include "TLXRESP.h"

namespace {

datafile nd;             // NAME.DTA as it is to be
char dbuf[MAXDTABYTES];  // its bytes

void failed(const char* file, const char* why) {
  char t[161];
  std::snprintf(t, sizeof t, "%s could not be written: %s. Nothing was changed.", bare(file), why);
  wrongmsg(t);
}

}  // namespace

bool saveresp(response* rs, int sign) {
  char why[81] = "";
  nd.hd = df.hd;
  nd.ncell = df.ncell;
  std::memcpy(nd.c, df.c, sizeof(cell) * df.ncell);
  if (!tally(&pr, &nd, rs, sign, why)) {
    wrongmsg(why);
    return false;
  }
  // the new data file's bytes, made once: their CRC goes into the record, then they are written
  long n = databytes(&pr.sv, &nd, dbuf, sizeof dbuf);
  if (n < 0) {
    failed(dtafils, "the counts do not fit the profile");
    return false;
  }
  unsigned long crc = crc32(dbuf, n);

  // A data file without a responses file (DEMO.DTA as shipped) gets one now, its base the
  // responses the data file holds.
  bool started = false;
  if (!haversp) {
    if (present(rspfils)) {
      // made by another program since the start: never started over
      failed(rspfils, "the responses file is already there");
      return false;
    }
    if (!rspstart(rspfils, df.hd.response, filecrc(dtafils), why)) {
      dos::remove(rspfils);
      failed(rspfils, why);
      return false;
    }
    started = true;
  }
  long was = rsplen(rspfils);
  if (was < 0) {
    // its length is where a record that cannot be finished is cut off again
    if (started) dos::remove(rspfils);
    failed(rspfils, "the file could not be read");
    return false;
  }

  if (sign > 0) rs->id = nextid;
  if (!rspappend(rspfils, &pr, rs, sign, crc, why)) {
    if (started) dos::remove(rspfils);
    else rspcut(rspfils, was);
    failed(rspfils, why);
    return false;
  }
  if (!writebytes(dtafils, dbuf, n, why)) {
    // The writer keeps the old file when it fails; should the new one be in place all the same,
    // the change is done and its record must stay.
    if (filecrc(dtafils) != crc) {
      if (started) dos::remove(rspfils);
      else rspcut(rspfils, was);
      failed(dtafils, why);
      return false;
    }
  }

  haversp = true;
  if (sign > 0) ++nextid;
  df.hd = nd.hd;
  df.ncell = nd.ncell;
  std::memcpy(df.c, nd.c, sizeof(cell) * nd.ncell);
  return true;
}
