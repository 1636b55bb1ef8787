// 35 "Crosstab Print": the row question and the column question chosen from the list of the
// survey's questions (the demographic groups stand as one, question 1), the table worked out,
// shown in the viewer, then printed or saved in NAME.XTB on the user's choice; then another
// table, or the end. The groups against a question come from NAME.DTA; two other questions from
// the single responses of NAME.RSP.
#include <cstdio>
#include <cstring>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "RPTCMD.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

constexpr int LISTTOP = 7;    // the list's first row
constexpr int LISTROWS = 15;  // rows of the list

xtab xt;

// Row qn of the list, 76 columns.
void listrow(const opensv* os, int qn, bool bar, int mark) {
  char t[120];
  if (xtisgroups(&os->pr, qn))
    std::snprintf(t, sizeof t, "   G  the groups: %s", os->pr.qu[qn].summary);
  else std::snprintf(t, sizeof t, " %3d  %c  %s", qn, os->pr.qu[qn].type, os->pr.qu[qn].summary);
  if (qn == mark) std::memcpy(t, "*", 1);
  char row[77];
  std::snprintf(row, sizeof row, "%-76.76s", t);
  if (bar) {
    textcolor(YELLOW);
    textbackground(BLUE);
  }
  cputs(row);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

// The list; the question chosen, or 0 on Esc. `mark`: the rows' question, marked with a star.
int pickq(const opensv* os, const char* ask, int mark) {
  int q = os->pr.sv.q, at = mark == 1 && q > 1 ? 2 : 1, top = 1;
  char t[120];
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(os, 0);
  cursoff();
  gotoxy(3, 3);
  hilite(" Crosstab Print ");
  cprintf("  two questions of %s crossed", bare(os->dtafils));
  gotoxy(3, 5);
  cputs(ask);
  if (mark) {
    gotoxy(3, 23);
    std::snprintf(t, sizeof t, "* the rows' question");
    cputs(t);
  }
  gotoxy(3, 24);
  cputs("Up Down PgUp PgDn Home End: move   Enter: choose   Esc: leave");
  for (;;) {
    if (at < top) top = at;
    if (at >= top + LISTROWS) top = at - LISTROWS + 1;
    for (int r = 0; r < LISTROWS; ++r) {
      gotoxy(3, LISTTOP + r);
      if (top + r <= q) listrow(os, top + r, top + r == at, mark);
      else cprintf("%-76s", "");
    }
    int k = getch();
    if (k == 27) return 0;
    if (k == 13) return at;
    if (k != 0) {
      std_putc(7);
      continue;
    }
    switch (getch()) {
      case 72: at = at > 1 ? at - 1 : 1; break;
      case 80: at = at < q ? at + 1 : q; break;
      case 73: at = at > LISTROWS ? at - LISTROWS : 1; break;
      case 81: at = at + LISTROWS < q ? at + LISTROWS : q; break;
      case 71: at = 1; break;
      case 79: at = q; break;
      default: std_putc(7); break;
    }
  }
}

// One response of NAME.RSP counted into the table; the profile is the context.
void addone(const response* rs, void* ctx) { xtadd(static_cast<const profile*>(ctx), rs, &xt); }

void xtlinefn(long n, char (&out)[RPTLINE]) { xtline(n, out); }

const viewtext* xtview(const opensv* os) {
  static viewtext vt;
  vt.title = os->pr.title;
  vt.n = xtlines();
  vt.line = xtlinefn;
  vt.where = xtwhere;
  vt.piece = nullptr;
  return &vt;
}

void save(const opensv* os, const char* xtb) {
  char why[WHYLEN];
  for (int r = 12; r <= 16; ++r) blankrow(static_cast<short>(r));
  if (!mayreplace(xtb, XTBMARK, 12)) {
    blankrow(12);
    blankrow(13);
    gotoxy(5, 12);
    cprintf("%s stays as it was.", bare(xtb));
    return;
  }
  blankrow(12);
  blankrow(13);
  if (exportxtb(xtb, xtview(os), why)) {
    gotoxy(5, 12);
    cprintf("The table is in %s.", bare(xtb));
  } else {
    std_putc(7);
    gotoxy(5, 12);
    cprintf("%s could not be written: %s.", bare(xtb), why);
  }
}

// After the table has been seen: print it, save it, see it again, another table, or leave.
// False to leave.
bool whatnext(const opensv* os, const char* xtb) {
  for (;;) {
    rptscreen(os, " Crosstab Print ");
    gotoxy(5, 5);
    cprintf("The table of question %d against question %d:", xt.rq, xt.cq);
    gotoxy(9, 7);
    cputs("P   print it");
    gotoxy(9, 8);
    cprintf("S   save it in %s", bare(xtb));
    gotoxy(9, 9);
    cputs("V   view it again");
    gotoxy(9, 10);
    cputs("N   a new table");
    gotoxy(9, 11);
    cputs("Esc leave");
    for (;;) {
      int k = getch();
      if (k == 'P' || k == 'p') {
        printtext(os, xtview(os), xtb, XTBMARK, " Crosstab Print ", "The table", "crosstab");
        break;
      }
      if (k == 'S' || k == 's') {
        save(os, xtb);
        gotoxy(5, 14);
        hilite(" PRESS A KEY ");
        getch();
        break;
      }
      if (k == 'V' || k == 'v') {
        viewer(xtview(os));
        break;
      }
      if (k == 'N' || k == 'n') return true;
      if (k == 27) return false;
      if (k == 0) getch();
      std_putc(7);
    }
  }
}

}  // namespace

void crosstab(opensv* os) {
  char xtb[EXPPATH], t[120];
  withext(os->dtafils, "XTB", xtb);
  for (;;) {
    int rq = pickq(os, "The question whose choices make the rows:", 0);
    if (rq == 0) return;
    int cq;
    for (;;) {
      cq = pickq(os, "The question whose choices make the columns:", rq);
      if (cq != rq) break;
      std::snprintf(t, sizeof t, "Question %d makes the rows: choose another for the columns", rq);
      wrongmsg(t);
    }
    if (cq == 0) continue;
    bool grp = xtisgroups(&os->pr, rq) || xtisgroups(&os->pr, cq);
    if (grp) {
      xtdata(&os->pr, &os->df, rq, cq, &xt);
      xtlayout(&os->pr, &xt, bare(os->dtafils), os->df.hd.response);
    } else {
      if (!os->haversp) {
        std::snprintf(t, sizeof t, "Two questions are counted from %s, and it is not there",
                      bare(os->rspfils));
        wrongmsg(t);
        continue;
      }
      xtbegin(&os->pr, rq, cq, &xt);
      long kept = rspeach(os->rspfils, &os->pr, addone, &os->pr, survdefect);
      xtend(&os->pr, &xt);
      if (kept == 0) {
        std::snprintf(t, sizeof t, "%s keeps no single responses yet: nothing to count",
                      bare(os->rspfils));
        wrongmsg(t);
        continue;
      }
      xtlayout(&os->pr, &xt, bare(os->rspfils), os->df.hd.response);
    }
    viewer(xtview(os));
    if (!whatnext(os, xtb)) return;
  }
}
