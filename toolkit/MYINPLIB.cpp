// Edited input fields. Keys are read without echo; the field shows what it holds at the cursor in
// the colours the caller set.
#include "MYINPLIB.h"

#include <cstdlib>

#include "conio.h"

namespace {

const int ENTER = 13;
const int ESC = 27;
const int BKSP = 8;
const int DEL_SCAN = 83;
const int LEFT_SCAN = 75;

// The keys of one field, up to Enter. `digits` limits the field to 0-9; `esc_clears` restores
// light grey on black and clears the screen before Esc ends the program.
void getfield(short max, char* buf, bool digits, bool esc_clears) {
  short i = 0;
  bool scan_due = false;
  int ch;

  for (;;) {
    ch = getch();
    if (ch == ENTER) break;
    if (ch == 0) {
      scan_due = true;
      continue;
    }
    if (scan_due) {
      scan_due = false;
      if (ch == DEL_SCAN || ch == LEFT_SCAN) ch = BKSP;
      else continue;
    }
    if (ch == BKSP) {
      if (i > 0) {
        putch(BKSP);
        putch(' ');
        putch(BKSP);
        i--;
      }
      continue;
    }
    if (ch == ESC) {
      if (esc_clears) {
        textcolor(LIGHTGRAY);
        textbackground(BLACK);
        clrscr();
      }
      dos_exit(0);
    }
    // A full field refuses every further key with the bell, whatever it is.
    if (i >= max) {
      std_putc(7);
      continue;
    }
    if (digits ? (ch >= '0' && ch <= '9') : (ch >= ' ' && ch <= 'z')) {
      putch(ch);
      buf[i++] = static_cast<char>(ch);
    }
  }
  buf[i] = '\0';
}

}  // namespace

char* inpstr(short max) {
  static char str[81];
  if (max > 80) max = 80;
  getfield(max, str, false, true);
  return str;
}

short inpnum(short max) {
  char num[8];
  if (max > 7) max = 7;
  getfield(max, num, true, false);
  // Only the low 16 bits of the value count.
  return static_cast<short>(std::strtol(num, nullptr, 10));
}
