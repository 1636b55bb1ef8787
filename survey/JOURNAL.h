// An edit of a survey's profile carried to NAME.DTA and NAME.RSP as one change, through the
// journal NAME.EDT; and the journal's check at a program's start (edtcheck, in SURVEY.h).
//
// The steps of an edit: NAME.EDT is put in place in one step, holding the edit, the old profile
// and the CRC-32 of the bytes of each file the edit replaces; then the new NAME.DTA, NAME.RSP and
// NAME.PRO are written whole under work names, flushed to the device together, and each renamed
// over its file in that order, the folder flushed once (the DOS layer's putworks); then NAME.EDT
// is removed. The lock of the survey moves with NAME.PRO.
//
// edtcheck finishes a journal it finds: each file whose bytes are still those the journal names
// is worked out again from the old files and the edit and replaced, in the same order (NAME.PRO
// comes last, so that the old profile is there for as long as another file is still to be done),
// then the journal goes. An interruption of the check is taken up again at the next start. An
// edit that cannot be finished (a write that fails) is undone when no file has been replaced
// yet, the journal removed; otherwise the journal stays for the next start and the failure goes
// to `bad`.
//
// The caller holds the survey's lock (survlock) throughout, edtcheck included: a journal under
// another program's lock is that program's edit in progress.
#pragma once

#include "RESHAPE.h"

// What the edit last prepared found.
struct editinfo {
  bool hasdta;     // NAME.DTA is there
  bool hasrsp;     // NAME.RSP is there
  long responses;  // the responses NAME.DTA holds (once it has been read)
  long touch;      // the answers a removal takes away (once NAME.DTA has been read)
};

// Reads the survey of `propath` and works the edit out in memory: false with the reason (at most
// 80 characters) when it is refused. Nothing is written, but for rspcheck's own repair of a
// response whose saving was interrupted. A refusal by the rules of the
// profile comes before NAME.DTA is read (responses and touch 0 then). `rspagrees`: the caller has
// told NAME.RSP and NAME.DTA apart with rspcheck, found them agreeing (or put them right), and
// held the survey's lock since, so that NAME.RSP is not read again for that. `known`: what the
// caller has read of the survey under its lock, found whole and holds since, so that it is not read
// again: the profile, and NAME.DTA as it stands after rspcheck (either null when not read).
struct editknown {
  const profile* pr = nullptr;
  const datafile* df = nullptr;
};
bool editprepare(const char* propath, const profedit* ed, editinfo* info, char (&why)[WHYLEN],
                 defectfn bad, bool rspagrees = false, const editknown* known = nullptr);
// Puts the edit last prepared in place (the steps above). True when it is done; false with the
// reason when its first write failed (nothing changed), or when it stopped part-way and will be
// finished at the next start (the reason says so).
bool editcommit(char (&why)[WHYLEN]);
