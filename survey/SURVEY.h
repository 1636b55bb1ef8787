// The survey files, shared by TLXADD, TLXMAKE and TLXRESP: the limits of the format, the profile
// and data-file records, their readers and writers, the place of every count in a data file,
// adding and subtracting one response, the responses file NAME.RSP, the lock of a survey and the
// replacement of a file in one step. No screens: a reader that meets a defect hands it to the
// routine the program supplies (`defect`), which shows the program's own failure screen.
//
// Records are plain fixed-size structs; the programs keep them in static storage. Texts are
// code-page-437 bytes, ended by a zero byte.
//
// Added beside the first outline of this interface (each marked "added" where it stands): the
// texts of the defects a reader hands on; readhead and readcell, the line readers of readdata
// for a program that reads a data file cell by cell; MAXDTABYTES; MAXID; SURVPATH.
#pragma once

#include "dosfile.h"

// ---- limits of the survey files --------------------------------------------------------------
constexpr int MAXQ = 100;       // questions of a profile
constexpr int MAXDEMOG = 9;     // demographic groups
constexpr int MAXCHOICE = 40;   // choices of a question
constexpr int PROLINE = 98;     // head, question and further lines of a profile
constexpr int CHOLINE = 48;     // choice lines of a profile
constexpr int HEADLINE = 48;    // header line of a data file
constexpr int CELLLINE = 17;    // body line of a data file
constexpr int CELLNUM = 5;      // one number of a cell, a minus sign included
constexpr int MAXCOUNT = 32767; // every count of a data file
constexpr int MAXSCORE = 9999;  // a score of a D question
constexpr int BASELEN = 9;      // a survey's base name: 1 to 8 characters and the zero byte
constexpr long MAXID = 4194303; // added: the highest response number NAME.RSP can give
constexpr int SURVPATH = 260;   // added: room for a path the library makes (profileof, rspaside)
// The most cells a data file can need: ten blocks of 40 x 100 + 100 + 1 cells, and 100 more.
constexpr int MAXCELLS = (MAXQ * MAXCHOICE + MAXQ + 1) * (MAXDEMOG + 1) + MAXQ;
// added: the most bytes of a data file as writedata writes it (header, and "32767,32767" CR LF
// a cell).
constexpr long MAXDTABYTES = 64 + 13L * MAXCELLS;

// ---- records ---------------------------------------------------------------------------------
// The counts of a profile: all that the cell layout depends on (and all that TLXADD keeps).
struct survey {
  unsigned short q;               // questions, 1 to 100
  unsigned short demog;           // demographic groups, 1 (none) to 9
  short choicenum[MAXQ + 1];      // choices of questions 1 to q
};

// One question of a profile. type: 'A' one choice, 'B' several choices, 'C' choices ranked,
// 'D' choices scored.
struct question {
  char type;
  char text[PROLINE + 1];         // further line 1
  char summary[PROLINE + 1];      // further line 2: the heading of its results
  char note[PROLINE + 1];         // further line 3: for the person entering data; may be empty
  char choice[MAXCHOICE + 1][CHOLINE + 1];   // titles of choices 1 to choicenum
};

// A whole profile. With demog > 1, question 1 is the demographic question (type A, demog
// choices, whose titles are the group titles). pairq[0], pairq[1]: the two questions compared
// for matches, 0 and 0 for none.
struct profile {
  survey sv;
  char title[PROLINE + 1];        // the head line's third field
  question qu[MAXQ + 1];          // questions 1 to sv.q
  short pairq[2];
};

// The header line of a data file (field 2, the questions, is written from the profile).
struct dtahead {
  short response;                 // responses entered
  short skip;                     // responses whose demographic question was left blank
  short bigtotmtch;               // responses answering both pair questions with one choice
  short bigtotnomtch;             // responses answering both with different choices
};

struct cell {
  short a;                        // first count
  short b;                        // second count
};

// A whole data file: its header and cellcount(sv, hd.skip) cells.
struct datafile {
  dtahead hd;
  long ncell;
  cell c[MAXCELLS];
};

// One response: per question, blank or its answer.
//   A: v[0] the choice number;  B: v[k] 1 when choice k is marked, else 0;
//   C: v[k] the rank given to choice k, 0 for none;  D: v[k] the score of choice k, -1 for none.
struct answer {
  bool blank;
  short v[MAXCHOICE + 1];
};
struct response {
  long id;                        // its number in NAME.RSP; 0 for a response of the base
  answer an[MAXQ + 1];            // questions 1 to q
};

// ---- defects ---------------------------------------------------------------------------------
// A reader hands every defect to this routine: the file (as the program named it) and what is
// wrong with it ("could not be read", "is not a profile file", ...). The routine shows it and
// does not return (it ends the program or leaves the step by the program's own way).
using defectfn = void (*)(const char* file, const char* what);
// added: the texts `what` can be, so that a program can tell them apart (compare with strcmp).
inline constexpr char DEF_NOREAD[] = "could not be read";          // missing or unreadable
inline constexpr char DEF_PROFILE[] = "is not a profile file";     // a profile outside the format
inline constexpr char DEF_DATA[] = "is not a data file";           // a line outside the format
inline constexpr char DEF_EMPTY[] = "is empty";                    // a data file without header
inline constexpr char DEF_SHORT[] = "ends before its last cell";   // readcell at the end
inline constexpr char DEF_FIT[] = "does not fit its profile";      // readdata: fewer or more cells
inline constexpr char DEF_RSP[] = "is not a responses file";       // NAME.RSP outside its format

// ---- numbers and the cell layout -------------------------------------------------------------
long numval(const char* t);                       // leading decimal number, 0 without digits
unsigned short bypass(const survey* sv);           // cells of a block: s + q + 1
unsigned short blocks(const survey* sv, short skip);
long cellcount(const survey* sv, short skip);

// The place of every count in a data file whose header has `skip`: an index into datafile::c
// (0 is the first body line), or -1 for a block the file does not have. grp 0 is the block of the
// responses without a group (there only when demog > 1 and skip > 0); grp 1 to demog the groups'
// blocks (with demog 1, grp 1 is the one block of all responses); grp TRAIL the trailing cells.
// In a block, qn 0 is the block cell; ch 0 the question cell of question qn, ch 1 to choicenum
// its choice cells. In the trailing cells, ch is 0.
constexpr int TRAIL = -1;
long cellof(const survey* sv, short skip, int grp, int qn, int ch);

// ---- readers and writers ---------------------------------------------------------------------
// Each reads the whole file, checks every line against the format and the limits, and hands a
// defect to `bad`. They return only with a good record.
void readcounts(const char* path, survey* sv, defectfn bad);   // what TLXADD needs
void readprofile(const char* path, profile* pr, defectfn bad);
// A data file read against its profile's counts: the header, then exactly the cells the layout
// gives; a file with fewer or more cells is "does not fit its profile".
void readdata(const char* path, const survey* sv, datafile* df, defectfn bad);
// added: the two line readers of readdata, for a program that walks a data file itself (TLXADD).
// readhead: the header line, five fields, every number within 16 bits and skip not below 0
// (DEF_EMPTY for a file without any line, DEF_DATA otherwise). readcell: one body line of two
// numbers of at most 5 characters each (DEF_SHORT at the end of the file, DEF_DATA otherwise).
// `name` is the file as the program names it, handed to `bad`.
void readhead(dos::Stream* f, const char* name, dtahead* hd, defectfn bad);
void readcell(dos::Stream* f, const char* name, cell* c, defectfn bad);

// Writers put the whole file under a work name in the same folder, flush it to the device and
// rename it over `path` (through the DOS layer's one-step replacement, replace.h). They return
// true when the file is in place, else false with `why` (at most 80 characters, the DOS layer's
// cause() in lower case: "the folder cannot be written", "the disk is full", "the file is
// read-only", "the folder does not exist" ...) and the old file as it was. A work file that a
// killed program left is removed by dos::sweep of the folder.
bool writeprofile(const char* path, const profile* pr, char* why);
bool writedata(const char* path, const survey* sv, const datafile* df, char* why);
// The bytes of a data file as writedata would write them, into `buf` (at most `cap` bytes);
// their number. For the CRC of a data file that is about to be written.
long databytes(const survey* sv, const datafile* df, char* buf, long cap);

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
unsigned long crc32(const void* data, long n, unsigned long crc = 0);   // as zlib computes it
unsigned long filecrc(const char* path);          // of a file's bytes; 0 for a missing file

// One record's answers in the file's text form and back (survey-files.md: A "3", B "1 3 4",
// C "2=1 3=3", D "2=5 4=12", empty for blank).
void answertext(const question* qu, short choicenum, const answer* an, char* out);
bool textanswer(const question* qu, short choicenum, const char* text, answer* an);

// What the start of a program found in NAME.RSP beside NAME.DTA.
enum rspstate {
  RSP_NONE,       // no NAME.RSP
  RSP_AGREE,      // the two agree
  RSP_FINISHED,   // the last change was interrupted between its writes: NAME.DTA completed
  RSP_DROPPED,    // a cut-off last record never reached NAME.DTA: dropped from NAME.RSP
  RSP_FOREIGN     // NAME.DTA is not the data file NAME.RSP belongs to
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

// ---- one survey, one writer ------------------------------------------------------------------
// An exclusive lock on NAME.PRO, held until survunlock or the program's end. False when another
// program holds it ("NAME is in use in another window").
bool survlock(const char* propath);
void survunlock();

// ---- one step after another: a change of two or three files -----------------------------------
// Saving a response (NAME.RSP then NAME.DTA) is made safe by the CRCs above; an edit of the
// profile (NAME.PRO, NAME.DTA, NAME.RSP) by the journal NAME.EDT, which TLXMAKE writes and both
// programs finish or undo at their start.
enum edtstate { EDT_NONE, EDT_FINISHED, EDT_UNDONE };
edtstate edtcheck(const char* propath, defectfn bad);

// ---- names -----------------------------------------------------------------------------------
// Whether a text is a DOS base name a survey can have: 1 to 8 letters, digits or _-$!#%&.
bool legalname(const char* name);
// The profile of a data file: the .PRO of the same base name in its folder (COMBINED.DTA's is
// combined.pro, found whatever the case).
void profileof(const char* dtapath, char* propath);
