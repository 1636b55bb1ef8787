// The pieces every screen of the response program shares: the title line with the survey and
// its running count, a cleared row, a report's screen with its heading, and a wrong entry said
// on the message row.
#include <cstdio>
#include <cstring>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

constexpr short MSGROW = 25;

void titleline(long respno) {
  topbar();
  textcolor(YELLOW);
  textbackground(BLUE);
  if (survnm[0]) {
    gotoxy(2, 1);
    cputs(survnm);
    if (respno > 0) cprintf("  Response %ld", respno);
  }
  if (havedta) {
    char t[24];
    std::snprintf(t, sizeof t, "In the file: %d", df.hd.response);
    gotoxy((int)(80 - std::strlen(t)), 1);
    cputs(t);
  }
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

void blankrow(short y) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  gotoxy(1, y);
  // the last cell of the last row is left alone: writing it would scroll the screen
  for (short x = 1; x <= (y == 25 ? 79 : 80); ++x) putch(' ');
}

void rptscreen(const char* head) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(0);
  cursoff();
  gotoxy(5, 3);
  hilite(head);
}

short wrongmsg(const char* text) {
  text_info ti;
  gettextinfo(&ti);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  blankrow(MSGROW);
  char t[80];
  std::snprintf(t, sizeof t, "%s", text);
  short k = msgkey(2, MSGROW, t);
  textattr(ti.attribute);
  return k;
}

static char noted[80];

void notelater(const char* text) { std::snprintf(noted, sizeof noted, "%s", text); }

void shownote() {
  if (!noted[0]) return;
  gotoxy(2, MSGROW);
  cputs(noted);
  noted[0] = '\0';
}

// A screen of two lines of text from (5, 5), then a key or the question.
static void linescreen(bool bell, const char* l1, const char* l2) {
  if (bell) std_putc(7);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(0);
  gotoxy(5, 5);
  cprintf("%.75s", l1);
  gotoxy(5, 6);
  cprintf("%.75s", l2);
}

void tell(bool bell, const char* l1, const char* l2) {
  linescreen(bell, l1, l2);
  gotoxy(5, 8);
  hilite(" PRESS A KEY ");
  getch();
}

bool ask(bool bell, const char* l1, const char* l2, const char* question) {
  linescreen(bell, l1, l2);
  return yesno(5, 8, question) == 1;
}
