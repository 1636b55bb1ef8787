// TLXMAKE: the profile maker. Started by the shell with the code of its command in tallix.def:
// 1 "Make New Survey", 2 "Duplicate Survey with New Name", 32 "Print a Survey Form", and the Edit
// commands 11 to 18 (EDITCMD.h).
//
// A survey is written only when it is complete and the user has confirmed it, in one step (the
// whole profile under a work name, then renamed over NAME.PRO), so that a failure leaves the old
// file as it was and no work file behind. One survey is written by one program at a time: the
// lock on NAME.PRO is taken when its name is chosen.
#pragma once

#include "SCREENS.h"
#include "SURVEY.h"

// ---- places on every screen of the maker ----------------------------------------------------
constexpr int MSGROW = 24;   // refusals and messages
constexpr int HELPROW = 25;  // the keys of the screen

// ---- the program ----------------------------------------------------------------------------
// Each command works on the survey `pr` that tlxmake_main hands it: the survey being made,
// copied, printed or edited, passed down to every step that reads or changes it.
int tlxmake_main();
void makenew(task* tk, char (&dfds)[DIRLEN], profile* pr);    // code 1
void duplicate(task* tk, char (&dfds)[DIRLEN], profile* pr);  // code 2
void printform(task* tk, char (&dfds)[DIRLEN], profile* pr);  // code 32
void editcmd(task* tk, char (&dfds)[DIRLEN], profile* pr);    // codes 11 to 18

// ---- pieces the commands share ---------------------------------------------------------------
// The screen of a step: cleared, the title line, `head` highlighted at (2, 2) and `after` beside
// it, the keys of the screen on the help row.
void mkscreen(const char* head, const char* after, const char* keys);
// A survey file's path: the directory prefix, the name and its extension.
constexpr int MKPATH = DIRLEN + 16;
// dfds + name + ext, e.g. "C:\DATA\" "DEMO" ".PRO".
void survpath(char (&out)[MKPATH], const char* dfds, const char* name, const char* ext);
// The name of a new survey, chosen in the survey list and checked: a name whose NAME.DTA or
// NAME.RSP is there is refused (an orphan of an earlier survey stays safe), a NAME.PRO that is
// there is written over only after a Y, and the survey is locked. `notname`: a name that may not
// be taken (the survey being copied), or "". False on Esc.
bool newname(task* tk, char (&dfds)[DIRLEN], const char* head, const char* notname,
             char (&name)[BASELEN]);
// The profile written to `path` in one step; on a failure the message names the file and says
// why, and the user may try again. False when the user gives up: nothing was written.
bool putpro(const char* path, const profile* pr);
// A defect of a survey file met by a reader: the file and what is wrong, a key, the end.
[[noreturn]] void prodefect(const char* file, const defect& what);
// A question text that begins with a number of its own and a dot or a parenthesis ("1.",
// "12)"): the length of that number with the blanks after it, 0 when it has none (or when
// nothing follows it).
int ownnumber(const char* text);
// Such a number: the user told that TALLIX numbers the questions itself and asked whether to
// take it off the text; true when it has been taken off.
bool offernumber(char* text);
// The end, with a message and a key when `text` is not empty.
[[noreturn]] void mkend(const char* text);

// ---- the survey form -------------------------------------------------------------------------
constexpr int PAGELINES = 66;  // lines of a printed page
constexpr int FORMWIDTH = 78;  // characters of a printed line
// The blank questionnaire as printed pages: a heading line with the title and the page number
// on each page, at most 66 lines a page, a form feed between pages; UTF-8, lines ended by a line
// feed. The bytes into `buf` (at most `cap`); their number; the pages in `pages`.
long formtext(const profile* pr, char* buf, long cap, int* pages);
