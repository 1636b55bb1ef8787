// The package's files in the order INSTALL copies them, and which are the sample survey's: what
// the installer and the launcher share.
#include <cstring>

#include "INSTALL.h"
#include "dosfile.h"

// Every entry is 12 characters: "Copying " and an entry fill the 20 cells that the blanks of
// the progress line erase. The blanks follow the extension, where a DOS name ends, so the file
// system drops them when the entry is joined to a path.
const char* const filenms[NFILES] = {
    "WTALLIX.EXE ",  // the menu shell
    "TLXINFO.EXE ",  // the help and tutorial pages
    "TLXMAKE.EXE ",  // the survey profile maker
    "TLXRESP.EXE ",  // response entry and reports
    "TLXADD.EXE  ",  // the data-file combiner
    "INSTALL.EXE ",  // the installer
    "BC450RTL.DLL",  // the run-time library that the shell loads
    "DEMO.PRO    ",  // the sample survey's profile
    "DEMO.DTA    ",  // the sample survey's data
    "WTALLIX.DOC ",  // the manual
    "WTALLIX.ICO ",  // the program icon
    "README.TXT  ",  // starting the package and adding its icon
};

int isdemo(int i) { return strncmp(filenms[i], "DEMO.", 5) == 0; }
