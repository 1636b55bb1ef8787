// 21 "Add Data 1st Time": NAME.DTA started with every count 0, in the layout of its profile, and
// NAME.RSP beside it, then the entry of responses. Nothing the user has is ever emptied: a data
// file that holds responses sends the user to "More Data Added", and a NAME.RSP without its
// NAME.DTA is never started over (NAME.DTA can be made anew from it when it keeps every
// response).
#include <cstdio>
#include <cstring>

#include "MYENDLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

void cannot(const opensv* os, const char* file, const char* why) {
  char t[81];
  std::snprintf(t, sizeof t, "%s could not be written: %s.", bare(file), why);
  tell(os, true, t, "Nothing has been changed.");
  progend();
}

// The data file made anew, response by response: false with the reason from the first the tally
// refuses.
struct rebuild {
  opensv* os;
  bool ok;
  char why[WHYLEN];
};

void addone(const response* rs, void* ctx) {
  rebuild* rb = static_cast<rebuild*>(ctx);
  if (rb->ok && !tally(&rb->os->pr, &rb->os->df, rs, 1, rb->why)) rb->ok = false;
}

// NAME.DTA made anew from the responses NAME.RSP keeps, when it keeps them all.
void fromrsp(opensv* os) {
  char t[81], u[161], why[WHYLEN];
  short base;
  rspinfo(os->rspfils, &base, &os->nextid, survdefect);
  std::snprintf(t, sizeof t, "%s is not there, but %s, which keeps its responses, is.",
                bare(os->dtafils), bare(os->rspfils));
  if (base > 0) {
    std::snprintf(u, sizeof u, "%d of them were entered before they were kept: nothing written.",
                  base);
    tell(os, true, t, u);
    progend();
  }
  if (!ask(os, true, t, "It is never started over.",
           "Make the data file anew from the responses kept? (Y/N)"))
    progend();
  os->df.hd = dtahead{};
  os->df.ncell = cellcount(&os->pr.sv, 0);
  std::memset(os->df.c, 0, sizeof(cell) * os->df.ncell);
  rebuild rb = {os, true, ""};
  long n = rspeach(os->rspfils, &os->pr, addone, &rb, survdefect);
  if (!rb.ok) {
    std::snprintf(u, sizeof u, "%s does not add up: %s.", bare(os->rspfils), rb.why);
    tell(os, true, u, "Nothing has been written.");
    progend();
  }
  if (!writedata(os->dtafils, &os->pr.sv, &os->df, why)) cannot(os, os->dtafils, why);
  std::snprintf(t, sizeof t, "%s has been made anew from the %ld responses of %s.",
                bare(os->dtafils), n, bare(os->rspfils));
  tell(os, false, t, "");
}

}  // namespace

void addfirst(opensv* os, task* tk, char (&dfds)[DIRLEN]) {
  survpick(os, tk, dfds, "PRO", "Add Data 1st Time: the survey whose responses are entered");
  survtake(os);

  if (dos::exists(os->dtafils)) {
    readdata(os->dtafils, &os->pr.sv, &os->df, survdefect);
    if (os->df.hd.response > 0) {
      char t[81], u[81];
      std::snprintf(t, sizeof t, "%s already holds %d responses: they are never emptied.",
                    bare(os->dtafils), os->df.hd.response);
      std::snprintf(u, sizeof u, "Add more to them, as \"More Data Added\" does? (Y/N)");
      if (!ask(os, true, t, "More are added with \"More Data Added\" of the Input Data menu.", u))
        progend();
    }
  } else if (dos::exists(os->rspfils)) {
    fromrsp(os);
  } else {
    char why[WHYLEN];
    os->df.hd = dtahead{};
    os->df.ncell = cellcount(&os->pr.sv, 0);
    std::memset(os->df.c, 0, sizeof(cell) * os->df.ncell);
    if (!writedata(os->dtafils, &os->pr.sv, &os->df, why)) cannot(os, os->dtafils, why);
    // The responses file keeps every response from the first on (base 0). Should it not be
    // written now (nor the new data file read back for its CRC), the first response saved starts
    // it, or says why it cannot.
    unsigned long crc;
    if (filecrc(os->dtafils, &crc)) rspstart(os->rspfils, 0, crc, why);
  }
  survcheck(os);
  entry(os);
  progend();
}
