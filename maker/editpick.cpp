// A question or a choice picked from a list: one line for each, its number and text; the bar
// moved with the arrow keys puts its number into the field, or the number is typed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EDITCMD.h"
#include "FRAMELIB.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

constexpr int ROWS = 13;  // list rows 8 to 20, the messages below
constexpr int TOPROW = 8;

const char DIGITMSG[] = "Type the number, or choose it with the arrow keys";

short most;        // the entries of the list being picked from
const char* kind;  // what they are: "question", "place", "choice" or "group"
char why[80];

// A digit that would make a number past the last entry is refused as it is typed.
const char* digitrule(const char* held, int ch) {
  if (ch < '0' || ch > '9') return DIGITMSG;
  long v = std::atol(held) * 10 + (ch - '0');
  if (v <= most) return nullptr;
  std::snprintf(why, sizeof why, "There is no %s %ld: 1 to %d", kind, v, most);
  return why;
}

// The line of entry i (1 to n) of a list.
using linefn = void (*)(const profile* pr, short qn, short i, char* out);

void qline(const profile* pr, short, short i, char* out) {
  if (i > pr->sv.q) {
    std::snprintf(out, 80, "      (after the last question)");
    return;
  }
  std::snprintf(out, 80, "%3d.  %c  %.66s", (int)i, pr->qu[i].type, pr->qu[i].text);
}

void chline(const profile* pr, short qn, short i, char* out) {
  std::snprintf(out, 80, "%3d.  %.48s", (int)i, pr->qu[qn].choice[i]);
}

void drawlist(const profile* pr, short qn, short n, short top, short cur, linefn line) {
  for (int r = 0; r < ROWS; ++r) {
    short i = (short)(top + r);
    textcolor(i == cur ? YELLOW : BLACK);
    textbackground(i == cur ? BLUE : LIGHTGRAY);
    gotoxy(3, TOPROW + r);
    char t[80] = "";
    if (i >= 1 && i <= n) line(pr, qn, i, t);
    cprintf("%-76.76s", t);
  }
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

short pick(const char* head, const editsv* es, const char* after, const char* ask, short qn,
           short n, short cur, linefn line, const char* what) {
  editscreen(head, es, after, "UP/DOWN/PgUp/PgDn choose   ENTER take   ESC leave");
  gotoxy(2, 4);
  cputs(ask);
  gotoxy(2, 5);
  cputs("Number:");
  gotoxy(16, 5);
  cputs("(type it, or choose it in the list)");
  textcolor(BLUE);
  frame(7, 21, 2, 79);
  textcolor(BLACK);
  if (cur < 1 || cur > n) cur = 1;
  short top = cur > ROWS ? (short)(cur - ROWS + 1) : 1;
  char typed[FIELDMAX + 1];
  std::snprintf(typed, sizeof typed, "%d", cur);
  short digits = n >= 100 ? 3 : n >= 10 ? 2 : 1;
  for (;;) {
    most = n;
    kind = what;
    drawlist(es->pr, qn, n, top, cur, line);
    textcolor(YELLOW);
    textbackground(MAGENTA);
    gotoxy(10, 5);
    cprintf("[%*s]", digits, "");
    field fd{11, 5, digits, digits, false, digitrule, DIGITMSG, 2, MSGROW, true};
    short k = inpdef(&fd, typed);
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    short was = cur;
    switch (k) {
      case FLD_ESC: return 0;
      case FLD_ENTER: {
        int v = std::atoi(typed);
        if (v >= 1 && v <= n) return (short)v;
        char t[200];
        std::snprintf(t, sizeof t, "There is no %s %.3s: 1 to %d. Press a key", what, typed, n);
        msgkey(2, MSGROW, t);
        break;
      }
      case FLD_UP: cur = cur > 1 ? (short)(cur - 1) : 1; break;
      case FLD_DOWN: cur = cur < n ? (short)(cur + 1) : n; break;
      case FLD_PGUP: cur = cur > ROWS ? (short)(cur - ROWS) : 1; break;
      case FLD_PGDN: cur = cur + ROWS < n ? (short)(cur + ROWS) : n; break;
      case FLD_HOME: cur = 1; break;
      case FLD_END: cur = n; break;
      default: break;
    }
    if (cur != was) {
      std::snprintf(typed, sizeof typed, "%d", cur);
      if (cur < top) top = cur;
      if (cur >= top + ROWS) top = (short)(cur - ROWS + 1);
    }
  }
}

}  // namespace

short pickquestion(const char* head, const editsv* es, const char* ask, short first) {
  return pick(head, es, nullptr, ask, 0, (short)es->pr->sv.q, first, qline, "question");
}

short pickplace(const char* head, const editsv* es, const char* ask, short first) {
  return pick(head, es, nullptr, ask, 0, (short)(es->pr->sv.q + 1), first, qline, "place");
}

short pickchoice(const char* head, const editsv* es, short qn, const char* ask, short first) {
  char after[80];
  std::snprintf(after, sizeof after, "  question %d of the survey %s", qn, es->name);
  bool grp = es->pr->sv.demog > 1 && qn == 1;
  return pick(head, es, after, ask, qn, es->pr->sv.choicenum[qn], first, chline,
              grp ? "group" : "choice");
}
