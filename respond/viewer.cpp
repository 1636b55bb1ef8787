// The paged viewer of a report or a cross-tabulation: the title on row 1, 23 lines of the text
// on rows 2 to 24, and on row 25 a line saying which lines are shown, of how many, and where in
// the text they stand. PgUp and PgDn turn a screen, the arrows move a line, Home and End go to
// the start and the last screen, Esc leaves; any other key rings the bell.
#include <cstdio>
#include <cstring>

#include "MYCSRLIB.h"
#include "RPTCMD.h"
#include "conio.h"

namespace {

constexpr int VIEWROWS = 23;

// One row of 80 cells: the text cut or filled with blanks, NOFIG shown as the code page's dash.
void putrow(int row, const char* text) {
  char buf[81];
  int k = 0;
  for (; k < 80 && text[k]; ++k) buf[k] = text[k] == NOFIG ? static_cast<char>(196) : text[k];
  for (; k < 80; ++k) buf[k] = ' ';
  buf[80] = '\0';
  gotoxy(1, row);
  cputs(buf);
}

void showpage(const viewtext* vt, long top) {
  char line[RPTLINE], where[120], status[160];
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  for (int r = 0; r < VIEWROWS; ++r) {
    if (top + r < vt->n) vt->line(top + r, line);
    else line[0] = '\0';
    putrow(2 + r, line);
  }
  long last = top + VIEWROWS < vt->n ? top + VIEWROWS : vt->n;
  // The keys stand at the right end of the line, a blank before them; the place has the room
  // that is left.
  static const char keys[] = "PgUp PgDn \x18\x19 Home End Esc";
  int kl = static_cast<int>(std::strlen(keys));
  int sl = std::snprintf(status, sizeof status, " Lines %ld-%ld of %ld  ", vt->n ? top + 1 : 0,
                         last, vt->n);
  vt->where(top, where, 79 - kl - 1 - sl);
  std::snprintf(status + sl, sizeof status - sl, "%s", where);
  char row[81];
  std::memset(row, ' ', 80);
  row[80] = '\0';
  sl = static_cast<int>(std::strlen(status));
  if (sl > 79 - kl - 1) sl = 79 - kl - 1;
  std::memcpy(row, status, sl);
  std::memcpy(row + 79 - kl, keys, kl);
  // The last row is cleared in its colours through a window of its own, and written short of its
  // last cell: a character there would scroll the screen.
  textcolor(WHITE);
  textbackground(BLUE);
  window(1, 25, 80, 25);
  clrscr();
  row[79] = '\0';
  cputs(row);
  window(1, 1, 80, 25);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

}  // namespace

void viewer(const viewtext* vt) {
  char head[81];
  long top = 0, maxtop = vt->n > VIEWROWS ? vt->n - VIEWROWS : 0;
  cursoff();
  textcolor(YELLOW);
  textbackground(BLUE);
  std::snprintf(head, sizeof head, " %-79.79s", vt->title);
  gotoxy(1, 1);
  cputs(head);
  for (;;) {
    showpage(vt, top);
    int k = getch();
    if (k == 27) break;
    if (k != 0) {
      std_putc(7);
      continue;
    }
    long was = top;
    switch (getch()) {
      case 72: top -= 1; break;         // Up
      case 80: top += 1; break;         // Down
      case 73: top -= VIEWROWS; break;  // PgUp
      case 81: top += VIEWROWS; break;  // PgDn
      case 71: top = 0; break;          // Home
      case 79: top = maxtop; break;     // End
      default: std_putc(7); continue;
    }
    if (top > maxtop) top = maxtop;
    if (top < 0) top = 0;
    if (top == was) std_putc(7);  // already at the start or the end
  }
  curson();
}
