// 31 "View a Report", 33 "Print a Report", 34 "Send Rept. to Disk" and 35 "Crosstab Print": the
// data file chosen from the list, the survey opened as every command of TLXRESP opens it, and
// the report laid out from NAME.DTA alone. A data file without responses, or one that breaks a
// rule of a tally, gets a message naming it, and nothing is written.
#include <cstdio>

#include "RPTCMD.h"
#include "TLXRESP.h"

namespace {

const char* headof(short code) {
  switch (code) {
    case 31: return "View a Report: the data file whose report is shown";
    case 33: return "Print a Report: the data file whose report is printed";
    case 34: return "Send Rept. to Disk: the data file whose report goes to disk";
    default: return "Crosstab Print: the data file whose questions are crossed";
  }
}

}  // namespace

void reportcmd(opensv* os, task* tk, char (&dfds)[DIRLEN]) {
  survpick(os, tk, dfds, "DTA", headof(tk->code));
  survtake(
      os);  // work files an interrupted run left in the folder, the reports' own among them, go
  survcheck(os);
  char t[161], why[WHYLEN];
  if (os->df.hd.response == 0) {
    std::snprintf(t, sizeof t, "%s holds no responses yet: there is nothing to report.",
                  bare(os->dtafils));
    tell(os, true, t, "Responses are entered with Add Data 1st Time or More Data Added.");
    return;
  }
  if (!tabcheck(&os->pr, &os->df, why)) {
    std::snprintf(t, sizeof t, "%s is defective: %s.", bare(os->dtafils), why);
    tell(os, true, t, "No report is made from it, and nothing has been written.");
    return;
  }
  if (os->haversp) {
    long kept, verified, diffs;
    rspcounts(os, &kept, &verified, &diffs);
    rptverify(kept, verified, diffs);
  }
  rptlayout(&os->pr, &os->df, bare(os->dtafils));
  switch (tk->code) {
    case 31: viewrpt(); break;
    case 33: printrpt(os); break;
    case 34: sendrpt(os); break;
    default: crosstab(os); break;
  }
}

void viewrpt() { viewer(rptview()); }
