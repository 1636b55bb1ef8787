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

void titleline(const opensv* os, long respno) {
  topbar();
  textcolor(YELLOW);
  textbackground(BLUE);
  if (os->survnm[0]) {
    gotoxy(2, 1);
    cputs(os->survnm);
    if (respno > 0) cprintf("  Response %ld", respno);
  }
  if (os->havedta) {
    char t[24];
    std::snprintf(t, sizeof t, "In the file: %d", os->df.hd.response);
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
  text_info ti;
  gettextinfo(&ti);
  if (y >= 1 && y < 25 && ti.winleft == 1 && ti.wintop == 1 && ti.winright == 80 &&
      ti.winbottom == 25) {
    // a row above the last blanked in place, the cursor left where the eighty blanks leave it
    clreol();
    gotoxy(1, y + 1);
    return;
  }
  // the last cell of the last row is left alone: writing it would scroll the screen
  static const char blanks[] =
      "                                                                                ";
  cputs(blanks + (y == 25 ? 1 : 0));
}

void rptscreen(const opensv* os, const char* head) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(os, 0);
  cursoff();
  gotoxy(5, 3);
  hilite(head);
}

short wrongmsg(const char* text) {
  text_info ti;
  gettextinfo(&ti);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  // 78 characters from column 2: the last cell of the last row is never written. A longer
  // message is worded on the row above as well, which is given back after the key.
  int first = wordrow(text, 78);
  unsigned char keep[2 * 80];
  bool two = text[first] != '\0';
  if (two) {
    gettext(1, MSGROW - 1, 80, MSGROW - 1, keep);
    blankrow(MSGROW - 1);
    gotoxy(2, MSGROW - 1);
    cprintf("%.*s", first, text);
    text += first;
    while (*text == ' ') ++text;
  }
  blankrow(MSGROW);
  char t[79];
  std::snprintf(t, sizeof t, "%s", text);
  short k = msgkey(2, MSGROW, t);
  if (two) puttext(1, MSGROW - 1, 80, MSGROW - 1, keep);
  textattr(ti.attribute);
  return k;
}

static char noted[80];

void notelater(const char* text) { std::snprintf(noted, 79, "%s", text); }

void shownote() {
  if (!noted[0]) return;
  gotoxy(2, MSGROW);
  cputs(noted);
  noted[0] = '\0';
}

// A screen of two lines of text from (5, 5), each worded on two rows when it is longer than 75
// characters; the row of the key or the question, a blank row below the text.
static short linescreen(const opensv* os, bool bell, const char* l1, const char* l2) {
  if (bell) std_putc(7);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(os, 0);
  int r = wordrows(5, 5, 75, 2, l1);
  if (r == 0) r = 1;
  r += wordrows(5, (short)(5 + r), 75, 2, l2);
  return (short)(r < 2 ? 8 : 5 + r + 1);
}

void tell(const opensv* os, bool bell, const char* l1, const char* l2) {
  short y = linescreen(os, bell, l1, l2);
  gotoxy(5, y);
  hilite(" PRESS A KEY ");
  onekey();
}

bool ask(const opensv* os, bool bell, const char* l1, const char* l2, const char* question) {
  short y = linescreen(os, bell, l1, l2);
  return yesno(5, y, question) == 1;
}
