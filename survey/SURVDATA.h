// The survey files' format as far as it needs no more of a profile than its counts: the limits,
// the counts of a profile, the data file and the place of every count in it, the readers of the
// counts and of a data file, the data-file writer, the lock of a survey and survey names. Part of
// the survey library (SURVEY.h includes it); a program that needs no more, as TLXADD, includes
// this alone.
//
// Records are plain fixed-size structs; the programs keep them in static storage. Texts are
// code-page-437 bytes, ended by a zero byte.
#pragma once

#include "dosfile.h"

// ---- limits of the survey files --------------------------------------------------------------
constexpr int MAXQ = 100;        // questions of a profile
constexpr int MAXDEMOG = 9;      // demographic groups
constexpr int MAXCHOICE = 40;    // choices of a question
constexpr int PROLINE = 98;      // head, question and further lines of a profile
constexpr int CHOLINE = 48;      // choice lines of a profile
constexpr int HEADLINE = 48;     // header line of a data file
constexpr int CELLLINE = 17;     // body line of a data file
constexpr int CELLNUM = 5;       // one number of a cell, a minus sign included
constexpr int MAXCOUNT = 32767;  // every count of a data file
constexpr int MAXSCORE = 9999;   // a score of a D question
constexpr int BASELEN = 9;       // a survey's base name: 1 to 8 characters and the zero byte
constexpr long MAXID = 4194303;  // the highest response number NAME.RSP can give
constexpr int SURVPATH = 260;    // room for a path the library makes (profileof, rspaside)
constexpr int WHYLEN = 81;       // a reason given to a caller: 80 characters and the zero byte
// The most cells a data file can need: ten blocks of 40 x 100 + 100 + 1 cells, and 100 more.
constexpr int MAXCELLS = (MAXQ * MAXCHOICE + MAXQ + 1) * (MAXDEMOG + 1) + MAXQ;
// The most bytes of a data file as writedata writes it (header, and "32767,32767" CR LF
// a cell).
constexpr long MAXDTABYTES = 64 + 13L * MAXCELLS;

// ---- records ---------------------------------------------------------------------------------
// The counts of a profile: all that the cell layout depends on (and all that TLXADD keeps).
struct survey {
  unsigned short q;           // questions, 1 to 100
  unsigned short demog;       // demographic groups, 1 (none) to 9
  short choicenum[MAXQ + 1];  // choices of questions 1 to q
};

// The header line of a data file (field 2, the questions, is written from the profile).
struct dtahead {
  short response;      // responses entered
  short skip;          // responses whose demographic question was left blank
  short bigtotmtch;    // responses answering both pair questions with one choice
  short bigtotnomtch;  // responses answering both with different choices
};

struct cell {
  short a;  // first count
  short b;  // second count
};

// A whole data file: its header and cellcount(sv, hd.skip) cells.
struct datafile {
  dtahead hd;
  long ncell;
  cell c[MAXCELLS];
};

// ---- defects ---------------------------------------------------------------------------------
// What is wrong with a file a reader meets, each kind worded once, by defecttext.
enum defkind {
  DEF_MISSING,     // "cannot be found": not there, or not opened
  DEF_NOREAD,      // "could not be read": the device failed a read
  DEF_NOWRITE,     // "could not be written": a file put right at the start, refused by the disk
  DEF_PROFILE,     // "is not a profile file": a profile outside the format
  DEF_DATA,        // "is not a data file": a line of a data file outside the format
  DEF_EMPTY,       // "is empty": a data file without a header line
  DEF_SHORT,       // "ends before its last cell": readcell at the end of the file
  DEF_FIT,         // "does not fit its profile": fewer or more cells, another number of questions
  DEF_RSP,         // "is not a responses file": NAME.RSP outside its format
  DEF_DAMAGED,     // "is damaged" at a place of NAME.RSP, the detail ("line 12: ...")
  DEF_NEWER,       // "was written by a newer TALLIX": NAME.RSP of a version above this one's
  DEF_JOURNAL,     // "is not a whole edit journal"
  DEF_UNFINISHED,  // "could not be finished": an interrupted edit that can be neither finished nor
                   // undone
};
// A defect: its kind, and what is wrong in particular when the reader can say ("its count of
// responses is below 0"; the reason of a failed write), else null. The text lives until the
// routine that is handed it has shown it.
struct defect {
  defkind kind;
  const char* detail;
  constexpr defect(defkind k, const char* d = nullptr) : kind(k), detail(d) {}
};
// The words of a kind, after the file's name: "cannot be found", "is not a data file" ...
const char* defecttext(defkind k);
// The whole text after the file's name, at most `cap` bytes with its end: the words and, after a
// colon, what is wrong ("is not a data file: its count of responses is below 0").
void defectline(const defect& d, char* out, int cap);
// A reader hands every defect to this routine with the file (as the program named it). The
// routine shows it and does not return (it ends the program or leaves the step by the program's
// own way).
using defectfn = void (*)(const char* file, const defect& what);

// ---- numbers and the cell layout -------------------------------------------------------------
long numval(const char* t);                    // leading decimal number, 0 without digits
long numval(const char* t, const char** end);  // the same, and where its text ends
// The decimal text of v at `to` exactly as %ld writes it (at most 20 places), no end written:
// where it ends. Made for the thousands of numbers of a data file written at every save.
char* numtext(char* to, long v);
unsigned short bypass(const survey* sv);  // cells of a block: s + q + 1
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

// The same places worked out once for a profile's counts and a skip, for a routine that visits
// many cells: cellat(pl, grp, qn, ch) is cellof's place of every cell of a block the file has
// (grpat[grp] not -1; qn 0 to q, ch 0 to choicenum[qn], ch 0 for qn 0), trailat(pl, qn) that
// of question qn's trailing cell. Nothing is checked on the way.
struct places {
  long by;                   // cells of a block
  long grpat[MAXDEMOG + 1];  // the first cell of each group's block; -1 for a block not there
  long qat[MAXQ + 1];        // question qn's cell from the start of a block (0 the block cell)
  long trail;                // the first trailing cell
};
void placesof(const survey* sv, short skip, places* pl);
inline long cellat(const places* pl, int grp, int qn, int ch) {
  return pl->grpat[grp] + pl->qat[qn] + ch;
}
inline long trailat(const places* pl, int qn) { return pl->trail + qn - 1; }

// ---- readers and writers ---------------------------------------------------------------------
// Each reads the whole file, checks every line against the format and the limits, and hands a
// defect to `bad`. They return only with a good record.
void readcounts(const char* path, survey* sv, defectfn bad);  // what TLXADD needs
// A data file read against its profile's counts: the header, then exactly the cells the layout
// gives; a header whose question count is not the profile's, or a file with fewer or more cells,
// is "does not fit its profile"; a count below 0 "is not a data file". The detail says what is
// wrong and where.
void readdata(const char* path, const survey* sv, datafile* df, defectfn bad);
// The two line readers of readdata, for a program that walks a data file itself (TLXADD).
// readhead: the header line, five fields, every number within 16 bits and skip not below 0
// (DEF_EMPTY for a file without any line, DEF_DATA otherwise). readcell: one body line of two
// numbers of at most 5 characters each (DEF_SHORT at the end of the file, DEF_DATA otherwise);
// readcelltext the same line's two number texts as they stand (each at most CELLNUM characters),
// not yet taken as numbers. A read error of the device is
// DEF_NOREAD. `name` is the file as the program names it, handed to `bad`.
void readhead(dos::Stream* f, const char* name, dtahead* hd, defectfn bad);
void readcell(dos::Stream* f, const char* name, cell* c, defectfn bad);
void readcelltext(dos::Stream* f, const char* name, char (&a)[CELLLINE + 1],
                  char (&b)[CELLLINE + 1], defectfn bad);

// Writers put the whole file under a work name in the same folder, flush it to the device and
// rename it over `path` (through the DOS layer's one-step replacement, replace.h). They return
// true when the file is in place, else false with `why` (at most 80 characters, the DOS layer's
// cause() in lower case: "the folder cannot be written", "the disk is full", "the file is
// read-only", "the folder does not exist" ...) and the old file as it was. A work file that a
// killed program left is removed by dos::sweep of the folder.
bool writedata(const char* path, const survey* sv, const datafile* df, char (&why)[WHYLEN]);
// The bytes of a data file as writedata would write them, into `buf` (at most `cap` bytes);
// their number. For the CRC of a data file that is about to be written.
long databytes(const survey* sv, const datafile* df, char* buf, long cap);
// Those bytes (`n` of them) put in place as writedata puts them: for a caller that takes their
// CRC before the file is written, so that the file is made once.
bool writebytes(const char* path, const char* bytes, long n, char (&why)[WHYLEN]);
// A data file's text kept with the counts it is made from, so that the text of the next counts
// of the same layout is made from it: a response saved changes a few hundred of the tens of
// thousands of counts, and the lines of every DTASTEP cells whose counts are the same are copied,
// only the others made. `at` holds where the line of each DTASTEP-th cell starts.
constexpr long DTASTEP = 32;
struct dtabytes {
  long n;  // the bytes of the text; 0 while there is none
  datafile df;
  long at[MAXCELLS / DTASTEP + 2];
  char bytes[MAXDTABYTES];
};
// The text of `df` (the bytes databytes gives) into `to`, made from `from` (nullptr, or another
// text) as far as `from` holds the same counts: the number of bytes, or -1 when they do not fit.
long dtabytesof(const survey* sv, const datafile* df, const dtabytes* from, dtabytes* to);
// The same bytes a part at a time, for a file written as it is made: after the `*done` lines
// already given (the header line first, then the cells), as many whole lines as `cap` holds;
// `*done` counts them in. The number of bytes, or -1 when not even the header line fits.
long datapart(const survey* sv, const datafile* df, long* done, char* buf, long cap);

// ---- one survey, one writer ------------------------------------------------------------------
// An exclusive lock on NAME.PRO, held until survunlock or the program's end. False when another
// program holds it ("NAME is in use in another window"), and when NAME.PRO is there but cannot
// be opened; survheld tells the two apart.
bool survlock(const char* propath);
// After survlock failed: true when another program holds the lock, false when the profile could
// not be opened ("NAME.PRO could not be read").
bool survheld();
void survunlock();

// ---- names -----------------------------------------------------------------------------------
// Whether a text is a DOS base name a survey can have: 1 to 8 letters, digits or _-$!#%&.
bool legalname(const char* name);
// The extension of a file name (".PRO", ".R01") put in place of its own, or added (`path` has
// the room); lower case when the name's last letter is.
void newext(char* path, const char* ext);
// The profile of a data file: the .PRO of the same base name in its folder (COMBINED.DTA's is
// combined.pro, found whatever the case).
void profileof(const char* dtapath, char (&propath)[SURVPATH]);
