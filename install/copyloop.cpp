// The loop that copies the package's files, one file after the other, showing each name while it
// is copied; the copies are put in place together at the end, their data flushed
// to the disk at once, which is many times quicker than one by one.
#include <cstring>

#include "INSTALL.h"
#include "conio.h"
#include "replace.h"

namespace {

// The copies made and not yet in place, with their destinations.
int copies[NFILES];
char copynms[NFILES][WORKLEN];
int ncopies = 0;

}  // namespace

void keepcopy(int handle, const char* dest) {
  copies[ncopies] = handle;
  strcpy(copynms[ncopies], dest);
  ++ncopies;
}

void putcopies() {
  int n = ncopies;
  ncopies = 0;  // taken once: a failure below ends the installation through cpyfail
  if (n == 0) return;
  int bad = dos::putworks(copies, n);
  if (bad) cpyfail(26, "Can't write destination file ", copynms[bad - 1]);
}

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
    if (!(kept && isdemo(i) && present(temp))) cpyfile(temp2, temp);
    gotoxy(30, 8);
    cputs("                    ");
  }
  putcopies();
  gotoxy(30, 8);
  cputs("                    ");
  return kept;
}
