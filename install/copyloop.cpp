// The package's file list and the loop that copies it, one file after the other, showing each
// name while it is copied (cpyfile.cpp); the copies are put in place together at the end.
#include <cstring>

#include "INSTALL.h"
#include "conio.h"
#include "replace.h"

// Every entry is 12 characters: "Copying " and an entry fill the 20 cells that the blanks of
// the progress line erase. The blanks follow the extension, where a DOS name ends, so the file
// system drops them when the entry is joined to a path.
const char* const filenms[NFILES] = {
    "WTALLIX.EXE ",  // the menu shell
    "TLXINFO.EXE ",  // the help and tutorial pages
    "TLXMAKE.EXE ",  // the survey profile maker
    "TLXRESP.EXE ",  // response entry and reports
    "TLXADD.EXE  ",  // the data-file combiner
    "INSTALL.EXE ",  // this installer
    "BC450RTL.DLL",  // the run-time library that the shell loads
    "DEMO.PRO    ",  // the sample survey's profile
    "DEMO.DTA    ",  // the sample survey's data
    "WTALLIX.DOC ",  // the manual
    "WTALLIX.ICO ",  // the program icon
    "README.TXT  ",  // starting the package and adding its icon
};

int copyfls(const char* srcdrive, const char* dfds) {
  char temp[WORKLEN], temp2[WORKLEN], sourcefile[WORKLEN], destfile[WORKLEN];

  // What an interrupted installation left in the folder goes first: its work files.
  dos::sweep(dfds);
  int kept = keepdemo(srcdrive, dfds);

  for (int i = 0; i < NFILES; ++i) {
    gotoxy(30, 8);
    cputs("Copying ");
    cputs(filenms[i]);
    strcpy(destfile, filenms[i]);
    strcpy(temp, dfds);
    strcat(temp, destfile);
    strcpy(sourcefile, filenms[i]);
    strcpy(temp2, srcdrive);
    strcat(temp2, sourcefile);
    if (!(kept && isdemo(i) && dos::readable(temp))) cpyfile(temp2, temp);
    gotoxy(30, 8);
    cputs("                    ");
  }
  putcopies();
  gotoxy(30, 8);
  cputs("                    ");
  return kept;
}
