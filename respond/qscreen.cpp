// The question screen: the title line; the question's number, type in the help page's words,
// text and note; its numbered choices, all forty of them on the 80 x 25 screen (one column up to
// 16 choices, two up to 32, three up to 40, the titles cut to their column: the full title of the
// choice at the cursor is shown below them); the row of the entry, and the message row.
//
//   row 1       title line              rows 8 to 23   the choices
//   row 2       question n of q, keys   row 24         the entry, or the choice at the cursor
//   row 3       the type                row 25         messages
//   rows 4, 5   the question's text
//   rows 6, 7   its note
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

// The four types, in the help page's words.
const char* const typewords[4] = {
    "Type A: Only one choice to be made among several possible selections",
    "Type B: Several selections possible, but without any rank order",
    "Type C: Each choice entered in rank order of importance to the respondent",
    "Type D: A multi-entry question, with a score for each entry totaled",
};

// Keys of the entry, by the way the type is entered.
const char* const keywords[2] = {
    "Enter: next   Up, PgUp: question before   Esc: leave",
    "Enter: next  Up: back  PgUp: question before  Esc: leave",
};

constexpr short TOPROW = 8;  // first row of the choices
constexpr short ROWS = 16;   // rows of the choices

// Up to two rows of 78 from (2, y), broken at a blank where one is near the end of the first.
static void qlines(short y, const char* lead, const char* text) {
  char t[2 * 78 + 1];
  std::snprintf(t, sizeof t, "%s%s", lead, text);
  short n = (short)std::strlen(t), cut = n;
  if (n > 78) {
    cut = 78;
    for (short i = 78; i > 50; --i)
      if (t[i] == ' ') {
        cut = i;
        break;
      }
  }
  gotoxy(2, y);
  cprintf("%.*s", cut, t);
  if (cut < n) {
    const char* rest = t + cut;
    while (*rest == ' ') ++rest;
    gotoxy(2, y + 1);
    cprintf("%.78s", rest);
  }
}

short columns(short n) { return n <= ROWS ? 1 : n <= 2 * ROWS ? 2 : 3; }

}  // namespace

void choiceat(const opensv* os, short qn, short k, short* x, short* y) {
  short n = os->pr.sv.choicenum[qn], cols = columns(n), rows = (short)((n + cols - 1) / cols);
  // the column by steps rather than a division: asked for every choice drawn
  short col = 0, row = (short)(k - 1);
  for (; rows > 0 && row >= rows; row = (short)(row - rows)) ++col;
  static const short width[4] = {0, 78, 39, 26};  // 78 / cols
  *x = (short)(2 + col * width[cols]);
  *y = (short)(TOPROW + row);
}

// The width of an entry beside a choice: a rank of two places, a score of five.
short besidew(char type) { return type == 'C' ? 2 : type == 'D' ? 5 : 0; }

// Choice k as its column shows it: its number (highlighted when chosen), for C and D the entry
// beside it, and its title cut to the column.
void showchoice(const opensv* os, short qn, short k, const answer* an) {
  const question* qu = &os->pr.qu[qn];
  short n = os->pr.sv.choicenum[qn], x, y;
  choiceat(os, qn, k, &x, &y);
  short w = (short)(78 / columns(n) - 1);
  gotoxy(x, y);
  // Drawn for every choice of every screen and at every key: the texts made here, without the C
  // library's printf ("%2d", "%-*s", "%.*s").
  char num[8] = " ";
  *numtext(num + (k >= 0 && k < 10 ? 1 : 0), k) = '\0';
  bool chosen = !an->blank && (qu->type == 'A'   ? an->v[0] == k
                               : qu->type == 'D' ? an->v[k] >= 0
                                                 : an->v[k] > 0);
  if (chosen) hilite(num);
  else cputs(num);
  putch(' ');
  short used = 3, bw = besidew(qu->type);
  if (bw > 0) {
    char v[16];
    char* end = v;
    if (!an->blank && (qu->type == 'D' ? an->v[k] >= 0 : an->v[k] > 0)) end = numtext(v, an->v[k]);
    while (end < v + bw) *end++ = ' ';
    *end = '\0';
    textcolor(YELLOW);
    textbackground(MAGENTA);
    cputs(v);
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    putch(' ');
    used = (short)(used + bw + 1);
  } else {
    putch(' ');
    ++used;
  }
  const char* title = qu->choice[k];
  const std::size_t most = sizeof qu->choice[k];
  char t[sizeof qu->choice[k] + 1];
  std::size_t len = strnlen(title, w - used < 0 ? most : std::min<std::size_t>(w - used, most));
  std::memcpy(t, title, len);
  t[len] = '\0';
  cputs(t);
}

namespace {

// The screen of a question not yet answered is the same at every response of a sitting: kept
// once drawn (rows 2 to 25, the cursor and the colours), with what it was drawn from, and put
// back while that is the same; the title line, with its running count, is drawn each time.
struct keptscreen {
  bool made;
  short q, n;   // the survey's number of questions, the question's number of choices
  question qu;  // the question as it was drawn
  unsigned char cells[24 * 80 * 2];
  int x, y;
  unsigned char attr;
};
keptscreen kept[MAXQ + 1];

// A text that draws as its characters, no bell or cursor move among them.
bool plain(const char* t) {
  for (; *t; ++t)
    if (*t == 7 || *t == 8 || *t == 10 || *t == 13) return false;
  return true;
}

bool keepable(const question* qu, short n) {
  if (!plain(qu->text) || !plain(qu->note)) return false;
  for (short k = 1; k <= n && k <= MAXCHOICE; ++k)
    if (!plain(qu->choice[k])) return false;
  return true;
}

}  // namespace

void qscreen(const opensv* os, short qn, long respno, const answer* an) {
  const question* qu = &os->pr.qu[qn];
  const short n = os->pr.sv.choicenum[qn];
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  cursoff();
  titleline(os, respno);
  text_info ti;
  gettextinfo(&ti);
  const bool whole = ti.winleft == 1 && ti.wintop == 1 && ti.winright == 80 && ti.winbottom == 25 &&
                     ti.screenwidth == 80;
  keptscreen* kp = whole && an->blank && qn >= 1 && qn <= MAXQ ? &kept[qn] : nullptr;
  if (kp && kp->made && kp->q == os->pr.sv.q && kp->n == n &&
      std::memcmp(&kp->qu, qu, sizeof *qu) == 0) {
    puttext(1, 2, 80, 25, kp->cells);
    gotoxy(kp->x, kp->y);
    textattr(kp->attr);
    curson();
    return;
  }
  char t[40];
  std::snprintf(t, sizeof t, " Question %d of %d ", qn, os->pr.sv.q);
  gotoxy(2, 2);
  hilite(t);
  const char* keys = keywords[besidew(qu->type) > 0 ? 1 : 0];
  gotoxy((int)(80 - std::strlen(keys)), 2);
  cputs(keys);
  short ty = (short)(qu->type - 'A');
  gotoxy(2, 3);
  cputs(typewords[ty >= 0 && ty < 4 ? ty : 0]);
  qlines(4, "", qu->text);
  if (qu->note[0]) qlines(6, "Note: ", qu->note);
  for (short k = 1; k <= n; ++k) showchoice(os, qn, k, an);
  if (kp && keepable(qu, n)) {
    gettextinfo(&ti);
    kp->made = gettext(1, 2, 80, 25, kp->cells);
    kp->q = os->pr.sv.q;
    kp->n = n;
    kp->qu = *qu;
    kp->x = ti.curx;
    kp->y = ti.cury;
    kp->attr = ti.attribute;
  }
  curson();
}
