// The five files of "Send Rept. to Disk", beside the data file: NAME.RPT, NAME.HTM, NAME.CSV,
// NAME.SAV and NAME.SPS, for the report laid out last. Shared by TLXRESP's screen and the
// launcher's `tallix report`, which each decide what to do with a file TALLIX did not make.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

const char* const EXPORTEXT[NEXPORT] = {"RPT", "HTM", "CSV", "SAV", "SPS"};

void exportpaths(const char* dtapath, exports* ex) {
  for (int k = 0; k < NEXPORT; ++k) withext(dtapath, EXPORTEXT[k], ex->path[k]);
}

bool exportours(const exports* ex, int k) {
  static const char* const marks[NEXPORT] = {RPTMARK, HTMMARK, CSVMARK, nullptr, SPSMARK};
  return k == EXPSAV ? oursav(ex->path[k]) : ourfile(ex->path[k], marks[k]);
}

void exportwrite(const char* rsppath, defectfn bad, exports* ex) {
  std::memset(ex->why, 0, sizeof ex->why);
  long savrows = 0;
  ex->kept = ex->verified = ex->diffs = 0;
  ex->ok[EXPRPT] = exportrpt(ex->path[EXPRPT], ex->why[EXPRPT]);
  ex->ok[EXPHTM] = exporthtm(ex->path[EXPHTM], ex->why[EXPHTM]);
  ex->ok[EXPCSV] = exportcsv(ex->path[EXPCSV], rsppath, bad, &ex->kept, ex->why[EXPCSV],
                             &ex->verified, &ex->diffs);
  ex->ok[EXPSAV] = exportsav(ex->path[EXPSAV], rsppath, bad, &savrows, ex->why[EXPSAV]);
  if (ex->ok[EXPCSV]) {
    ex->ok[EXPSPS] = exportsps(ex->path[EXPSPS], ex->path[EXPCSV], ex->kept, ex->verified,
                               ex->diffs, ex->why[EXPSPS]);
  } else {
    // The syntax reads NAME.CSV: without it, it would read an older one, or nothing.
    ex->ok[EXPSPS] = false;
    const char* b = ex->path[EXPCSV];
    for (const char* q = b; *q; ++q)
      if (*q == '\\' || *q == ':' || *q == '/') b = q + 1;
    std::snprintf(ex->why[EXPSPS], sizeof ex->why[EXPSPS], "%s is not there to be read", b);
  }
}
