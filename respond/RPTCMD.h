// TLXRESP's report commands: the report of a data file on the screen (31), to the printer (33)
// and to disk (34), and the cross-tabulation of two questions (35); the viewer they share. The
// reports themselves are the report library's (REPORT.h).
#pragma once

#include "REPORT.h"
#include "TLXRESP.h"

// ---- the viewer (viewer.cpp) ----------------------------------------------------------------
// Shows the text until Esc; leaves the screen to the caller.
void viewer(const viewtext* vt);

// ---- the commands (reportcmd.cpp, printrpt.cpp, export.cpp, xtab.cpp) -------------------------
// Each works on the survey its command has open (TLXRESP.h's opensv), its report laid out.
void viewrpt();                   // 31: the report on the screen
void printrpt(const opensv* os);  // 33: to the printer, or to NAME.RPT
void sendrpt(const opensv* os);   // 34: NAME.RPT, NAME.HTM, NAME.CSV, NAME.SAV and NAME.SPS
void crosstab(opensv* os);        // 35: two questions crossed, viewed, printed or saved
// A text sent to the printer as pages, or, when there is no printer, written to `fallback` (a
// file TALLIX did not make only on a Y); the screen says which. `head` is the screen's heading
// (" Print a Report "), `what` names the text ("The report"), `job` the printer's job after the
// survey's name ("report": the job "DEMO report").
void printtext(const opensv* os, const viewtext* vt, const char* fallback, const char* mark,
               const char* head, const char* what, const char* job);
// Whether `path` may be written: TALLIX made it (its mark), or it is not there, or the user
// says Y to writing over it (a null `mark`: the caller knows TALLIX did not make it). The question
// stands on row `y`.
bool mayreplace(const char* path, const char* mark, int y);
