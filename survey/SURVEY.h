// The survey files, shared by TLXADD, TLXMAKE and TLXRESP: the limits of the format, the profile
// and data-file records, their readers and writers, the place of every count in a data file,
// adding and subtracting one response, the responses file NAME.RSP, the lock of a survey and the
// replacement of a file in one step. No screens: a reader that meets a defect hands it to the
// routine the program supplies (`defect`), which shows the program's own failure screen.
//
// Records are plain fixed-size structs; the programs keep them in static storage. Texts are
// code-page-437 bytes, ended by a zero byte.
//
// The part that needs no more of a profile than its counts (limits, survey, dtahead, cell,
// datafile, the place of counts, readcounts, readdata, writedata, the lock, names) is SURVDATA.h,
// included here: a program like TLXADD includes that alone.
//
// Added beside the first outline of this interface (each marked "added" where it stands): the
// kinds of the defects a reader hands on (DEF_..., worded by defecttext); readhead, readcell and readcelltext, the line
// readers of readdata for a program that reads a data file cell by cell; MAXDTABYTES; MAXID;
// SURVPATH; the split into SURVDATA.h and this file.
#pragma once

#include "SURVDATA.h"

// ---- records ---------------------------------------------------------------------------------
// One question of a profile. type: 'A' one choice, 'B' several choices, 'C' choices ranked,
// 'D' choices scored.
struct question {
  char type;
  char text[PROLINE + 1];     // further line 1
  char summary[PROLINE + 1];  // further line 2: the heading of its results
  char note[PROLINE + 1];     // further line 3: for the person entering data; may be empty
  char choice[MAXCHOICE + 1][CHOLINE + 1];  // titles of choices 1 to choicenum
};

// A whole profile. With demog > 1, question 1 is the demographic question (type A, demog
// choices, whose titles are the group titles). pairq[0], pairq[1]: the two questions compared
// for matches, 0 and 0 for none.
struct profile {
  survey sv;
  char title[PROLINE + 1];  // the head line's third field
  question qu[MAXQ + 1];    // questions 1 to sv.q
  short pairq[2];
};

// One response: per question, blank or its answer.
//   A: v[0] the choice number;  B: v[k] 1 when choice k is marked, else 0;
//   C: v[k] the rank given to choice k, 0 for none;  D: v[k] the score of choice k, -1 for none.
struct answer {
  bool blank;
  short v[MAXCHOICE + 1];
};
struct response {
  long id;              // its number in NAME.RSP; 0 for a response of the base
  answer an[MAXQ + 1];  // questions 1 to q
};

// ---- readers and writers of a whole profile ----------------------------------------------------
// As the readers and writers of SURVDATA.h.
void readprofile(const char* path, profile* pr, defectfn bad);
bool writeprofile(const char* path, const profile* pr, char* why);

// ---- responses -------------------------------------------------------------------------------
// Adds (sign 1) or subtracts (sign -1) one response in df under pr. A response that would take a
// count past 32767, or a subtraction after which the file would break a rule of a tally, is
// refused whole: false, df unchanged, the reason in `why` (at most 80 characters).
bool tally(const profile* pr, datafile* df, const response* rs, int sign, char* why);
// Whether an answer is one that can be entered for its question ("" or the reason in `why`):
// A a choice 1 to n; B choices within 1 to n; C ranks 1, 2, 3 ... with none twice and no gap;
// D scores 0 to 9999.
bool validanswer(const question* qu, short choicenum, const answer* an, char* why);

// ---- the responses file NAME.RSP -------------------------------------------------------------
unsigned long crc32(const void* data, long n, unsigned long crc = 0);  // as zlib computes it
// The CRC-32 of a file's bytes into `*crc`; false when the file cannot be opened or a read of it
// fails (a file that cannot be read has no CRC: never taken for another file).
bool filecrc(const char* path, unsigned long* crc);

// One record's answers in the file's text form and back (survey-files.md: A "3", B "1 3 4",
// C "2=1 3=3", D "2=5 4=12", empty for blank).
void answertext(const question* qu, short choicenum, const answer* an, char* out);
bool textanswer(const question* qu, short choicenum, const char* text, answer* an);

// What the start of a program found in NAME.RSP beside NAME.DTA.
enum rspstate {
  RSP_NONE,      // no NAME.RSP
  RSP_AGREE,     // the two agree
  RSP_FINISHED,  // the last change was interrupted between its writes: NAME.DTA completed
  RSP_DROPPED,   // a cut-off last record never reached NAME.DTA: dropped from NAME.RSP
  RSP_FOREIGN    // NAME.DTA is not the data file NAME.RSP belongs to
};
// Tells the two files apart and puts an interrupted step right (rspcheck writes only in the
// FINISHED and DROPPED cases, each in one step). A repair that cannot be written goes to `bad`
// with the file and the writer's reason ("the disk is full", ...), both files left as they were.
// NAME.DTA must exist and fit the profile (else `bad`, as readdata says).
rspstate rspcheck(const char* rsppath, const char* dtapath, const profile* pr, defectfn bad);
// NAME.RSP set aside as NAME.R01 (the first free of R01 to R99); the name used in `newname`.
bool rspaside(const char* rsppath, char* newname, char* why);
// The responses file started with its head line: base = the responses the data file holds now.
// An existing NAME.RSP is never started over: false with "the responses file is already there".
bool rspstart(const char* rsppath, short base, unsigned long dtacrc, char* why);
// One record appended and flushed to the device: "+id,crc,answers" (sign 1, rs->id the next
// id) or "-id,crc" / "-0,crc,answers" (sign -1). crc is that of the data file once the record
// is applied. A file whose last line is cut off (rspcheck not run) is not appended to.
bool rspappend(const char* rsppath, const profile* pr, const response* rs, int sign,
               unsigned long crc, char* why);
// The responses of the base still in the data file (the head line's base less the "-0"
// records) and the next id (one above the highest in the file, 1 in a new file). A cut-off last
// line, which rspcheck drops, is not counted here nor by rspeach and rspfind.
void rspinfo(const char* rsppath, short* base, long* nextid, defectfn bad);
// The live responses (+ records without a later - record) in the order entered: calls `each`
// for every one; their number.
long rspeach(const char* rsppath, const profile* pr, void (*each)(const response* rs, void* ctx),
             void* ctx, defectfn bad);
// One live response by its id; false when there is none.
bool rspfind(const char* rsppath, const profile* pr, long id, response* rs, defectfn bad);

// ---- one step after another: a change of two or three files -----------------------------------
// Saving a response (NAME.RSP then NAME.DTA) is made safe by the CRCs above; an edit of the
// profile (NAME.PRO, NAME.DTA, NAME.RSP) by the journal NAME.EDT, which TLXMAKE writes and both
// programs finish or undo at their start.
enum edtstate { EDT_NONE, EDT_FINISHED, EDT_UNDONE };
edtstate edtcheck(const char* propath, defectfn bad);
