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

void survnew(opensv* os) {
  std::memset(os, 0, sizeof *os);
  os->nextid = 1;
}

void survrun(survcmd cmd, task* tk, char (&dfds)[DIRLEN]) {
  static opensv os;  // the one survey a run of the program opens: too large for the stack
  survnew(&os);
  try {
    cmd(&os, tk, dfds);
  } catch (const survfault& f) {
    survbad(&os, f);
  }
}

void survpaths(opensv* os, const char* dfds, const char* name) {
  std::snprintf(os->survdir, sizeof os->survdir, "%s", dfds);
  std::snprintf(os->survnm, sizeof os->survnm, "%s", name);
  for (char* p = os->survnm; *p; ++p) *p = dos::upper(*p);
  std::snprintf(os->dtafils, sizeof os->dtafils, "%s%s.DTA", dfds, os->survnm);
  std::snprintf(os->rspfils, sizeof os->rspfils, "%s%s.RSP", dfds, os->survnm);
  char pro[SURVPATH];
  profileof(os->dtafils, pro);
  std::snprintf(os->profils, sizeof os->profils, "%s", pro);
}

void survpick(opensv* os, task* tk, char (&dfds)[DIRLEN], const char* ext, const char* head) {
  char name[BASELEN] = "";
  for (;;) {
    if (!survlist(tk, dfds, ext, head, false, name)) progend();
    survpaths(os, dfds, name);
    const char* want = ext[0] == 'P' ? os->profils : os->dtafils;
    if (dos::exists(want)) return;
    char t[81];
    // a name that leads nowhere (a link to nothing or to itself) is there, and cannot be read
    if (dos::taken(want))
      std::snprintf(t, sizeof t, "%s could not be read. Press a key", bare(want));
    else std::snprintf(t, sizeof t, "There is no %s in this folder. Press a key", bare(want));
    msgkey(3, 24, t);
  }
}

void survdefect(const char* file, const defect& what) {
  char w[128];
  defectline(what, w, sizeof w);
  survfault f;
  std::snprintf(f.line, sizeof f.line, "%s %s.", bare(file), w);
  throw f;
}

void survbad(const opensv* os, const survfault& f) {
  char u[161];
  std::snprintf(u, sizeof u, "Profile %s, data file %s: nothing has been written.",
                bare(os->profils), bare(os->dtafils));
  tell(os, true, f.line, u);
  progend();
}

void survtake(opensv* os) {
  if (!survlock(os->profils)) {
    char t[81];
    if (survheld()) {
      std::snprintf(t, sizeof t, "%s is in use in another window", os->survnm);
      tell(os, true, t, "Finish there first; nothing has been read or changed here.");
    } else {
      std::snprintf(t, sizeof t, "%s could not be read", bare(os->profils));
      tell(os, true, t, "Nothing has been changed.");
    }
    progend();
  }
  switch (edtcheck(os->profils, survdefect)) {
    case EDT_FINISHED:
      tell(os, false, "A change of the profile was broken off in another window:",
           "it has now been finished, in the profile and its data files alike.");
      break;
    case EDT_UNDONE:
      tell(os, false, "A change of the profile was broken off in another window:",
           "it has been undone; the profile and its data files are as they were before it.");
      break;
    default: break;
  }
  // work files that an interrupted program left beside the survey (an edit's are finished or
  // undone first), and in the package's folder, where tallix.def is rewritten
  sweepwork(os->survdir);
  readprofile(os->profils, &os->pr, survdefect);
}

void survcheck(opensv* os) {
  char t[81], u[81];
  readdata(os->dtafils, &os->pr.sv, &os->df, survdefect);
  os->havedta = true;
  os->haversp = true;
  rspsum sm;  // the one reading of NAME.RSP at the start: its check, and the next number
  rspstate st = rspcheck(os->rspfils, os->dtafils, &os->pr, survdefect, &sm);
  switch (st) {
    case RSP_NONE: os->haversp = false; break;
    case RSP_FINISHED:
      std::snprintf(t, sizeof t,
                    "The last change was broken off after %s had it, before %s:", bare(os->rspfils),
                    bare(os->dtafils));
      std::snprintf(u, sizeof u, "%s now holds it too.", bare(os->dtafils));
      tell(os, false, t, u);
      readdata(os->dtafils, &os->pr.sv, &os->df, survdefect);
      break;
    case RSP_DROPPED:
      // what it was, when the line has room for it
      std::snprintf(t, sizeof t, "%s was broken off before it reached %s:", rspnote(),
                    bare(os->dtafils));
      t[0] = (char)std::toupper((unsigned char)t[0]);
      if (std::strlen(t) > 75)
        std::snprintf(t, sizeof t,
                      "The last change was broken off before it reached %s:", bare(os->dtafils));
      std::snprintf(u, sizeof u, "it is not saved, and has been taken out of %s.",
                    bare(os->rspfils));
      tell(os, false, t, u);
      break;
    case RSP_FOREIGN:
    case RSP_DAMAGED: {
      char why[WHYLEN] = "", nn[SURVPATH], v[81];
      if (st == RSP_FOREIGN) {
        std::snprintf(t, sizeof t, "%s is not the data file that %s was kept for",
                      bare(os->dtafils), bare(os->rspfils));
        std::snprintf(v, sizeof v, "(it has been replaced, or copied from another survey).");
      } else {
        std::snprintf(t, sizeof t, "%s is damaged at %.50s", bare(os->rspfils), rspnote());
        std::snprintf(v, sizeof v, "(its responses cannot be read one by one past that line).");
      }
      std::snprintf(u, sizeof u, "Set %s aside and go on with the totals of %s alone? (Y/N)",
                    bare(os->rspfils), bare(os->dtafils));
      if (!ask(os, true, t, v, u)) progend();
      if (!rspaside(os->rspfils, nn, why)) {
        std::snprintf(t, sizeof t, "%.12s could not be set aside: %.40s.", bare(os->rspfils), why);
        tell(os, true, t, "Nothing has been changed.");
        progend();
      }
      std::snprintf(t, sizeof t, "%s is now %s, kept as it was.", bare(os->rspfils), bare(nn));
      std::snprintf(u, sizeof u, "A new %s starts with the next response.", bare(os->rspfils));
      tell(os, false, t, u);
      os->haversp = false;
      break;
    }
    default: break;
  }
  os->nextid = os->haversp ? sm.nextid : 1;
}

short basenow(const opensv* os) {
  long kept, verified, diffs;
  rspcounts(os, &kept, &verified, &diffs);
  return (short)(os->df.hd.response - kept);
}
