// The profile edits that move counts (TLXMAKE's "Add a Question", "Delete a Question", "One
// Choice Added", "Remove Question Choice"), as functions on a profile, its data file and its
// responses. No screens and no files written: the journal (JOURNAL.h) puts the results in place.
//
// An edit changes the place of counts in NAME.DTA; the new file is worked out from the old one
// cell by cell wherever the cells alone say what the new counts are:
//   - a question added: its question cell in each block (0, the block's responses), its trailing
//     cell (0, responses), its choice cells 0; never question 1 while there are groups;
//   - a question deleted: its cells go; one of the compared pair takes the pair with it (0,0, and
//     the header's matches and non-matches 0); never the demographic question while there are
//     groups, never the last question;
//   - a choice added at the end of a question: its cells 0; a ranked (C) question's other choices
//     earn one rank point more for every time they were ranked; a choice added to the
//     demographic question is a group, whose block of zeros follows the last group's;
//   - a choice removed from an A question: the responses that chose it leave the question blank,
//     in each block; removed from the demographic question, a group: its responses join those
//     without a group (its block added into the first block, which appears if it was not there);
//     never fewer than two groups, never a question's last choice.
// A choice of a B, C or D question, or of a question of the compared pair, takes single responses
// to count anew (a B answer whose only mark it was is blank afterwards, the later ranks of a C
// answer move up): allowed only when every response of NAME.DTA is in NAME.RSP, and worked out by
// tallying them afresh; a pair question's choice may instead be removed with the pair dropped.
#pragma once

#include "SURVEY.h"

// The four edits, by the command codes that make them.
constexpr short ADDQ = 15;   // a question added
constexpr short DELQ = 16;   // a question deleted
constexpr short ADDCH = 17;  // one choice added at the end of a question's choices
constexpr short DELCH = 18;  // a question's choice removed

struct profedit {
  short kind;     // ADDQ, DELQ, ADDCH or DELCH
  short qn;       // ADDQ: the new question's number (it goes before the old question qn, or
                  // after the last with qn = q + 1); else the question edited
  short ch;       // DELCH: the choice removed
  bool droppair;  // DELCH of a pair question's choice: the pair dropped instead of the counts
                  // worked out from NAME.RSP
  short nchoice;  // ADDQ: the new question's choices
  question nq;    // ADDQ: the new question; ADDCH: nq.choice[1] is the new choice's title
};

// The longest title a head line holds beside "q,demog," for a profile of these counts.
int titlemax(const survey* sv);

// The edited profile, when the edit keeps every rule and limit of a profile: "" or the reason in
// `why` (at most 80 characters) and false, `np` then undefined.
bool editprofile(const profile* op, const profedit* ed, profile* np, char (&why)[WHYLEN]);

// Whether the new counts of this edit need the single responses (see above).
bool editneedsrsp(const profile* op, const profedit* ed);

// The number of answers the removal takes away: a deleted question's answers, a removed choice's
// times chosen (ranked, scored); for a group, its responses. 0 for an addition.
long edittouch(const profile* op, const datafile* od, const profedit* ed);

// The new data file worked out from the old one cell by cell (not for an edit that needs the
// single responses). False with the reason when a new count would pass 32767.
bool editcells(const profile* op, const datafile* od, const profedit* ed, const profile* np,
               datafile* nd, char (&why)[WHYLEN]);

// One response in the layout of the edited profile.
void editanswer(const profile* op, const profedit* ed, const response* in, response* out);

// The new data file worked out from NAME.RSP: every response of `od` must be there (the file's
// responses, tallied under the old profile, give `od` exactly), else false with the reason; then
// the responses, each in the new layout, tallied into `nd`.
bool editretally(const char* rsppath, const profile* op, const datafile* od, const profedit* ed,
                 const profile* np, datafile* nd, char (&why)[WHYLEN], defectfn bad);

// Whether the edit changes a response's answers: a deleted question it answered, a removed choice
// it had chosen, marked, ranked or scored.
bool editchanges(const profile* op, const profedit* ed, const response* rs);

// NAME.RSP rewritten whole onto the raw handle `out` (a work file), a block at a time, as version
// 3: every record kept in its order, its answers in the new layout (those the edit does not change
// copied as they stand when they stand as answertext writes them), the head line and every crc
// `dtacrc` (that of the new NAME.DTA), the head line's base as it was. The edit ends the verification of every response
// whose last answers it changes: each = record of it after its last + or * is left out (a group
// that held one is one record shorter).
bool editrsp(const char* rsppath, int out, const profile* op, const profedit* ed, const profile* np,
             unsigned long dtacrc, char (&why)[WHYLEN], defectfn bad);
