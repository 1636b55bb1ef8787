// The directory dialogue: the drive letter or the path of the survey files.
#include <cstring>

#include "FRAMELIB.h"
#include "MYINPLIB.h"
#include "TLXADD.h"
#include "conio.h"

char* getdrv() {
  static char dfds[ADDDIRLEN];
  topbar();
  textcolor(1);
  frame2(5, 15, 3, 79);
  textcolor(0);
  gotoxy(10, 7);
  cputs("Please enter the Drive letter or complete Directory/Path for");
  gotoxy(10, 8);
  cputs("the files that hold the profile file (.PRO) and data files (.DTA)");
  gotoxy(10, 9);
  cputs("that you wish to combine");
  gotoxy(10, 11);
  cputs("Press ENTER for current Drive/Directory");
  textcolor(14);
  textbackground(5);
  gotoxy(9, 13);
  cputs("[                              ]");
  gotoxy(10, 13);
  std::strncpy(dfds, inpstr(30), 30);
  dfds[30] = '\0';
  upcase(dfds);
  textcolor(0);
  textbackground(7);
  while (dfds[0] == ' ') frontclip(dfds);
  int n = (int)std::strlen(dfds);
  // a drive letter alone gets its colon; a longer path ends in a backslash
  if (n == 1) std::strcat(dfds, ":");
  if (n > 2 && dfds[n - 1] != '\\') std::strcat(dfds, "\\");
  return dfds;
}
