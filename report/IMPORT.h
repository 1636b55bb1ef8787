// Responses from a file: a CSV file in NAME.CSV's layout (columns.cpp) read and checked row by
// row by the rules of keyed entry, then its rows added to a survey as one change. No screens:
// TLXRESP's "responses from a file" and the launcher's `tallix import` show what it found.
//
// The file: RFC 4180 (commas, fields in double quotes with doubled quotes inside), UTF-8 (a first
// byte order mark skipped), LF or CR LF line ends; an empty line is skipped. The header row names
// the columns, matched by name with the case of letters aside: every column of the survey exactly
// once, `id` and `verified` allowed and ignored (every row gets the next free number, not
// verified), nothing else. A row whose bytes are not UTF-8, or that holds a character the survey
// files cannot hold (they are code page 437), is refused, as is one that breaks a rule of entry:
// fields are digits only (leading zeros allowed) or empty; A a choice in range; B each column 0
// or 1 (all 0: blank), all filled or all empty; C ranks 1, 2, 3 ... with none twice and no gap;
// D scores 0 to 9999. The rows are taken in file order, each added to the counts so far: the
// first that would take a count past 32767 is refused, naming its question and choice.
#pragma once

#include "REPORT.h"

constexpr int IMPRULE = 120;  // bytes of a refusal's rule
constexpr int IMPLIST = 500;  // refused rows kept to be listed; more are counted

// A refused row: its line in the file (the header is line 1), its column ("" for the row as a
// whole) and the rule it breaks.
struct imprefusal {
  long line;
  char column[COLNAME + 8];
  char rule[IMPRULE];
};

// What a reading of the file found.
struct impfound {
  bool fileok;    // false: the file is refused whole (`why`), no row read
  char why[161];  // "column Q7 is missing", "the file cannot be read: ..."
  long rows;      // its rows, the header and empty lines aside
  long taken;     // the rows that keep every rule
  long refused;   // the others
  int listed;     // refusals kept in `list`: the first IMPLIST
  imprefusal list[IMPLIST];
};

// The file at the host path `file` read once and checked against profile pr, its rows tallied
// onto df (the data file as it is, or one of zeros for a survey without one). The rows taken and
// the data file with them added are kept for impadd.
void impread(const char* file, const profile* pr, const datafile* df, impfound* fd);
// The data file as it is with the rows taken added; the rows taken, in file order (i from 0).
const datafile* impdata();
long improws();
bool improw(long i, response* rs);
const short* imppacked(long i);  // row i packed (packedtext); null past the last
// The rows taken by the last impread (with any row refused, only when the user wants the good
// rows alone) added to the survey as one change: NAME.RSP gets them as a
// group, numbered from `nextid`, appended and flushed together, then NAME.DTA is replaced once.
// A survey without a data file (`havedta` false) is started first as "Add Data 1st Time" starts
// it; a data file without a responses file (`haversp` false) gets one, its base the responses the
// data file holds. True when done; false with `why` ("NAME.DTA could not be written: the disk is
// full") and the survey's files as they were, unless impkept says otherwise.
bool impadd(const char* rsppath, const char* dtapath, const profile* pr, bool havedta, bool haversp,
            long nextid, char (&why)[IMPRULE]);
// After impadd failed: true when NAME.RSP could not be put back and may hold the import (`why`
// says so); the next start finishes it or takes it out, and no number after it is known until then.
bool impkept();
// A refusal as one line: "line 7, column Q3_2: a B column holds 1 or 0, not 2".
void impline(const imprefusal* r, char* out, int cap);
