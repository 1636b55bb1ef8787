// A survey's commands without screens, for the launcher's `tallix check`, `tallix report` and
// `tallix import`: the survey of a folder taken as the programs take it (its lock, an edit broken
// off finished or undone, the work files swept, NAME.DTA and NAME.RSP told apart and an
// interrupted change put right), then the command. Each gives its exit status, 0 when all is well
// or was mended and 1 when not, and one line saying what it found or did, or why not.
//
// `dir` is the folder as a DOS path ending in a backslash ("C:\WTLX\"); `name` a survey's name.
// The lines are UTF-8, without "tallix: " in front.
#pragma once

#include "IMPORT.h"

constexpr int BATCHLINE = 400;  // bytes of a line

// check: one survey (name) or, with a null name, every survey of the folder (a NAME.PRO or
// NAME.DTA); `each` gets one line a survey and whether it is well. A foreign NAME.RSP is never set
// aside here: the line says to start TLXRESP for that. `err` gets the line for standard error
// when the status is 1.
int batchcheck(const char* dir, const char* name, void (*each)(const char* line, void* ctx),
               void* ctx, char (&err)[BATCHLINE]);
// report: the five files of "Send Rept. to Disk" beside NAME.DTA, writing over those TALLIX made
// and, with `force`, those it did not; `each` gets the name of each file written. A survey whose
// files do not agree is reported in `err` as check reports it, and nothing is written. With
// status 0, `err` says what was put right, when something was ("" else).
int batchreport(const char* dir, const char* name, bool force,
                void (*each)(const char* line, void* ctx), void* ctx, char (&err)[BATCHLINE]);
// import: the rows of the CSV file at the host path `file` added as responses (IMPORT.h), in one
// change; with any row refused nothing is added unless `goodrows`. `refused` gets each refused
// row's line ("line 7, column Q3_2: 1 or 0, not 2"); `out` what was added; `err` as for report.
int batchimport(const char* dir, const char* name, const char* file, bool goodrows,
                void (*refused)(const char* line, void* ctx), void* ctx, char (&out)[BATCHLINE],
                char (&err)[BATCHLINE]);
