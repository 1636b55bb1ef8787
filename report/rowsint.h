// The pieces of NAME.CSV and NAME.SAV, whose rows are made in one visit of the live responses
// (exportrows.cpp): each file's work file opened, a row handed on, the file put in place or given
// up. At most one of each is open at a time.
#pragma once

#include "REPORT.h"

// NAME.CSV (exportcsv.cpp): its work file with the header row; false with `why` when it cannot
// be made.
bool csvopen(const char* path, const profile* pr, char (&why)[WHYLEN]);
void csvrow(const colrow* row);
// Put in place when `whole` (true when it is, else `why`); given up, with no work file left,
// when not.
bool csvclose(bool whole, char (&why)[WHYLEN]);

// NAME.SAV (exportsav.cpp): its work file and dictionary for `rows` rows; false with `why` when
// they cannot be made.
bool savopen(const char* path, const profile* pr, long rows, char (&why)[WHYLEN]);
void savrow(const colrow* row);
// As csvclose; `whole` also needs every promised row handed on.
bool savclose(bool whole, char (&why)[WHYLEN]);

// NAME.RPT and NAME.HTM made on threads of their own (exportpages.cpp): their work files made and
// the threads started, took[k] saying which of the two they took on (a work file that cannot be
// made is said in ex; a file whose thread does not start is left to the caller); what the threads
// have made written (pagesdrain, as often as may be, without waiting); the rest written, the
// threads waited for and the files put in place, ex saying how (pagesfinish).
void pagesstart(exports* ex, bool (&took)[2]);
void pagesdrain();
void pagesfinish(exports* ex);
