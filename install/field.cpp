// Editing of the source and path fields: the first key replaces the default (or, if it is a
// Backspace, erases it), later keys add one character each or erase the last, and only the
// characters "0" to "z" are taken, upper-cased.
#include "INSTALL.h"
#include "conio.h"

namespace {

constexpr int MAXPOS = 22;  // the last index a key may be stored at

// Backspace, Delete and Left arrow all erase; other keys come back as they are.
int erasekey(int ch) { return ch == 83 || ch == 75 ? 8 : -1; }

}  // namespace

void edfield(char* fld, int room, int first, int col, int row, int blank) {
  int mark = 0;  // 0 default shown, 2 edited (1 stands for the wait for a scan code)
  int i = first;
  signed char ch;

  for (;;) {
    ch = static_cast<signed char>(getch());
    if (ch == 13) {
      if (mark == 2) fld[i] = 0;
      return;
    }
    if (ch == 27) endprog();
    if (ch == 0) {
      int was = mark;
      mark = 1;
      int sc = erasekey(getch());
      mark = was;
      if (sc != 8) continue;  // any other extended key is ignored
      ch = 8;
    }
    if (ch != 8 && (ch < 48 || ch > 122)) continue;  // bytes from 128 up are negative here
    if (ch >= 'a' && ch <= 'z') ch = static_cast<signed char>(ch - 'a' + 'A');

    if (mark == 0) {
      textcolor(YELLOW);
      textbackground(MAGENTA);
      gotoxy(col, row);
      for (int k = 0; k < blank; ++k) putch(' ');
      gotoxy(col, row);
      if (ch != 8) {
        fld[i++] = ch;
        putch(ch);
      }
      mark = 2;
    } else if (ch == 8) {
      if (i > first) {
        --i;
        putch(8);
        putch(' ');
        putch(8);
      }
    } else if (i <= MAXPOS && i < room - 1) {
      fld[i++] = ch;
      putch(ch);
    }
  }
}

void seprow(int len) {
  gotoxy(21, 12);
  for (int k = 0; k < len; ++k) putch(196);
}
