// An edit of a survey's profile carried to NAME.DTA and NAME.RSP as one change, through the
// journal NAME.EDT; and the journal's check at a program's start (edtcheck, in SURVEY.h).
//
// The steps of an edit: the new NAME.DTA, NAME.RSP and NAME.PRO are written whole to work files
// (~TXnnnn.TMP beside them) and flushed; then NAME.EDT is put in place in one step, holding the
// edit, the old profile, and for each file its work name and the CRC-32 of its bytes before and
// after; then the work files are renamed over NAME.DTA, NAME.RSP and NAME.PRO in that order, the
// folder flushed after each; then NAME.EDT is removed. An interruption before NAME.EDT is in place
// leaves the three files as they were (the work files are left-overs); after it, edtcheck finds
// each file either as it was (its work file renamed into place, or, were the work file lost, the
// new file worked out again from the old one, the old profile and the edit) or as it is to be,
// and finishes the edit. Only when it cannot be finished and no file has been replaced yet is it
// undone: the work files and NAME.EDT removed.
//
// The caller holds the survey's lock (survlock) throughout, edtcheck included: a journal under
// another program's lock is that program's edit in progress.
#pragma once

#include "RESHAPE.h"

// Reads the survey of `propath` and works the edit out in memory, the files untouched: false
// with the reason (at most 80 characters) when it is refused. `touch` gets the number of answers
// a removal takes away (0 when there is no data file), `hasdta` whether NAME.DTA is there.
bool editprepare(const char* propath, const profedit* ed, long* touch, bool* hasdta, char* why,
                 defectfn bad);
// Puts the edit last prepared in place (the steps above). True when it is done; false with the
// reason when it could not be started (nothing changed), or when it stopped part-way and will be
// finished at the next start.
bool editcommit(char* why);

// For tests of interruption: when set, called with the number of each write step (1, 2 ...)
// before it is taken, by editcommit and by edtcheck.
extern void (*edtstep)(int step);
