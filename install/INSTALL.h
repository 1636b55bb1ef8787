// INSTALL: copies the package's twelve files from the distribution diskette into the folder the
// user names, then tells how to start the shell.
//
// The dialogue keeps all its texts in install_main and hands them to the screens; every screen
// shows its own failures and every way out ends the program through endprog, exit status 0.
#pragma once

// Sizes of the dialogue's texts, terminator included.
constexpr int SRCLEN = 50;     // srcdrive: up to 23 typed, 24 after finishing
constexpr int DFDSLEN = 27;    // dfds: drive, ":" and path, and the "\" of the copy screen
constexpr int TYPEDPATH = 26;  // path: "\" and up to 22 typed
constexpr int WORKLEN = 50;    // temp, temp2, sourcefile, destfile
constexpr int NFILES = 12;

// The package's files in copy order, each a name padded with blanks to 12 characters.
extern const char* const filenms[NFILES];

void install_main();  // the whole dialogue; never returns

// The screens, in the order they are shown.
void getsrc(char (&srcdrive)[SRCLEN]);  // source location screen, field, finishing
void getdrive(char (&dfds)[DFDSLEN]);   // target drive screen: dfds = "C" .. "F", then ":"
void getpath(char (&path)[TYPEDPATH]);  // target path screen: path from "\WTLX"
int confirm(const char* srcdrive, const char* dfds);  // 1 go on, 0 ask again
void copyscrn(const char* srcdrive,
              char (&dfds)[DFDSLEN]);  // copy screen, the copy loop, completion
void launch();                         // launch screen; Y shows iconpg
void iconpg();                         // icon instruction page

// Field editing of the source and path fields: text at `fld` (`room` places), `first` fixed
// characters (0 for the source, 1 for the "\" of the path), blanked `blank` cells from (col,row)
// on the first key.
void edfield(char* fld, int room, int first, int col, int row, int blank);
void seprow(int len);  // the separator row at (21,12)

// The copy loop over filenms (copyloop.cpp), and one file (cpyfile.cpp). copyfls gives 1 when
// the user's own sample survey was kept (keepdemo). cpyfile keeps its copy, whole under a work
// name; putcopies puts every copy kept so far in place, before the completion or a failure
// screen.
int copyfls(const char* srcdrive, const char* dfds);
void cpyfile(const char* srce, const char* dest);
void putcopies();
// The sample survey: isdemo(i) for the entries DEMO.PRO and DEMO.DTA; keepdemo gives 1 when an
// installed one differs from the one shipped, and then both installed ones stay.
int isdemo(int i);
int keepdemo(const char* srcdrive, const char* dfds);
void cpyfail(int col, const char* msg, const char* name);  // failure screen; never returns

[[noreturn]] void endprog();  // the exit sequence
void bell();
