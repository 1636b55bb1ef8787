// An edit of a survey's profile carried to NAME.DTA and NAME.RSP as one change, through the
// journal NAME.EDT; and the journal's check at a program's start (edtcheck, in SURVEY.h).
//
// The steps of an edit: NAME.EDT is put in place in one step, "begun", holding the edit, the old
// profile and the work names (~TXnnnn.TMP beside the survey) of the new NAME.DTA, NAME.RSP and
// NAME.PRO; the three are written whole under those names and flushed; NAME.EDT is put in place
// again, "ready", with the CRC-32 of each file's bytes before and after; the work files are
// renamed over NAME.DTA, NAME.RSP and NAME.PRO in that order, the folder flushed after each; then
// NAME.EDT is removed.
//
// edtcheck undoes a journal found begun (its work files and the journal removed: nothing had
// been replaced) and finishes one found ready: each file is either as it was (its work file
// renamed into place, or, were the work file lost, the new file worked out again from the old
// one, the old profile and the edit) or already as it is to be. A ready edit that cannot be
// finished (a file changed behind the journal, a write that fails) is undone when no file has
// been replaced yet; otherwise the journal stays for the next start, and the failure goes to
// `bad`. An interruption of edtcheck itself is taken up again at the next start.
//
// The caller holds the survey's lock (survlock) throughout, edtcheck included: a journal under
// another program's lock is that program's edit in progress. The lock moves with NAME.PRO when
// the new profile is renamed into place.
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
