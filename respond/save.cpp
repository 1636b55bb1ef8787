// Saving one change of the survey: a response added, taken away, changed or verified. NAME.RSP gets the record,
// flushed to the device, and only then is NAME.DTA replaced with the new tally; the record's CRC
// is that of the new NAME.DTA, so that the next start finds an interruption between the two
// writes and finishes it. When either write fails the record is taken away again and both files
// are as they were; the response stays with the caller, on the screen. When the record cannot be
// taken away again (the disk fails that too), the files are left for the next start, which
// finishes the change or takes it out and says which; the program says so and ends, so that no
// second change is made on top of one that is neither in nor out, and no number given twice.
#include <cstdio>
#include <cstring>

#include "MYENDLIB.h"
#include "TLXRESP.h"

namespace {

datafile nd;  // NAME.DTA as it is to be
// The text of the counts last written and the next, in turn: each save's made from the last's.
dtabytes texts[2];
int last = 0;

void failed(const char* file, const char* why) {
  char t[161];
  std::snprintf(t, sizeof t, "%s could not be written: %s. Nothing was changed.", bare(file), why);
  wrongmsg(t);
}

// The new data file's bytes, made once from the last text, and their CRC, which goes into the
// record before they are written. Null, said on the message row, when they do not fit.
const dtabytes* newtext(const opensv* os, unsigned long* crc) {
  dtabytes* t = &texts[1 - last];
  if (dtabytesof(&os->pr.sv, &nd, &texts[last], t) < 0) {
    failed(os->dtafils, "the counts do not fit the profile");
    return nullptr;
  }
  *crc = crc32(t->bytes, t->n);
  return t;
}

// The new text is the one written: the next is made from it.
void written(const dtabytes* t) { last = (int)(t - texts); }

// The data file cannot be read for the CRC the responses file starts from.
bool unread(const opensv* os) {
  char t[161];
  std::snprintf(t, sizeof t, "%s could not be read. Nothing was changed.", bare(os->dtafils));
  wrongmsg(t);
  return false;
}

// A write of the change failed, and NAME.RSP could not be put back as it was: the change may be
// in NAME.RSP, and is not in NAME.DTA. The next start puts the two files right.
[[noreturn]] void leftover(const opensv* os, const char* file, const char* why) {
  char t[161], u[161];
  std::snprintf(t, sizeof t, "%s could not be written: %.40s.", bare(file), why);
  std::snprintf(u, sizeof u, "%s may hold the change: the next start finishes it or takes it out.",
                bare(os->rspfils));
  tell(os, true, t, u);
  progend();
}

// The record of a change that failed taken away again: NAME.RSP as it was (`was` bytes), or gone
// when this change started it.
void takeback(const opensv* os, bool started, long was, const char* file, const char* why) {
  bool back = started ? dos::remove(os->rspfils) == 0
                      : rsplen(os->rspfils) == was || rspcut(os->rspfils, was);
  if (!back) leftover(os, file, why);
  failed(file, why);
}

// The counts to be: those of NAME.DTA as it is on disk, then the change tallied into them.
void fromdisk(const opensv* os) {
  nd.hd = os->df.hd;
  nd.ncell = os->df.ncell;
  std::memcpy(nd.c, os->df.c, sizeof(cell) * os->df.ncell);
}

// NAME.DTA replaced with the new counts' text, whose CRC the change's record carries; on a
// failure the record is taken back (NAME.RSP `at` bytes long as it was, or gone when `started`).
bool putdata(opensv* os, bool started, long at, const dtabytes* text, unsigned long crc,
             char (&why)[WHYLEN]) {
  if (!writebytes(os->dtafils, text->bytes, text->n, why)) {
    // The writer keeps the old file when it fails; should the new one be in place all the same,
    // the change is done and its record must stay. A data file that cannot be read now may be
    // either: the record stays for the next start, which tells them apart.
    unsigned long now;
    if (!filecrc(os->dtafils, &now)) leftover(os, os->dtafils, why);
    if (now != crc) {
      takeback(os, started, at, os->dtafils, why);
      return false;
    }
  }
  written(text);
  os->df.hd = nd.hd;
  os->df.ncell = nd.ncell;
  std::memcpy(os->df.c, nd.c, sizeof(cell) * nd.ncell);
  return true;
}

}  // namespace

bool saveresp(opensv* os, response* rs, int sign) {
  char why[WHYLEN] = "";
  fromdisk(os);
  if (!tally(&os->pr, &nd, rs, sign, why)) {
    wrongmsg(why);
    return false;
  }
  unsigned long crc;
  const dtabytes* text = newtext(os, &crc);
  if (!text) return false;

  // A data file without a responses file (DEMO.DTA as shipped) gets one now, its base the
  // responses the data file holds.
  bool started = false;
  if (!os->haversp) {
    if (dos::exists(os->rspfils)) {
      // made by another program since the start: never started over
      failed(os->rspfils, "the responses file is already there");
      return false;
    }
    unsigned long dcrc;
    if (!filecrc(os->dtafils, &dcrc)) return unread(os);
    if (!rspstart(os->rspfils, os->df.hd.response, dcrc, why)) {
      dos::remove(os->rspfils);
      failed(os->rspfils, why);
      return false;
    }
    started = true;
  }
  long was = rsplen(os->rspfils);
  if (was < 0) {
    // its length is where a record that cannot be finished is cut off again
    if (started) dos::remove(os->rspfils);
    failed(os->rspfils, "the file could not be read");
    return false;
  }

  if (sign > 0) rs->id = os->nextid;
  if (!rspappend(os->rspfils, &os->pr, rs, sign, crc, why)) {
    takeback(os, started, was, os->rspfils, why);
    return false;
  }
  if (!putdata(os, started, was, text, crc, why)) return false;
  os->haversp = true;
  if (sign > 0) ++os->nextid;
  return true;
}

namespace {

// The records of a change of a saved response: * alone, or with its = as a group.
rspnew recs[2];
bool giverec(long i, rspnew* r, void*) {
  *r = recs[i];
  return true;
}

}  // namespace

bool answersame(const opensv* os, const response* a, const response* b) {
  char ta[RSPANSWER], tb[RSPANSWER];
  for (short qn = 1; qn <= os->pr.sv.q; ++qn) {
    answertext(&os->pr.qu[qn], os->pr.sv.choicenum[qn], &a->an[qn], ta);
    answertext(&os->pr.qu[qn], os->pr.sv.choicenum[qn], &b->an[qn], tb);
    if (std::strcmp(ta, tb) != 0) return false;
  }
  return true;
}

bool savechange(opensv* os, const response* was, response* to, bool verified, short k) {
  char why[WHYLEN] = "";
  to->id = was->id;
  long at = rsplen(os->rspfils);
  if (at < 0) {
    failed(os->rspfils, "the file could not be read");
    return false;
  }
  if (answersame(os, was, to)) {
    // the answers stay: a verification alone, whose crc is that of NAME.DTA as it stands
    if (!verified) return true;
    rspnew r{'=', was->id, k, nullptr};
    unsigned long dcrc;
    if (!filecrc(os->dtafils, &dcrc)) return unread(os);
    if (!rspput(os->rspfils, &os->pr, &r, dcrc, why)) {
      takeback(os, false, at, os->rspfils, why);
      return false;
    }
    return true;
  }
  fromdisk(os);
  if (!tally(&os->pr, &nd, was, -1, why) || !tally(&os->pr, &nd, to, 1, why)) {
    wrongmsg(why);
    return false;
  }
  unsigned long crc;
  const dtabytes* text = newtext(os, &crc);
  if (!text) return false;
  recs[0] = {'*', to->id, 0, to};
  recs[1] = {'=', to->id, k, nullptr};
  bool put = verified ? rspgroup(os->rspfils, &os->pr, 2, giverec, nullptr, crc, why)
                      : rspput(os->rspfils, &os->pr, &recs[0], crc, why);
  if (!put) {
    takeback(os, false, at, os->rspfils, why);
    return false;
  }
  return putdata(os, false, at, text, crc, why);
}
