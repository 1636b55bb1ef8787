// TLXADD: the data-file combiner. Adds two data files made with one profile, header field by
// header field and cell by cell, into COMBINED.DTA, with a copy of the profile named
// combined.pro beside it.
//
// Everything is read and checked before anything is written: the profile, both headers and every
// cell the combined file needs. The pair is then written under work names and put in place
// together (replace.h), so that a failure or an interruption at any point leaves the old pair as
// it was, or the new pair whole, and no half-written file behind.
#pragma once

#include "HANDOFF.h"  // ADDDIRS
#include "SCREENS.h"  // topbar, the title line of every screen
#include "SURVDATA.h"
#include "dosfile.h"

// The limits, records (survey, dtahead), numbers and cell-count rule of the survey files are the
// survey library's (SURVDATA.h).

// The combiner's names and prefixes: a prefix of 30 typed places and the backslash, a name of
// 12; a path of the two.
constexpr int ADDDIRLEN = 32;
constexpr int NAMELEN = 13;
constexpr int ADDPATHLEN = ADDDIRLEN + NAMELEN;

// ---- dialogues -------------------------------------------------------------------------------
char* frontclip(char* str);
char* getdrv();              // the directory prefix, in a buffer the next call reuses
char* getpronme();           // the profile name; ends the program on an empty answer
char* getinfil(short mark);  // mark 0: first data file, 1: second
[[noreturn]] void endit();
void upcase(char* str);  // a to z become A to Z, nothing else changes

// ---- the hand-off file -----------------------------------------------------------------------
// The directory text of tallix.def (at most 28 characters between the double quotes), or an empty
// text when there is none; ends the program with its message when the file cannot be opened.
void readdef(char (&dirs)[ADDDIRS]);

// ---- survey files ----------------------------------------------------------------------------
// The survey library's readers with the combiner's messages: each shows its message and ends the
// program when the file is missing, unreadable or defective.
void readpro(const char* profils, survey* sv);
void readhead(dos::Stream* fptr, const char* name, dtahead* hd);
void getnumstr(dos::Stream* fptr, const char* name, char (&temps1)[CELLLINE + 1],
               char (&temps2)[CELLLINE + 1]);
void getcell(dos::Stream* fptr, const char* name, short* a, short* b);

// ---- failures --------------------------------------------------------------------------------
// Files closed, the bell, `text` + `name` + `after` at (5, 5), the cause `why` at (5, 6) when there
// is one, PRESS A KEY at (5, 7), a key, the end.
[[noreturn]] void failmsg(const char* text, const char* name, const char* after = "",
                          const char* why = "");

// ---- the combination -------------------------------------------------------------------------
// Writes COMBINED.DTA and combined.pro under the survey lock of combined.pro.
void combine(const char* dfds, const char* profils, const char* dtafil1s, const char* dtafil2s);

int tlxadd_main();
