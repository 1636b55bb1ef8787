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

void cannot(const char* file, const char* why) {
  char t[81];
  std::snprintf(t, sizeof t, "%s could not be written: %s.", bare(file), why);
  tell(true, t, "Nothing has been changed.");
  progend();
}

bool rebuilt;
char rwhy[WHYLEN];

void addone(const response* rs, void*) {
  if (!rebuilt) return;
  if (!tally(&pr, &df, rs, 1, rwhy)) rebuilt = false;
}

// NAME.DTA made anew from the responses NAME.RSP keeps, when it keeps them all.
void fromrsp() {
  char t[81], u[161], why[WHYLEN];
  short base;
  rspinfo(rspfils, &base, &nextid, survbad);
  std::snprintf(t, sizeof t, "%s is not there, but %s, which keeps its responses, is.",
                bare(dtafils), bare(rspfils));
  if (base > 0) {
    std::snprintf(u, sizeof u, "%d of them were entered before they were kept: nothing written.",
                  base);
    tell(true, t, u);
    progend();
  }
  if (!ask(true, t, "It is never started over.",
           "Make the data file anew from the responses kept? (Y/N)"))
    progend();
  df.hd = dtahead{};
  df.ncell = cellcount(&pr.sv, 0);
  std::memset(df.c, 0, sizeof(cell) * df.ncell);
  rebuilt = true;
  long n = rspeach(rspfils, &pr, addone, nullptr, survbad);
  if (!rebuilt) {
    std::snprintf(u, sizeof u, "%s does not add up: %s.", bare(rspfils), rwhy);
    tell(true, u, "Nothing has been written.");
    progend();
  }
  if (!writedata(dtafils, &pr.sv, &df, why)) cannot(dtafils, why);
  std::snprintf(t, sizeof t, "%s has been made anew from the %ld responses of %s.", bare(dtafils),
                n, bare(rspfils));
  tell(false, t, "");
}

}  // namespace

void addfirst(task* tk, char (&dfds)[DIRLEN]) {
  survpick(tk, dfds, "PRO", "Add Data 1st Time: the survey whose responses are entered");
  survtake();

  if (dos::exists(dtafils)) {
    readdata(dtafils, &pr.sv, &df, survbad);
    if (df.hd.response > 0) {
      char t[81], u[81];
      std::snprintf(t, sizeof t, "%s already holds %d responses: they are never emptied.",
                    bare(dtafils), df.hd.response);
      std::snprintf(u, sizeof u, "Add more to them, as \"More Data Added\" does? (Y/N)");
      if (!ask(true, t, "More are added with \"More Data Added\" of the Input Data menu.", u))
        progend();
    }
  } else if (dos::exists(rspfils)) {
    fromrsp();
  } else {
    char why[WHYLEN];
    df.hd = dtahead{};
    df.ncell = cellcount(&pr.sv, 0);
    std::memset(df.c, 0, sizeof(cell) * df.ncell);
    if (!writedata(dtafils, &pr.sv, &df, why)) cannot(dtafils, why);
    // The responses file keeps every response from the first on (base 0). Should it not be
    // written now (nor the new data file read back for its CRC), the first response saved starts
    // it, or says why it cannot.
    unsigned long crc;
    if (filecrc(dtafils, &crc)) rspstart(rspfils, 0, crc, why);
  }
  survcheck();
  entry();
  progend();
}
