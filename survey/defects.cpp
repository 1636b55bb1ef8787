// The words of each kind of defect a reader of the survey files meets, in one place.
#include <cstdio>

#include "SURVDATA.h"

const char* defecttext(defkind k) {
  switch (k) {
    case DEF_MISSING: return "cannot be found";
    case DEF_NOREAD: return "could not be read";
    case DEF_NOWRITE: return "could not be written";
    case DEF_PROFILE: return "is not a profile file";
    case DEF_DATA: return "is not a data file";
    case DEF_EMPTY: return "is empty";
    case DEF_SHORT: return "ends before its last cell";
    case DEF_FIT: return "does not fit its profile";
    case DEF_RSP: return "is not a responses file";
    case DEF_DAMAGED: return "is damaged";
    case DEF_NEWER: return "was written by a newer TALLIX";
    case DEF_JOURNAL: return "is not a whole edit journal";
    case DEF_UNFINISHED: return "could not be finished";
  }
  return "is not as it should be";
}

void defectline(const defect& d, char* out, int cap) {
  if (cap <= 0) return;
  // a damaged responses file is followed by the place ("is damaged at line 12: ..."), every other
  // kind by what is wrong after a colon
  if (d.detail && d.detail[0])
    std::snprintf(out, (std::size_t)cap, d.kind == DEF_DAMAGED ? "%s at %s" : "%s: %s",
                  defecttext(d.kind), d.detail);
  else std::snprintf(out, (std::size_t)cap, "%s", defecttext(d.kind));
}
