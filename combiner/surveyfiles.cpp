// The survey files as the combiner reads them: the survey library's readers (SURVDATA.h), each
// defect they find shown with the combiner's own message, which names the file.
//
// Every line is read with its limit, every number checked against the 16 bits of the format. A
// file outside the format is refused with a message naming it before anything is written; a file
// the disk cannot read is named as one that could not be read, never taken for a short one.
#include <cstring>

#include "TLXADD.h"
#include "conio.h"

// A defect met by a reader: its message, and the end of the program.
static void defect(const char* file, const defect& what) {
  switch (what.kind) {
    case DEF_MISSING: failmsg("Can't find ", file, " in this directory");
    case DEF_NOREAD: failmsg("", file, " could not be read");
    case DEF_PROFILE: failmsg("Defective profile file ", file);
    case DEF_EMPTY:
      std_putc(7);
      clrscr();
      gotoxy(10, 5);
      std_puts("Cannot add an empty data file. Press a key");
      getch();
      endit();
    case DEF_SHORT:
      // the file ends before its last cell: the message goes after "Please wait - creating files"
      std_putc(7);
      std_puts("Defective data file");
      getch();
      dos::fcloseall();
      dos_exit(0);
    default: failmsg("Defective data file ", file);
  }
}

void readpro(const char* profils, survey* sv) { readcounts(profils, sv, defect); }

void readhead(dos::Stream* fptr, const char* name, dtahead* hd) {
  readhead(fptr, name, hd, defect);
}

void getnumstr(dos::Stream* fptr, const char* name, char (&temps1)[CELLLINE + 1],
               char (&temps2)[CELLLINE + 1]) {
  readcelltext(fptr, name, temps1, temps2, defect);
}

void getcell(dos::Stream* fptr, const char* name, short* a, short* b) {
  cell c;
  readcell(fptr, name, &c, defect);
  *a = c.a;
  *b = c.b;
}
