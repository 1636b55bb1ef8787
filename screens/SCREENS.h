// The screens that TLXMAKE and TLXRESP share: the title line, the task from tallix.def with the
// data directory it names, the folder dialogue that changes that directory (and keeps it in
// tallix.def for the next command), and the survey list, from which a survey is chosen by its
// name and title or typed by its name.
#pragma once

#include "HANDOFF.h"   // TASKNAME
#include "SURVDATA.h"  // BASELEN

// ---- the title line --------------------------------------------------------------------------
void topbar();  // yellow on blue on row 1; black on light grey afterwards

// ---- the task --------------------------------------------------------------------------------
constexpr int DIRLEN = 42;  // a directory prefix: the 39 places of a name and a backslash
// What the shell handed over in tallix.def: "name",code,port.
struct task {
  // the name field: the data directory ("current" or empty: the package's folder)
  char name[TASKNAME];
  short code;  // the command code
  short port;  // carried from command to command, written back unchanged
};
// tallix.def read at the program's start by the survey programs' rule (deftask, HANDOFF.h).
// Without it the user is told to start the program from Windows (startfromwin), and the program
// ends.
void readtask(task* tk);
// The screen of a program started without tallix.def, in the colours set: "Please start the
// program from WINDOWS", then a key. The caller ends the program.
void startfromwin();
// The start of a survey program: the screen cleared black on light grey, the task read
// (readtask) and the data directory it names put into `dfds` (taskdir).
void taskstart(task* tk, char (&dfds)[DIRLEN]);
// tallix.def written whole again with the task's name, code and port, in one step (a work file
// renamed over it). False when it cannot be written; the old file then stays as it was.
bool savetask(const task* tk);

// ---- the data directory ----------------------------------------------------------------------
constexpr int KEEPLEN =
    23;  // the longest folder kept in tallix.def (TLXINFO reads the code after it)
// The directory prefix of the task's name, in the directory dialogue's forms: "" for the package's
// folder, "X:" for a drive, else a path ending in a backslash; capitals.
void taskdir(const task* tk, char (&dfds)[DIRLEN]);
// The folder dialogue: the drive letter or the path of the survey files, the folder in use as its
// default. A folder that is not there is refused. The answer goes into `dfds`; with at most 23
// characters it is kept in tallix.def (the code and the port as they were), a longer one is used
// for this run only and the user is told so. False on Esc: nothing changed.
bool getfolder(task* tk, char (&dfds)[DIRLEN]);
// The work files that an interrupted program left in the folder of the surveys and in the
// package's folder, where tallix.def is rewritten, removed and their replacements finished: the
// DOS layer's sweep of each (replace.h). Work files that a program still holds stay.
void sweepwork(const char* dfds);

// ---- survey names ----------------------------------------------------------------------------
// Whether `ch` may stand in a survey's name: a letter, a digit or one of _-$!#%&.
bool namechar(int ch);
// The rule of a name field (MYFLDLIB): the message saying what a name may hold, or nullptr.
const char* namerule(const char* held, int ch);
extern const char NAMEMSG[];  // "A name is 1 to 8 letters, digits or _-$!#%&"

// ---- the survey list -------------------------------------------------------------------------
// The surveys of the folder: NAME.PRO for ext "PRO", NAME.DTA for ext "DTA", each with its
// survey's title (a data file's is that of the profile of its base name), in name order; names
// that cannot be a survey's are not listed. Into `names` (capitals) and `titles` (the first
// TITLESHOWN characters), at most `cap`; their number, or -1 when the folder cannot be read.
constexpr int TITLESHOWN = 64;
bool isfolder(const char* dfds);  // whether the prefix names a folder that can be read
int survfiles(const char* dfds, const char* ext, char (*names)[BASELEN],
              char (*titles)[TITLESHOWN + 1], int cap);

// The survey list screen: `head` (what the survey is for) on row 3, the folder on row 4, the
// name field on row 6, the list below it. Up, Down, PgUp, PgDn, Home and End move through the
// list and put the name at the bar into the field; a name may be typed instead; Enter takes the
// name in the field; F2 chooses another folder (getfolder) and lists it. The field starts with
// `name` when it holds one: the name the caller refused a moment ago, which stays for the user to
// put right (the bar on it when it is listed); else empty with `fresh` (a new name is wanted), or
// with the first survey listed. The name in capitals into `name`; false on Esc.
bool survlist(task* tk, char (&dfds)[DIRLEN], const char* ext, const char* head, bool fresh,
              char (&name)[BASELEN]);
