// The five files of "Send Rept. to Disk", beside the data file: NAME.RPT, NAME.HTM, NAME.CSV,
// NAME.SAV and NAME.SPS, for the report laid out last. Shared by TLXRESP's screen and the
// launcher's `tallix report`, which each decide what to do with a file TALLIX did not make.
#include <cstdio>
#include <cstring>

#include "rowsint.h"

const char* const EXPORTEXT[NEXPORT] = {"RPT", "HTM", "CSV", "SAV", "SPS"};

void exportpaths(const char* dtapath, exports* ex) {
  for (int k = 0; k < NEXPORT; ++k) withext(dtapath, EXPORTEXT[k], ex->path[k]);
}

bool exportours(const exports* ex, int k) {
  static const char* const marks[NEXPORT] = {RPTMARK, HTMMARK, CSVMARK, nullptr, SPSMARK};
  return k == EXPSAV ? oursav(ex->path[k]) : ourfile(ex->path[k], marks[k]);
}

namespace {

// A defect of NAME.RSP met while NAME.RPT and NAME.HTM are being made: they are finished first, as
// they rest on NAME.DTA alone, and nothing runs on when the defect's routine ends the program.
exports* under;
defectfn handed;
void finishfirst(const char* file, const defect& what) {
  pagesfinish(under);
  handed(file, what);
}

}  // namespace

void exportwrite(const char* rsppath, defectfn bad, exports* ex) {
  std::memset(ex->why, 0, sizeof ex->why);
  // NAME.RPT and NAME.HTM made on threads of their own while the responses are read.
  bool took[2];
  pagesstart(ex, took);
  if (!took[0]) ex->ok[EXPRPT] = exportrpt(ex->path[EXPRPT], ex->why[EXPRPT]);
  if (!took[1]) ex->ok[EXPHTM] = exporthtm(ex->path[EXPHTM], ex->why[EXPHTM]);
  bool side = took[0] || took[1];
  under = ex;
  handed = bad;
  static rowsfiles rows;  // NAME.CSV and NAME.SAV from one visit of the responses
  exportrows(ex->path[EXPCSV], ex->path[EXPSAV], rsppath, side ? finishfirst : bad, &rows,
             side ? pagesdrain : nullptr);
  pagesfinish(ex);
  for (int k = 0; k < 2; ++k) {
    ex->ok[EXPCSV + k] = rows.ok[k];
    std::memcpy(ex->why[EXPCSV + k], rows.why[k], sizeof ex->why[0]);
  }
  ex->kept = rows.kept;
  ex->verified = rows.verified;
  ex->diffs = rows.diffs;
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
