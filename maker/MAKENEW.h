// The parts of "Make New Survey": the walk from field to field, its screens, the pair, the
// confirmation. The survey being made is `pr`, handed to each: sv.q the questions begun, sv.demog 1
// without demographic groups, else the groups, which are the choices of question 1.
#pragma once

#include "MYFLDLIB.h"
#include "TLXMAKE.h"

// Where the user is: the title, the number of groups, a field of question qn, or its choice ch.
enum stepkind { S_TITLE, S_GROUPS, S_TYPE, S_TEXT, S_SUMMARY, S_NOTE, S_COUNT, S_CHOICE };
struct step {
  stepkind k;
  short qn;
  short ch;
};

constexpr int TITLEMAX = PROLINE - 6;  // the head line holds "100,9," before the title

// ---- what the questions hold -----------------------------------------------------------------
bool demogq(const profile* pr, short qn);       // question qn is the demographic question
bool complete(const profile* pr, short qn);     // every field of question qn is filled in
short madecount(const profile* pr);             // questions 1 to n complete, n as large as can be
short typecount(const profile* pr, char type);  // questions of a type among those begun

// ---- the steps, field by field (steps.cpp) --------------------------------------------------
// The first field of question qn: its type, or the text of the demographic question.
step firststep(const profile* pr, short qn);
// Up: the field before a step's; from a question's first field, the last choice of the question
// before it (or the groups, before question 1).
step stepback(const profile* pr, step s);
// The screen of a step drawn and its field typed in (yellow on magenta), starting with what the
// step holds (a summary not typed yet: the question's text), or with what `buf` holds when
// `goon` (back after Esc). The key that ended it (FLD_ENTER, FLD_UP, FLD_PGUP, FLD_ESC), the
// text in `buf`.
short stepinput(const profile* pr, const char* name, step s, char (&buf)[FIELDMAX + 1], bool goon);
// Enter in a field of question s.qn, its type to its choices: the text checked and kept, and the
// next field; after the question's last choice, the first field of question s.qn + 1 (past MAXQ
// after the last question a survey holds: the caller stops there). A type for a question not
// begun begins it. A refusal is shown and the step stays. The title and the groups are not kept
// here: the step comes back as it was. A question text's own number may be taken off `buf`
// (offernumber).
step stepenter(profile* pr, step s, char* buf);
// Up or PgUp from a step's field: what it holds kept as typed, so that it is there when the user
// comes back (a text, a type, a number of choices; not the groups, which only Enter changes).
void stepkeep(profile* pr, step s, const char* buf);
// A new question qn: nothing typed in it yet.
void blankq(profile* pr, short qn);
// The choices of question qn set to n: titles past n are dropped.
void setcount(profile* pr, short qn, short n);
// A refusal at Enter: the bell, the message and "Press a key" on the message row, a key.
void refuse(const char* msg);

// ---- the screens (mkscreens.cpp) ------------------------------------------------------------
// The field of a step, in its place on its screen.
field stepfield(step s);
// The screen of a step with every field of it showing its value.
void drawstep(const profile* pr, const char* name, step s);

// ---- after the questions ---------------------------------------------------------------------
// The two questions compared for matches: 1 taken, 0 back to the questions, -1 Esc. `back`: the
// user came back from the confirmation (a survey with fewer than two type A questions then goes
// straight on back).
int pairstep(profile* pr, const char* name, bool back);
// The survey shown whole and the question whether to write it: 1 write, 0 back, -1 leave.
int confirm(const profile* pr, const char* name, const char* path);
