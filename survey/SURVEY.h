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
// included here: a program like TLXADD includes that alone. What each file holds is said in
// docs/survey-files.md.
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
bool writeprofile(const char* path, const profile* pr, char (&why)[WHYLEN]);

// ---- responses -------------------------------------------------------------------------------
// Adds (sign 1) or subtracts (sign -1) one response in df under pr. A response that would take a
// count past 32767, or a subtraction after which the file would break a rule of a tally, is
// refused whole: false, df unchanged, the reason in `why` (at most 80 characters).
bool tally(const profile* pr, datafile* df, const response* rs, int sign, char (&why)[WHYLEN]);
// Whether an answer is one that can be entered for its question ("" or the reason in `why`):
// A a choice 1 to n; B choices within 1 to n; C ranks 1, 2, 3 ... with none twice and no gap;
// D scores 0 to 9999.
bool validanswer(const question* qu, short choicenum, const answer* an, char (&why)[WHYLEN]);

// ---- the responses file NAME.RSP -------------------------------------------------------------
unsigned long crc32(const void* data, long n, unsigned long crc = 0);  // as zlib computes it
// The CRC-32 of a file's bytes into `*crc`; false when the file cannot be opened or a read of it
// fails (a file that cannot be read has no CRC: never taken for another file).
bool filecrc(const char* path, unsigned long* crc);

// One record's answers in the file's text form and back (docs/survey-files.md: A "3", B "1 3 4",
// C "2=1 3=3", D "2=5 4=12", empty for blank).
// The longest answer's text: 40 "choice=score" pairs and their blanks.
constexpr int RSPANSWER = MAXCHOICE * 8 + 2;
void answertext(const question* qu, short choicenum, const answer* an, char* out);
bool textanswer(const question* qu, short choicenum, const char* text, answer* an);
// The answer's text at *text, up to the next comma or the end, as textanswer takes it: made into
// *an (answerat) or only told to be one (answerfits); *text moved past it when it is.
bool answerat(const question* qu, short choicenum, const char** text, answer* an);
bool answerfits(const question* qu, short choicenum, const char** text);
// An answer packed, as an import keeps thousands of responses: the number of its entries (0 for
// blank), then A its choice; B, C and D a pair of choice and value for each choice marked, ranked
// or scored, in the order of the choices. A response packed: its questions' answers packed one
// after another. The text of a packed answer of a question of `type` (as answertext writes it,
// without its ending zero) at out: past it, *in moved past the answer.
char* packedtext(char type, const short** in, char* out);
// The other way: the text at *text of an answer of a question of `type` that answerat has taken
// already (as a reading of NAME.RSP checks every record) packed at `out`: past it, *text moved
// past the answer. `plain` made false when the text is not as answertext writes that answer (a
// number with a leading zero, a C choice given rank 0, which is not ranked and is left out).
short* answerpack(char type, const char** text, short* out, bool* plain);
// An answer packed at `pk` (at most 2 * MAXCHOICE + 1 places), past it; and a packed answer of a
// question of `type` made into *an, *in moved past it.
short* answerpacked(const question* qu, short choicenum, const answer* an, short* pk);
void packedanswer(char type, const short** in, answer* an);

// ---- reading NAME.RSP: one pass that checks every record and keeps an index -------------------
// NAME.RSP (survey-files.md, versions 2 and 3): a head line "TALLIX RESPONSES,v,base,crc", then
// one record a line: +id added, -id deleted, -0 a response of the base deleted, *id changed, =id
// verified (with its count of differences), #n a group (the n records after it are one change).
// rspread reads the file once, from its head line to its end, checks each record against the
// format and against the records before it, and keeps, for every response number, where its
// last answers stand in the file (the offset of its last + or * record), whether it is live and
// whether it is verified. Nothing but that index and one record at a time is held, whatever the
// size of the file. The last whole reading is kept while the file stays the one read (the same
// inode, size and times): rspread then gives it again without reading. After rspread:
//   rsplive, rspverified, rspdiffs   tell a response's state at the end of the file;
//   rsplast                          reads a response's last answers at their place;
//   rspvisit                         hands on the live responses with their last answers, in
//                                    the order of their numbers (the order entered).
// A caller that needs the records themselves gives `each`: it is called for every whole record
// once the record is checked and before the index takes it in, so that rsplast(id) then gives the
// answers response id had before this record (the record's own answers are read at r->at).

// One record as rspread meets it.
struct rsprec {
  char kind;          // '+', '-', '*', '=' or '#'
  long id;            // the response it names (0: one of the base); '#': its n
  unsigned long crc;  // NAME.DTA's once its change is applied
  short k;            // '=': the questions on which the two typings differed
  long line;          // its line in the file (the head line is line 1)
  long at;            // the offset of its first byte
  bool ingroup;       // one of the records after a '#'
  response rs;        // '+', '*' and '-0': its answers, made where a record is read at its place
                      // (rspread's pass checks them against the profile but does not make them)
};

// What one reading of NAME.RSP found.
struct rspsum {
  short version;          // 2 or 3 (4 and above are refused: `newer`)
  short headbase;         // the head line's base
  short base;             // the responses of the base still in NAME.DTA (less the -0 records)
  unsigned long headcrc;  // NAME.DTA's when the file was started or last rewritten
  long nextid;            // one above the highest id in the file (1 in a new file)
  long kept;              // live responses with a record
  long verified;          // of those, the verified ones
  long diffs;             // the differences found: the k of their last = records
  // the last change (its group, or its single record)
  long lastline;   // its first line; 0 when the file holds no record
  long lastat;     // its first byte's offset (the file's length after its head line when none)
  char lastkind;   // its kind ('#' for a group)
  long lastid;     // the response it names; a group: the count of + records in it
  long lastn;      // a group's n
  bool lastwhole;  // false: its last line has no line end, or a group is short of records
  unsigned long before;   // the state before it: the crc of the change before, or the head's
  unsigned long lastcrc;  // its crc (the head's when the file holds no record)
  char cutkind;           // a cut-off last line: its kind, and the number it names (0: unknown)
  long cutid;
  // why a reading failed
  bool newer;       // the head line is of a version above 3
  bool noread;      // the device failed a read, or the file cannot be opened
  char damage[81];  // a damaged line: "line 12: ..." (empty when none)
};

// Reads NAME.RSP once (see above). pr: the profile the answers are checked against; null to read
// the records for their numbers alone (the answers are then not looked at, and rs is not set).
// True when the file is whole or ends in an unfinished last change (sm->lastwhole false); false
// when it cannot be read, is of a newer version or is damaged (sm says which, `damage` where).
bool rspread(const char* rsppath, const profile* pr, rspsum* sm,
             void (*each)(const rsprec* r, void* ctx), void* ctx);
// The state of response id at the end of the last rspread.
bool rsplive(long id);      // added by a + record, not deleted since
bool rspverified(long id);  // an = record follows its last + or * record
short rspdiffs(long id);    // the k of that = record; 0 when not verified
// The answers of response id's last + or * record, read where rspread found it; false when the
// file has none (or cannot be read again). The profile must be the one rspread was given.
bool rsplast(const profile* pr, long id, response* rs);
// The live responses of the last rspread with their last answers, in the order of their numbers:
// `each` for every one; their number (-1 when the file cannot be read again).
long rspvisit(const profile* pr, void (*each)(const response* rs, void* ctx), void* ctx);
// A reading's failure as a defect: DEF_DAMAGED with the place ("line 12: ..."), DEF_NEWER,
// DEF_NOREAD.
defect rspfault(const rspsum* sm);

// ---- NAME.RSP at a program's start -------------------------------------------------------------
// What the start of a program found in NAME.RSP beside NAME.DTA.
enum rspstate {
  RSP_NONE,      // no NAME.RSP
  RSP_AGREE,     // the two agree
  RSP_FINISHED,  // the last change was interrupted between its writes: NAME.DTA brought up to it
  RSP_DROPPED,   // an unfinished last change never reached NAME.DTA: dropped whole from NAME.RSP
  RSP_FOREIGN,   // NAME.DTA is not the data file NAME.RSP belongs to
  RSP_DAMAGED    // a line before the last change is damaged: rspnote() says where and what
};
// Tells the two files apart over the last change and puts an interrupted change right, by the
// rules in their order: a file that cannot be read, or of a newer version, goes to `bad` (nothing
// is written); a damaged line before the last change gives RSP_DAMAGED; an unfinished last change
// that NAME.DTA never had is dropped whole (DROPPED); a whole one that NAME.DTA lacks is applied
// to it when the result's CRC is the change's (FINISHED); anything else is FOREIGN. rspcheck
// writes only in the FINISHED and DROPPED cases, each in one step; a repair that cannot be
// written goes to `bad` with the file and the writer's reason, both files left as they were.
// NAME.DTA must exist and fit the profile (else `bad`, as readdata says). `sm`, when given, gets
// the reading's summary (of the file as it is afterwards).
rspstate rspcheck(const char* rsppath, const char* dtapath, const profile* pr, defectfn bad,
                  rspsum* sm = nullptr);
// What rspcheck last found in words: for RSP_DAMAGED "line 12: ..."; for RSP_DROPPED what was
// dropped ("response 7", "the change of response 7", "the import of 120 responses" ...).
const char* rspnote();
// NAME.RSP set aside as NAME.R01 (the first free of R01 to R99); the name used in `newname`.
bool rspaside(const char* rsppath, char (&newname)[SURVPATH], char (&why)[WHYLEN]);

// ---- writing NAME.RSP --------------------------------------------------------------------------
// The responses file started with its head line (version 3): base = the responses the data file
// holds now. An existing NAME.RSP is never started over: false with "the responses file is
// already there".
bool rspstart(const char* rsppath, short base, unsigned long dtacrc, char (&why)[WHYLEN]);
// One record of a change to be appended: '+' rs added (rs->id the next id); '-' response id
// deleted (id 0: rs, a response of the base, typed in); '*' response rs->id changed to rs; '='
// response id verified, k the questions on which the typings differed.
struct rspnew {
  char kind;
  long id;
  short k;
  const response* rs;
  const short* packed = nullptr;  // '+': the answers packed (see packedtext), in place of rs's
};
// One change appended and flushed to the device once: a single record (rspput), or a group
// (rspgroup: "#n,crc" and the n records `next` gives, i from 0 to n - 1, written a block at a
// time). crc: NAME.DTA's once the change is applied. A version-2 file that is to gain a *, = or #
// record is first made version 3 (its head line, in one step). A file whose last line is cut off
// (rspcheck not run) is not appended to; on failure nothing of the change stays in the file.
bool rspput(const char* rsppath, const profile* pr, const rspnew* rec, unsigned long crc,
            char (&why)[WHYLEN]);
bool rspgroup(const char* rsppath, const profile* pr, long n,
              bool (*next)(long i, rspnew* rec, void* ctx), void* ctx, unsigned long crc,
              char (&why)[WHYLEN]);
// rspput of "+id,crc,answers" (sign 1, rs->id the next id) or "-id,crc" / "-0,crc,answers"
// (sign -1).
bool rspappend(const char* rsppath, const profile* pr, const response* rs, int sign,
               unsigned long crc, char (&why)[WHYLEN]);
// NAME.RSP's length (-1 when it cannot be read), and NAME.RSP cut back to an earlier length (the
// records of a change that could not be finished taken away again), flushed to the device.
long rsplen(const char* path);
bool rspcut(const char* path, long len);

// ---- the plain readers (each one rspread; defects go to `bad`) --------------------------------
// The responses of the base still in the data file and the next id. An unfinished last change,
// which rspcheck drops, is counted here as it stands.
void rspinfo(const char* rsppath, short* base, long* nextid, defectfn bad);
// The live responses with their last answers, in the order entered: `each` for every one; their
// number.
long rspeach(const char* rsppath, const profile* pr, void (*each)(const response* rs, void* ctx),
             void* ctx, defectfn bad);
// The number of live responses, those rspeach hands on (the file's index alone).
long rspkept(const char* rsppath, const profile* pr, defectfn bad);
// One live response by its id, with its last answers; false when there is none.
bool rspfind(const char* rsppath, const profile* pr, long id, response* rs, defectfn bad);

// ---- one step after another: a change of two or three files -----------------------------------
// Saving a response (NAME.RSP then NAME.DTA) is made safe by the CRCs above; an edit of the
// profile (NAME.PRO, NAME.DTA, NAME.RSP) by the journal NAME.EDT, which TLXMAKE writes and both
// programs finish or undo at their start.
enum edtstate { EDT_NONE, EDT_FINISHED, EDT_UNDONE };
edtstate edtcheck(const char* propath, defectfn bad);
