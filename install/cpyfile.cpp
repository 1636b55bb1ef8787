// Copying one file byte for byte, with its date, time and permission bits, and the screens that
// end the installation when a file cannot be read or written.
//
// The copy is made under a work name in the destination's folder and takes the destination's
// name only when it is whole, with its date and time, and flushed to the disk (putcopies puts the
// copies of the loop in place together): whenever the installation stops (a failure, a kill, a full disk), each
// destination is the old file or the new one, whole. A symbolic link standing at the destination
// is replaced, never written through.
#include <cstring>

#include "INSTALL.h"
#include "MYCSRLIB.h"
#include "conio.h"
#include "dosfile.h"
#include "replace.h"
#include "samefile.h"

namespace {

unsigned char buff[4096];  // one buffer serves every copy

// The copies made and not yet in place, with their destinations.
int copies[NFILES];
char copynms[NFILES][WORKLEN];
int ncopies = 0;

// A copy whole under its work name, kept to be put in place with the others.
void keepcopy(int handle, const char* dest) {
  copies[ncopies] = handle;
  std::strcpy(copynms[ncopies], dest);
  ++ncopies;
}

}  // namespace

// The copies kept so far put in place together, their data flushed to the disk at once, which is
// many times quicker than one by one.
void putcopies() {
  int n = ncopies;
  ncopies = 0;  // taken once: a failure below ends the installation through cpyfail
  if (n == 0) return;
  int bad = dos::putworks(copies, n);
  if (bad) cpyfail(26, "Can't write destination file ", copynms[bad - 1]);
}

void cpyfile(const char* srce, const char* dest) {
  int inhandle, outhandle, bytes;
  dos::ftime srcefil;

  // A file that is its own destination is in place already; emptying it to copy it would lose it.
  if (dos::same_file(srce, dest)) return;

  inhandle = dos::open(srce);
  if (inhandle == -1) cpyfail(27, "Can't open source file ", srce);
  outhandle = dos::creatwork(dest);
  if (outhandle == -1) {
    dos::close(inhandle);
    cpyfail(26, "Can't open destination file ", dest);
  }

  // A failed read or a short write (a full disk) drops the copy: the old destination stays, and
  // so do the files copied before it. Closing the work handle removes the work file.
  for (;;) {
    bytes = dos::read(inhandle, buff, sizeof buff);
    if (bytes == 0) break;
    if (bytes < 0) {
      dos::close(inhandle);
      dos::close(outhandle);
      cpyfail(27, "Can't read source file ", srce);
    }
    if (dos::write(outhandle, buff, bytes) != bytes) {
      dos::close(inhandle);
      dos::close(outhandle);
      cpyfail(26, "Can't write destination file ", dest);
    }
  }

  // Taken from the open source and set on the open copy, before either is closed.
  dos::getftime(inhandle, &srcefil);
  dos::setftime(outhandle, &srcefil);
  dos::close(inhandle);
  keepcopy(outhandle, dest);
}

void cpyfail(int col, const char* msg, const char* name) {
  putcopies();  // the files copied before this one are installed
  gotoxy(col, 16);
  bell();
  cputs(msg);
  gotoxy(33, 17);
  cputs(name);
  gotoxy(35, 19);
  cputs("PRESS A KEY");
  getche();
  endprog();
}
