// The Edit commands of TLXMAKE (codes 11 to 18): a survey chosen from the list and locked, an
// edit that was interrupted finished or undone first, then the command's own dialogue.
//
//   11 "Title of Survey", 12 "Summary Statement", 13 "Choice Title", 14 "Question Text": the old
//      text shown in its field for editing, saved in NAME.PRO on confirmation; NAME.DTA and
//      NAME.RSP are not touched.
//   15 "Add a Question", 16 "Delete a Question", 17 "One Choice Added", 18 "Remove Question
//      Choice": the edit worked out (survey/RESHAPE.h), the user told how many answers a removal
//      takes and asked, then NAME.PRO, NAME.DTA and NAME.RSP changed together through the
//      journal NAME.EDT (survey/JOURNAL.h).
// The survey's lock is held from its choice to the program's end.
#pragma once

#include "MYFLDLIB.h"
#include "JOURNAL.h"
#include "TLXMAKE.h"

// ---- what an edit works on -------------------------------------------------------------------
// The survey chosen: its name, NAME.PRO's path, its profile as the edit changes it.
struct editsv {
  char name[BASELEN];
  char path[MKPATH];
  profile* pr;
  bool rspagrees;   // NAME.RSP told apart from NAME.DTA at the start and found agreeing
  editknown known;  // the profile and NAME.DTA as read then, under the lock
};

// ---- the commands ----------------------------------------------------------------------------
void edittitle(const editsv* es);    // 11
void editsummary(const editsv* es);  // 12
void editchoice(const editsv* es);   // 13
void editqtext(const editsv* es);    // 14
void editaddq(const editsv* es);     // 15
void editdelq(const editsv* es);     // 16
void editaddch(const editsv* es);    // 17
void editdelch(const editsv* es);    // 18

// ---- pieces the commands share ----------------------------------------------------------------
// The screen of a command: `head` highlighted, "  the survey NAME" or `after` beside it.
void editscreen(const char* head, const editsv* es, const char* after, const char* keys);
// A question (what "question") or a choice of question qn (what "choice" or "group") picked from
// a list of their numbers and texts, moved through with the arrow keys or typed by its number.
// `first` is the one at the bar at the start. 0 on Esc.
short pickquestion(const char* head, const editsv* es, const char* ask, short first);
short pickchoice(const char* head, const editsv* es, short qn, const char* ask, short first);
// The place of a new question: 1 to q before that question, q + 1 after the last.
short pickplace(const char* head, const editsv* es, const char* ask, short first);
// A text edited in its field, the old text its default: the line `label` above the field at row
// `y`. FLD_ENTER with the text in `buf`, FLD_ESC, or FLD_UP / FLD_PGUP to go back.
short edittext(const field* fd, const char* label, char (&buf)[FIELDMAX + 1]);
// The question shown on rows 4 and 5: its number, type and text.
void showquestion(const profile* pr, short qn);
// The choices of question qn in four columns of ten, from row `row`.
void showchoices(const profile* pr, short qn, int row);
// A choice added to or removed from a question of the compared pair: on row `row`, that the two
// questions no longer share their choices.
void pairnote(const profile* pr, int row);
// The bell, `text` and "Press a key" on the message row, a key.
void editsay(const char* text);
// Y or N to `text` on the message row.
bool editask(const char* text);
// NAME.PRO written with the edited profile es->pr (putpro: the failure shown, tried again on Y); the end of the
// program with the message said.
[[noreturn]] void editsave(const editsv* es, const char* done);
// The edit put in place after the user's Y: NAME.PRO, NAME.DTA and NAME.RSP together; the end
// of the program with what was done or why it was not.
[[noreturn]] void editput(const editsv* es, const char* done);
// The edit worked out for the survey (editprepare): false with its reason said to the user.
bool editready(const editsv* es, const profedit* ed, editinfo* info);
