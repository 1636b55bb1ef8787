// A response shown whole before it is saved or deleted: each question with the start of its text
// and the answer entered, page by page (PgDn, PgUp), then the question answered Y or N.
#include <cstdio>
#include <cstring>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

constexpr short TOP = 3, PAGE = 20;  // rows 3 to 22
constexpr short QW = 35;             // the question's text, columns 6 to 40
constexpr short AX = 42, AW = 38;    // the answer, columns 42 to 79

struct line {
  short qn;  // the question whose first line this is; 0 for a line that goes on
  char text[AW + 1];
};
line lines[MAXQ * 12];
short nlines;

}  // namespace

void answerwords(const opensv* os, short qn, const answer* an, char (&out)[WORDSLEN]) {
  const question* qu = &os->pr.qu[qn];
  if (an->blank) {
    std::strcpy(out, qn == 1 && os->pr.sv.demog > 1 ? "no group: a response without a group"
                                                    : "no answer");
    return;
  }
  char t[512];
  answertext(qu, os->pr.sv.choicenum[qn], an, t);
  switch (qu->type) {
    case 'A': std::snprintf(out, sizeof out, "%d %s", an->v[0], qu->choice[an->v[0]]); break;
    case 'B': std::snprintf(out, sizeof out, "marked %s", t); break;
    case 'C': std::snprintf(out, sizeof out, "choice=rank %s", t); break;
    default: std::snprintf(out, sizeof out, "choice=score %s", t); break;
  }
}

namespace {

// The number of lines of AW that `text` takes, broken at blanks.
short linesof(const char* text) {
  short n = 0;
  const char* p = text;
  do {
    p += wordrow(p, AW);
    while (*p == ' ') ++p;
    ++n;
  } while (*p);
  return n;
}

// The answer broken into lines of AW at blanks; an answer that fits on a page is not split
// between two.
void addlines(short qn, const char* text) {
  short m = linesof(text);
  if (m <= PAGE && nlines % PAGE + m > PAGE)
    while (nlines % PAGE) {
      lines[nlines].qn = 0;
      lines[nlines++].text[0] = '\0';
    }
  const char* p = text;
  bool first = true;
  while (*p || first) {
    int cut = wordrow(p, AW);
    line* l = &lines[nlines++];
    l->qn = first ? qn : 0;
    std::snprintf(l->text, sizeof l->text, "%.*s", cut, p);
    p += cut;
    while (*p == ' ') ++p;
    first = false;
  }
}

void showpage(const opensv* os, short page, short pages, const char* heading, long respno) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  cursoff();
  titleline(os, respno);
  gotoxy(2, 2);
  hilite(heading);
  for (short r = 0; r < PAGE; ++r) {
    short i = (short)(page * PAGE + r);
    if (i >= nlines) break;
    const line* l = &lines[i];
    if (l->qn) {
      gotoxy(2, TOP + r);
      cprintf("%3d %.*s", l->qn, QW, os->pr.qu[l->qn].text);
    }
    gotoxy(AX, TOP + r);
    cputs(l->text);
  }
  if (pages > 1) {
    gotoxy(2, 23);
    cprintf("Page %d of %d   PgDn: next page   PgUp: page before", page + 1, pages);
  }
}

}  // namespace

bool review(const opensv* os, const response* rs, long respno, const char* heading,
            const char* prompt) {
  nlines = 0;
  for (short qn = 1; qn <= os->pr.sv.q; ++qn) {
    char t[WORDSLEN];
    answerwords(os, qn, &rs->an[qn], t);
    addlines(qn, t);
  }
  short pages = (short)((nlines + PAGE - 1) / PAGE), page = 0;
  for (;;) {
    showpage(os, page, pages, heading, respno);
    textcolor(WHITE);
    textbackground(BLUE);
    gotoxy(2, 24);
    cputs(prompt);
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    shownote();
    int k = getch();
    if (k == 0) {
      int sc = getch();
      if (sc == 81 && page + 1 < pages) ++page;  // PgDn
      else if (sc == 73 && page > 0) --page;     // PgUp
      else std_putc(7);
      continue;
    }
    if (k == 'Y' || k == 'y') return true;
    if (k == 'N' || k == 'n' || k == 27) return false;
    std_putc(7);
  }
}
