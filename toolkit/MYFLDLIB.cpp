// The text field with a default value. Keys are read without echo; the field draws what it holds.
#include "MYFLDLIB.h"

#include <cstring>

#include "conio.h"

namespace {

const int ENTER = 13;
const int ESC = 27;
const int BKSP = 8;
const int UP_SCAN = 72;
const int PGUP_SCAN = 73;
const int LEFT_SCAN = 75;
const int DEL_SCAN = 83;

// The cell of place i of the field.
void place(const field* fd, int i) { gotoxy(fd->x + i % fd->width, fd->y + i / fd->width); }

// The text and blanks up to max, in the field's colours.
void show(const field* fd, const char* buf) {
  int n = (int)std::strlen(buf);
  for (int i = 0; i < fd->max; ++i) {
    place(fd, i);
    putch(i < n ? (unsigned char)buf[i] : ' ');
  }
}

// A refusal said in black on light grey; the field's colours come back after it.
void say(const field* fd, const char* msg, int* said) {
  text_info ti;
  gettextinfo(&ti);
  std_putc(7);
  if (msg) {
    textattr(0x70);
    gotoxy(fd->msgx, fd->msgy);
    cputs(msg);
    *said = (int)std::strlen(msg);
    textattr(ti.attribute);
  }
}

void unsay(const field* fd, int* said) {
  if (*said == 0) return;
  text_info ti;
  gettextinfo(&ti);
  textattr(0x70);
  gotoxy(fd->msgx, fd->msgy);
  for (int i = 0; i < *said; ++i) putch(' ');
  textattr(ti.attribute);
  *said = 0;
}

}  // namespace

void showdef(const field* fd, const char* text) {
  field f = *fd;
  if (f.width < 1) f.width = 1;
  if (f.max > FIELDMAX) f.max = FIELDMAX;
  char buf[FIELDMAX + 1];
  std::strncpy(buf, text, f.max);
  buf[f.max] = '\0';
  show(&f, buf);
}

short inpdef(const field* fd, char* buf) {
  int max = fd->max < 1 ? 1 : fd->max > FIELDMAX ? FIELDMAX : fd->max;
  field f = *fd;
  f.max = (short)max;
  if (f.width < 1) f.width = 1;
  buf[max] = '\0';
  int i = (int)std::strlen(buf);
  bool first = !f.goon;  // the default still stands whole
  int said = 0;          // length of the refusal on the screen
  show(&f, buf);

  for (;;) {
    place(&f, i);
    int ch = getch();
    unsay(&f, &said);
    if (ch == 0) {
      int sc = getch();
      if (sc == UP_SCAN) return FLD_UP;
      if (sc == PGUP_SCAN) return FLD_PGUP;
      if (sc != LEFT_SCAN && sc != DEL_SCAN) {
        if (f.morekeys) return (short)(256 + sc);
        continue;
      }
      ch = BKSP;
    }
    if (ch == ENTER) return FLD_ENTER;
    if (ch == ESC) return FLD_ESC;
    if (ch == BKSP) {
      first = false;
      if (i > 0) {
        buf[--i] = '\0';
        place(&f, i);
        putch(' ');
      }
      continue;
    }
    if (ch < ' ' || ch == 127 || ch > 254) continue;  // controls do nothing
    if (f.caps && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    if (first) {
      // a character typed first replaces the default
      first = false;
      if (i > 0 && (!f.rule || !f.rule("", ch))) {
        buf[0] = '\0';
        i = 0;
        show(&f, buf);
      }
    }
    if (i >= max) {
      say(&f, f.full, &said);
      continue;
    }
    const char* why = f.rule ? f.rule(buf, ch) : nullptr;
    if (why) {
      say(&f, why, &said);
      continue;
    }
    place(&f, i);
    putch(ch);
    buf[i++] = (char)ch;
    buf[i] = '\0';
  }
}

short inptyped(const field* fd, char* buf) {
  textcolor(YELLOW);
  textbackground(MAGENTA);
  short k = inpdef(fd, buf);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  return k;
}
