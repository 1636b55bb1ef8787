// Rectangular frames of single or double lines, in the colours in force. Only the border is
// written; the inside is left as it was.
#include "FRAMELIB.h"

#include "conio.h"

namespace {

struct framechars {
  int tl, hz, tr, vt, bl, br;
};

const framechars single = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
const framechars dbl = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

void drawframe(const framechars& fc, short t, short b, short l, short r) {
  short w = r - l;
  short h = b - t;
  short i;

  gotoxy(l, t);
  putch(fc.tl);
  for (i = 1; i <= w - 1; i++) putch(fc.hz);
  putch(fc.tr);

  for (i = 1; i <= h - 1; i++) {
    gotoxy(l, t + i);
    putch(fc.vt);
    gotoxy(r, t + i);
    putch(fc.vt);
  }

  gotoxy(l, b);
  putch(fc.bl);
  for (i = 1; i <= w - 1; i++) putch(fc.hz);
  putch(fc.br);
}

}  // namespace

void frame(short t, short b, short l, short r) { drawframe(single, t, b, l, r); }

void frame2(short t, short b, short l, short r) { drawframe(dbl, t, b, l, r); }
