// TLXRESP: the response program. Codes 21 "Add Data 1st Time", 22 "More Data Added" and
// 23 "Delete Response" enter and delete responses of a survey; 31 to 35 are its reports.
//
// A saved response is on disk at once, in two files: NAME.RSP gets its record, flushed to the
// device, and NAME.DTA is then replaced with the new tally. The CRC in each record of NAME.RSP
// names the NAME.DTA it leads to, so that the next start can tell the two files apart after an
// interruption at any instant and put them right. A failure of either write leaves both files as
// they were and the response on the screen.
#pragma once

#include "SCREENS.h"
#include "SURVEY.h"
#include "dosname.h"

// ---- names -----------------------------------------------------------------------------------
constexpr int PATHLEN = 128;  // a file's DOS path with the data directory in front

// ---- the survey open for writing (opensurv.cpp) ------------------------------------------------
// One record of it, made for the command that opens the survey (survrun, below the commands) and
// handed down to every routine that works on it; nothing reaches the open survey otherwise. It
// lives in static storage, the profile and the data file being large, cleared by survnew before
// each command.
struct opensv {
  char survnm[BASELEN];   // its base name, in capitals: "DEMO"; "" before one is chosen
  char survdir[PATHLEN];  // the data directory it lies in
  char profils[PATHLEN];  // NAME.PRO, NAME.DTA and NAME.RSP with the data directory
  char dtafils[PATHLEN];
  char rspfils[PATHLEN];
  profile pr;    // the profile
  datafile df;   // NAME.DTA as it is on disk
  bool havedta;  // df has been read
  bool haversp;  // NAME.RSP is there (else it starts with the next change)
  long nextid;   // the number the next response entered gets
};

// A record of no survey: no name, nothing read, the next response number 1.
void survnew(opensv* os);
// A file's name without the data directory, for messages: "DEMO.DTA" (the DOS layer's rule).
using dos::bare;
// The paths of the survey `name` in the data directory `dfds`; for a data file named otherwise
// than its profile (COMBINED.DTA and combined.pro), the profile found beside it.
void survpaths(opensv* os, const char* dfds, const char* name);
// The survey chosen in the list of the data directory (ext "PRO": the profiles, "DTA": the data
// files), its file there, and its paths set; the end of the program on Esc.
void survpick(opensv* os, task* tk, char (&dfds)[DIRLEN], const char* ext, const char* head);
// The survey taken for writing: locked, a broken-off edit of its profile finished or undone,
// work files left by an interrupted program removed, its profile read. The end of the program,
// with the message, when another window has it.
void survtake(opensv* os);
// NAME.DTA read against the profile, NAME.RSP told apart from it and any interrupted change put
// right, each with its message. Ends the program when the data file does not fit its profile,
// or when a foreign NAME.RSP is not to be set aside.
void survcheck(opensv* os);
// The responses NAME.DTA holds that NAME.RSP does not keep one by one.
short basenow(const opensv* os);
// A defect of a survey file, met by the survey library (survdefect is the routine it is handed)
// or by the program: the file and what is wrong worded, and thrown to the command that has the
// survey open, which shows it with survbad: both files named, a key, the end.
struct survfault {
  char line[161];  // "DEMO.DTA is not a data file: ..."
};
[[noreturn]] void survdefect(const char* file, const defect& what);
[[noreturn]] void survbad(const opensv* os, const survfault& f);

// ---- the screens -------------------------------------------------------------------------------
// The title line: the survey, the number of the response on screen (0: none) and the number of
// responses the data file holds.
void titleline(const opensv* os, long respno);
// A line of the screen cleared in black on light grey.
void blankrow(short y);
// A screen of a report's own: cleared black on light grey, the title line, the cursor hidden and
// `head` highlighted at (5, 3).
void rptscreen(const opensv* os, const char* head);
// The bell and `text` on the message row, a key, the row blanked; the key. A text longer than
// the row is worded on the row above it too, which is given back after the key.
short wrongmsg(const char* text);
// A note for the message row of the next screen (no bell, no key): "Response 20 saved ...".
void notelater(const char* text);
void shownote();
// A screen of two lines from (5, 5) under the title line (each worded on two rows when it is
// longer than 75 characters), the bell first when `bell`; then a key (tell), or `question`
// answered Y (true) or N (ask).
void tell(const opensv* os, bool bell, const char* l1, const char* l2);
bool ask(const opensv* os, bool bell, const char* l1, const char* l2, const char* question);

// ---- entering one response (askresp.cpp and the entry of each type) ----------------------------
// What ends the entry of one question.
enum qend { Q_NEXT, Q_BACK, Q_LEAVE };
// The question screen of question qn: title line, question, type, note and numbered choices,
// those of `an` marked.
void qscreen(const opensv* os, short qn, long respno, const answer* an);
// The place of choice k of question qn on the question screen; choice k drawn there; the width
// of the entry beside each choice (C 2, D 5, A and B none).
void choiceat(const opensv* os, short qn, short k, short* x, short* y);
void showchoice(const opensv* os, short qn, short k, const answer* an);
short besidew(char type);
// The entry of one question into `an`, the way its type asks. `an` holds what was entered
// before (when the user came back to it), shown as the field's text.
qend askone(const opensv* os, short qn, answer* an);    // A: one choice number, or nothing
qend askmarks(const opensv* os, short qn, answer* an);  // B: the numbers of the choices marked
qend askranks(const opensv* os, short qn,
              answer* an);  // C: a rank beside each choice, choice by choice
qend askscores(const opensv* os, short qn,
               answer* an);  // D: a score beside each choice, choice by choice
// Esc in a field holding `buf`: Q_LEAVE, noting whether something typed there would be lost.
qend leaving(const char* buf);
// Up or PgUp (`key`, as the field gives it) in a field of question qn: the message when they
// would go back from question 1, else nullptr. Enter: nullptr.
const char* firstback(short qn, short key);
// The whole response entered question by question, from question 1, with Up and PgUp back to an
// earlier one. `rs` comes in blank, or as entered before (coming back from the review). `lost`
// says what is lost when the user leaves. True when the last question is done; false when the
// user left (Esc, confirmed when anything was entered).
bool askresp(const opensv* os, response* rs, long respno, short from, const char* lost);
// The whole response on screen, page by page, and `prompt` answered: true for Y, false for N.
bool review(const opensv* os, const response* rs, long respno, const char* heading,
            const char* prompt);

// ---- the rules of an entry (rules.cpp): each reads the text of a field ----------------------------
// Each gives true with the value, or false with `why`.
// The message for a choice c that a question of n choices does not have.
void nochoice(long c, short n, char (&why)[WHYLEN]);
// The digit ch typed after the digits `num` of a field: nullptr while the number stays a choice
// of n, else the message, in `why`.
const char* typedpast(const char* num, int ch, short n, char (&why)[WHYLEN]);
// A: a choice number 1 to n, or nothing (v 0).
bool rdchoice(const char* t, short n, short* v, char (&why)[WHYLEN]);
// B: the numbers marked, with blanks or commas between, a-b for a run: an->v[1..n] 1 or 0.
bool rdmarks(const char* t, short n, answer* an, char (&why)[WHYLEN]);
// C: the rank of choice k (0 for none), 1 to n and given to no other choice of `an`.
bool rdrank(const char* t, short n, short k, const answer* an, short* r, char (&why)[WHYLEN]);
// C, the whole question: ranks 1, 2, 3 ... with none left out.
bool rdgaps(short n, const answer* an, char (&why)[WHYLEN]);
// D: a score 0 to 9999, or nothing (-1).
bool rdscore(const char* t, short* s, char (&why)[WHYLEN]);
// The blank answer of a question of type `type` with n choices.
void noanswer(char type, short n, answer* an);

// ---- saving (save.cpp) -------------------------------------------------------------------------
// A response added (sign 1) or taken away (sign -1): NAME.RSP gets its record, flushed to the
// device, then NAME.DTA is replaced with the new tally, and the record's df follows. True when both are done;
// false, with the message shown and both files as they were, when either could not be written or
// the tally refuses the response.
bool saveresp(opensv* os, response* rs, int sign);
// A saved response changed (`was` its last answers, `to` the new ones), and with `verified` also
// verified with k differences: "*id" alone, "#2" with "*id" and "=id,k", or "=id,k" alone when
// the answers stay; NAME.RSP first, then NAME.DTA, as saveresp. True when done (nothing to do
// when the answers stay and it is not verified).
bool savechange(opensv* os, const response* was, response* to, bool verified, short k);
// Whether two responses give the same answers to every question.
bool answersame(const opensv* os, const response* a, const response* b);

// The answer of question qn in words ("2 Female", "marked 1 3", "choice=rank 2=1 3=2", "no
// answer").
constexpr int WORDSLEN = 600;
void answerwords(const opensv* os, short qn, const answer* an, char (&out)[WORDSLEN]);

// ---- 22's box of choices and its commands -------------------------------------------------------
// The counts of NAME.RSP (one reading of it; all 0 without one): responses with a record,
// verified, differences found.
void rspcounts(const opensv* os, long* kept, long* verified, long* diffs);
// The number of a response asked for under `head` with the file's counts: the number; PICK_NONE
// for nothing typed, PICK_BASE for 0, PICK_LEAVE for Esc.
constexpr long PICK_NONE = 0, PICK_BASE = -2, PICK_LEAVE = -1;
long picknum(const opensv* os, const char* head, const char* prompt, const char* under);
// A live response with a record by its number, with its last answers and whether it is verified;
// false, said on the message row, when there is none.
bool rsplook(const opensv* os, long id, response* rs, bool* verified);
// The box that More Data Added opens on: Enter new responses, C change, V verify, I from a file,
// Esc leave; the file's counts under it. Enter goes on to the entry (the end of the program when
// it is left); the other commands come back to the box; Esc leaves.
void choices(opensv* os);
// C: a saved response by its number, shown whole, entered again with its answers as the fields'
// defaults, saved as one change.
void changeresp(opensv* os);
// V: responses typed a second time, blind, compared with the first typing, every difference
// settled (1 the first, 2 the second, T a third typing), saved with its count of differences;
// the next unverified response offered after each.
void verifyresp(opensv* os);
// The differing questions of two typings settled one by one into `settled`: false when the clerk
// left (Esc).
bool settle(const opensv* os, const response* first, const response* second, const short* qs,
            short k, response* settled);
// I: responses from a file (importcmd.cpp).
void importcmd(opensv* os);

// ---- the commands ------------------------------------------------------------------------------
// Each is given the record of the survey it opens, the task of tallix.def and the data directory
// (the survey list may change it).
using survcmd = void (*)(opensv* os, task* tk, char (&dfds)[DIRLEN]);
void addfirst(opensv* os, task* tk, char (&dfds)[DIRLEN]);  // 21
void moredata(opensv* os, task* tk, char (&dfds)[DIRLEN]);  // 22
void delresp(opensv* os, task* tk, char (&dfds)[DIRLEN]);   // 23
// The entry of responses into the open survey, one after another, until the user leaves.
void entry(opensv* os);
// 31, 33, 34, 35: the reports (report*.cpp).
void reportcmd(opensv* os, task* tk, char (&dfds)[DIRLEN]);
// A command run on a record of its own, cleared (survnew); a defect of a survey file met on the
// way (survfault) shown with survbad, and the end.
void survrun(survcmd cmd, task* tk, char (&dfds)[DIRLEN]);

int tlxresp_main();
