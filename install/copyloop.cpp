// The loop that copies the package's files, one file after the other, showing each name while it
// is copied (cpyfile.cpp); the copies are put in place together at the end.
#include <cstring>

#include "INSTALL.h"
#include "conio.h"
#include "replace.h"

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
