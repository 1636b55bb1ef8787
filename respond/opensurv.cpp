// The survey open for writing: its files' names, the lock that keeps other windows from writing
// it, an edit of its profile broken off in another program put right, the profile, and NAME.DTA
// and NAME.RSP told apart as they were left, each thing put right said to the user.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "MYENDLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"
#include "dosname.h"

char survnm[BASELEN];
char profils[PATHLEN];
char dtafils[PATHLEN];
char rspfils[PATHLEN];
profile pr;
datafile df;
bool havedta;
bool haversp;
long nextid = 1;

const char* bare(const char* path) {
  const char* b = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') b = p + 1;
  return b;
}

static char survdir[PATHLEN];  // the data directory the survey lies in

void survpaths(const char* dfds, const char* name) {
  std::snprintf(survdir, sizeof survdir, "%s", dfds);
  std::snprintf(survnm, sizeof survnm, "%s", name);
  for (char* p = survnm; *p; ++p) *p = dos::upper(*p);
  std::snprintf(dtafils, sizeof dtafils, "%s%s.DTA", dfds, survnm);
  std::snprintf(rspfils, sizeof rspfils, "%s%s.RSP", dfds, survnm);
  char pro[SURVPATH];
  profileof(dtafils, pro);
  std::snprintf(profils, sizeof profils, "%s", pro);
}

void survpick(task* tk, char (&dfds)[DIRLEN], const char* ext, const char* head) {
  char name[BASELEN] = "";
  for (;;) {
    if (!survlist(tk, dfds, ext, head, false, name)) progend();
    survpaths(dfds, name);
    const char* want = ext[0] == 'P' ? profils : dtafils;
    if (dos::exists(want)) return;
    char t[81];
    // a name that leads nowhere (a link to nothing or to itself) is there, and cannot be read
    if (dos::taken(want))
      std::snprintf(t, sizeof t, "%s could not be read. Press a key", bare(want));
    else std::snprintf(t, sizeof t, "There is no %s in this folder. Press a key", bare(want));
    msgkey(3, 24, t);
  }
}

void survbad(const char* file, const defect& what) {
  char t[161], u[161], w[128];
  defectline(what, w, sizeof w);
  std::snprintf(t, sizeof t, "%s %s.", bare(file), w);
  std::snprintf(u, sizeof u, "Profile %s, data file %s: nothing has been written.", bare(profils),
                bare(dtafils));
  tell(true, t, u);
  progend();
}

void survtake() {
  if (!survlock(profils)) {
    char t[81];
    if (survheld()) {
      std::snprintf(t, sizeof t, "%s is in use in another window", survnm);
      tell(true, t, "Finish there first; nothing has been read or changed here.");
    } else {
      std::snprintf(t, sizeof t, "%s could not be read", bare(profils));
      tell(true, t, "Nothing has been changed.");
    }
    progend();
  }
  switch (edtcheck(profils, survbad)) {
    case EDT_FINISHED:
      tell(false, "A change of the profile was broken off in another window:",
           "it has now been finished, in the profile and its data files alike.");
      break;
    case EDT_UNDONE:
      tell(false, "A change of the profile was broken off in another window:",
           "it has been undone; the profile and its data files are as they were before it.");
      break;
    default: break;
  }
  // work files that an interrupted program left beside the survey (an edit's are finished or
  // undone first), and in the package's folder, where tallix.def is rewritten
  sweepwork(survdir);
  readprofile(profils, &pr, survbad);
}

void survcheck() {
  char t[81], u[81];
  readdata(dtafils, &pr.sv, &df, survbad);
  havedta = true;
  haversp = true;
  rspsum sm;  // the one reading of NAME.RSP at the start: its check, and the next number
  rspstate st = rspcheck(rspfils, dtafils, &pr, survbad, &sm);
  switch (st) {
    case RSP_NONE: haversp = false; break;
    case RSP_FINISHED:
      std::snprintf(t, sizeof t,
                    "The last change was broken off after %s had it, before %s:", bare(rspfils),
                    bare(dtafils));
      std::snprintf(u, sizeof u, "%s now holds it too.", bare(dtafils));
      tell(false, t, u);
      readdata(dtafils, &pr.sv, &df, survbad);
      break;
    case RSP_DROPPED:
      // what it was, when the line has room for it
      std::snprintf(t, sizeof t, "%s was broken off before it reached %s:", rspnote(),
                    bare(dtafils));
      t[0] = (char)std::toupper((unsigned char)t[0]);
      if (std::strlen(t) > 75)
        std::snprintf(t, sizeof t,
                      "The last change was broken off before it reached %s:", bare(dtafils));
      std::snprintf(u, sizeof u, "it is not saved, and has been taken out of %s.", bare(rspfils));
      tell(false, t, u);
      break;
    case RSP_FOREIGN:
    case RSP_DAMAGED: {
      char why[WHYLEN] = "", nn[SURVPATH], v[81];
      if (st == RSP_FOREIGN) {
        std::snprintf(t, sizeof t, "%s is not the data file that %s was kept for", bare(dtafils),
                      bare(rspfils));
        std::snprintf(v, sizeof v, "(it has been replaced, or copied from another survey).");
      } else {
        std::snprintf(t, sizeof t, "%s is damaged at %.50s", bare(rspfils), rspnote());
        std::snprintf(v, sizeof v, "(its responses cannot be read one by one past that line).");
      }
      std::snprintf(u, sizeof u, "Set %s aside and go on with the totals of %s alone? (Y/N)",
                    bare(rspfils), bare(dtafils));
      if (!ask(true, t, v, u)) progend();
      if (!rspaside(rspfils, nn, why)) {
        std::snprintf(t, sizeof t, "%.12s could not be set aside: %.40s.", bare(rspfils), why);
        tell(true, t, "Nothing has been changed.");
        progend();
      }
      std::snprintf(t, sizeof t, "%s is now %s, kept as it was.", bare(rspfils), bare(nn));
      std::snprintf(u, sizeof u, "A new %s starts with the next response.", bare(rspfils));
      tell(false, t, u);
      haversp = false;
      break;
    }
    default: break;
  }
  nextid = haversp ? sm.nextid : 1;
}

short basenow() {
  long kept, verified, diffs;
  rspcounts(&kept, &verified, &diffs);
  return (short)(df.hd.response - kept);
}
