// The differences of two typings settled, question by question: both typings side by side, then 1
// takes the first, 2 the second, T types the question a third time (taken as typed: the clerk
// has the paper in hand).
#include <cstdio>
#include <cstring>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

constexpr short COLW = 36;               // the width of each typing's column
constexpr short LEFTX = 3, RIGHTX = 43;  // their first columns
constexpr short TOPROW = 9, LASTROW = 20;

// `text` in its column from TOPROW on, broken at blanks.
void column(short x, const char* text) {
  const char* p = text;
  for (short y = TOPROW; y <= LASTROW && *p; ++y) {
    int cut = wordrow(p, COLW);
    gotoxy(x, y);
    cprintf("%.*s", cut, p);
    p += cut;
    while (*p == ' ') ++p;
  }
}

void sidebyside(const opensv* os, long id, short qn, short i, short k, const answer* a,
                const answer* b) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  cursoff();
  titleline(os, id);
  char t[81];
  std::snprintf(t, sizeof t, " Response %ld: the typings differ on question %d (%d of %d) ", id, qn,
                i + 1, k);
  gotoxy(2, 3);
  hilite(t);
  gotoxy(3, 5);
  cprintf("%3d %.72s", qn, os->pr.qu[qn].text);
  gotoxy(LEFTX, 7);
  hilite(" 1  First typing ");
  gotoxy(RIGHTX, 7);
  hilite(" 2  Second typing ");
  static char w[WORDSLEN];
  answerwords(os, qn, a, w);
  column(LEFTX, w);
  answerwords(os, qn, b, w);
  column(RIGHTX, w);
  gotoxy(3, 22);
  cputs("1: the first   2: the second   T: type it a third time   Esc: leave");
}

// The question typed a third time on its entry screen; false when it was left.
bool third(const opensv* os, long id, short qn, answer* an) {
  noanswer(os->pr.qu[qn].type, os->pr.sv.choicenum[qn], an);
  for (;;) {
    qscreen(os, qn, id, an);
    curson();
    qend e;
    switch (os->pr.qu[qn].type) {
      case 'B': e = askmarks(os, qn, an); break;
      case 'C': e = askranks(os, qn, an); break;
      case 'D': e = askscores(os, qn, an); break;
      default: e = askone(os, qn, an); break;
    }
    if (e != Q_NEXT) return false;
    char why[WHYLEN];
    if (validanswer(&os->pr.qu[qn], os->pr.sv.choicenum[qn], an, why)) return true;
    wrongmsg(why);
  }
}

}  // namespace

bool settle(const opensv* os, const response* first, const response* second, const short* qs,
            short k, response* settled) {
  long id = first->id;
  *settled = *first;
  for (short i = 0; i < k; ++i) {
    short qn = qs[i];
    for (;;) {
      sidebyside(os, id, qn, i, k, &first->an[qn], &second->an[qn]);
      int c = getch();
      if (c == 0) {
        getch();
        continue;
      }
      if (c == '1') settled->an[qn] = first->an[qn];
      else if (c == '2') settled->an[qn] = second->an[qn];
      else if (c == 't' || c == 'T') {
        static answer an;
        if (!third(os, id, qn, &an)) continue;
        settled->an[qn] = an;
      } else if (c == 27) {
        char t[79];
        std::snprintf(t, sizeof t, "Leave response %ld unverified? Nothing is saved. (Y/N)", id);
        blankrow(25);
        if (yesno(2, 25, t)) return false;
        continue;
      } else {
        wrongmsg("1, 2 or T (Esc leaves)");
        continue;
      }
      break;
    }
  }
  curson();
  return true;
}
