// The copy screen: the target named, the twelve files copied under a blinking wait sign, and
// the completion texts.
#include <cstring>

#include "INSTALL.h"
#include "MYBOXLIB.h"
#include "MYCSRLIB.h"
#include "conio.h"

namespace {

// Writes `s` centred on column 40 of `row`.
void centre(const char* s, int row) {
  int len = strlen(s) / 2;
  gotoxy(40 - len, row);
  cputs(s);
}

}  // namespace

void copyscrn(const char* srcdrive, char (&dfds)[DFDSLEN]) {
  textbackground(BLUE);
  clrscr();
  mywindow1(20, 2, 61, 14);
  textbackground(LIGHTGRAY);
  gotoxy(27, 4);
  cputs("Copying TALLIX-WIN Files to ");
  centre(dfds, 5);
  int len = strlen(dfds);
  if (len == 0 || dfds[len - 1] != '\\') strcat(dfds, "\\");
  cursoff();
  gotoxy(34, 13);
  textcolor(BLINK);
  cputs("<");
  textcolor(BLACK);
  cputs("Please wait");
  textcolor(BLINK);
  cputs(">");
  textcolor(BLACK);

  int kept = copyfls(srcdrive, dfds);

  dfds[strlen(dfds) - 1] = 0;  // the "\" added above
  gotoxy(24, 8);
  cputs("The TALLIX files are now installed");
  gotoxy(31, 9);
  cputs("in Drive/Directory ");
  gotoxy(24, 13);
  cputs("                                    ");
  centre(dfds, 10);
  if (kept) centre("Your own DEMO survey is kept as it is", 11);
  gotoxy(34, 13);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(" Press a key");
  gotoxy(27, 13);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  getche();
}
