// Pieces every command of the maker uses: the frame of a screen, the names of the files, the end.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "MYENDLIB.h"
#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"
#include "dosfile.h"

// Draws the common screen frame, builds and probes file paths, and ends the program. Both endings
// finish in progend: mkend puts its text on the screen as it stands, while prodefect clears the
// screen first.
void mkscreen(const char* head, const char* after, const char* keys) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  topbar();
  gotoxy(2, 2);
  hilite(head);
  cputs(after);
  gotoxy(2, HELPROW);
  cputs(keys);
}

void survpath(char (&out)[MKPATH], const char* dfds, const char* name, const char* ext) {
  std::strcpy(out, dfds);
  std::strcat(out, name);
  std::strcat(out, ext);
}

void mkend(const char* text) {
  if (text && text[0]) {
    // worded on the message row (79 characters from column 2) and the row of the keys (78: the
    // last cell of the screen is never written)
    gotoxy(1, HELPROW);
    clreol();
    gotoxy(2, MSGROW);
    clreol();
    int first = wordrow(text, 79);
    cprintf("%.*s", first, text);
    for (text += first; *text == ' ';) ++text;
    wordrows(2, HELPROW, 78, 1, text);
    getch();
  }
  progend();
}

void prodefect(const char* file, const defect& what) {
  char w[128];
  defectline(what, w, sizeof w);
  dos::fcloseall();
  std_putc(7);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  topbar();
  char t[DIRLEN + 200];
  std::snprintf(t, sizeof t, "%s %s", file, w);
  int r = wordrows(5, 5, 75, 3, t);
  gotoxy(5, 5 + r + 1);
  cputs("PRESS A KEY");
  getch();
  progend();
}
