// Saving one change of the survey: a response added, taken away, changed or verified. NAME.RSP gets the record,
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
  char why[WHYLEN] = "";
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
    if (dos::readable(rspfils)) {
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

namespace {

// The records of a change of a saved response: * alone, or with its = as a group.
rspnew recs[2];
bool giverec(long i, rspnew* r, void*) {
  *r = recs[i];
  return true;
}

bool sameanswers(const response* a, const response* b) {
  char ta[RSPANSWER], tb[RSPANSWER];
  for (short qn = 1; qn <= pr.sv.q; ++qn) {
    answertext(&pr.qu[qn], pr.sv.choicenum[qn], &a->an[qn], ta);
    answertext(&pr.qu[qn], pr.sv.choicenum[qn], &b->an[qn], tb);
    if (std::strcmp(ta, tb) != 0) return false;
  }
  return true;
}

}  // namespace

bool answersame(const response* a, const response* b) { return sameanswers(a, b); }

bool savechange(const response* was, response* to, bool verified, short k) {
  char why[WHYLEN] = "";
  to->id = was->id;
  long at = rsplen(rspfils);
  if (at < 0) {
    failed(rspfils, "the file could not be read");
    return false;
  }
  if (sameanswers(was, to)) {
    // the answers stay: a verification alone, whose crc is that of NAME.DTA as it stands
    if (!verified) return true;
    rspnew r{'=', was->id, k, nullptr};
    if (!rspput(rspfils, &pr, &r, filecrc(dtafils), why)) {
      rspcut(rspfils, at);
      failed(rspfils, why);
      return false;
    }
    return true;
  }
  nd.hd = df.hd;
  nd.ncell = df.ncell;
  std::memcpy(nd.c, df.c, sizeof(cell) * df.ncell);
  if (!tally(&pr, &nd, was, -1, why) || !tally(&pr, &nd, to, 1, why)) {
    wrongmsg(why);
    return false;
  }
  long n = databytes(&pr.sv, &nd, dbuf, sizeof dbuf);
  unsigned long crc = crc32(dbuf, n);
  recs[0] = {'*', to->id, 0, to};
  recs[1] = {'=', to->id, k, nullptr};
  bool put = verified ? rspgroup(rspfils, &pr, 2, giverec, nullptr, crc, why)
                      : rspput(rspfils, &pr, &recs[0], crc, why);
  if (!put) {
    rspcut(rspfils, at);
    failed(rspfils, why);
    return false;
  }
  if (!writedata(dtafils, &pr.sv, &nd, why) && filecrc(dtafils) != crc) {
    rspcut(rspfils, at);
    failed(dtafils, why);
    return false;
  }
  df.hd = nd.hd;
  df.ncell = nd.ncell;
  std::memcpy(df.c, nd.c, sizeof(cell) * nd.ncell);
  return true;
}
