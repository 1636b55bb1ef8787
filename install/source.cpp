// The source location screen: where the package files are to be read from.
#include <cstring>

#include "INSTALL.h"
#include "MYBOXLIB.h"
#include "MYCSRLIB.h"
#include "conio.h"

namespace {

const char* const srctxt[] = {
    "Please specify the disk drive, plus",
    "any subdirectory path where you have",
    "your TALLIX files ready to load.",
    "(Usually just A: as indicated)",
};

}  // namespace

void getsrc(char (&srcdrive)[SRCLEN]) {
  textbackground(BLUE);
  clrscr();
  curson();
  mywindow1(20, 5, 62, 14);
  for (int k = 0; k < 4; ++k) {
    gotoxy(23, 7 + k);
    cputs(srctxt[k]);
  }
  seprow(39);
  gotoxy(23, 13);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs("Change source location or ENTER if ok");
  gotoxy(23, 11);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  cputs("(Source Location):");
  gotoxy(42, 11);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cprintf(" %s ", srcdrive);
  gotoxy(43, 11);

  edfield(srcdrive, sizeof srcdrive, 0, 43, 11, 16);

  // A lone letter is a drive; the location always ends in "\" so that names can follow it.
  int len = strlen(srcdrive);
  if (len == 1) strcat(srcdrive, ":");
  len = strlen(srcdrive);
  if (len == 0 || srcdrive[len - 1] != '\\') strcat(srcdrive, "\\");
}
