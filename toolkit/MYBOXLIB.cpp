// Box windows drawn in code page 437 double lines, black on light grey.
#include "MYBOXLIB.h"

#include "conio.h"

namespace {

// Box characters.
const int TL = 0xC9;     // top-left corner
const int HZ = 0xCD;     // top and bottom edge
const int TR = 0xBB;     // top-right corner
const int VT = 0xBA;     // left and right edge
const int BL = 0xC8;     // bottom-left corner
const int BR = 0xBC;     // bottom-right corner
const int SHADE = 0xDB;  // right-hand shadow, a full block
const int HALF = 0xDF;   // bottom shadow, the upper half block

}  // namespace

// A double-line box on columns left to right-1 with a full-height shadow in column right and a
// half-height shadow on the row below, drawn inside a text window of its own.
void mywindow1(short left, short top, short right, short bot) {
  short width = right - left;
  short i, m;

  window(left, top, right, bot);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();

  putch(TL);
  for (i = 2; i <= width - 1; i++) putch(HZ);
  putch(TR);
  putch(SHADE);

  for (m = 2; m <= bot - top; m++) {
    gotoxy(1, m);
    putch(VT);
    gotoxy(width, m);
    putch(VT);
    putch(SHADE);
  }

  gotoxy(1, bot - top + 1);
  putch(BL);
  for (i = 2; i <= width - 1; i++) putch(HZ);

  // The bottom-right cells go on only after the whole screen is the window again: the shadow
  // block would fill the small window's last cell, and the wrap there would scroll it.
  // A box two columns wide has no edge cell between its corners: the ═ there would land on ╚.
  window(1, 1, 80, 25);
  if (width > 2) {
    gotoxy(right - 2, bot);
    putch(HZ);
  } else {
    gotoxy(right - 1, bot);
  }
  putch(BR);
  putch(SHADE);

  gotoxy(left + 1, bot + 1);
  textbackground(BLUE);
  for (i = 1; i <= width; i++) putch(HALF);
  textbackground(LIGHTGRAY);
}

// A plain double-line box on columns left to right-1 of a cleared window.
void mywindow2(short left, short top, short right, short bot) {
  short width = right - left;
  short i, r;

  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();

  gotoxy(left, top);
  putch(TL);
  for (i = 2; i <= width - 1; i++) putch(HZ);
  putch(TR);

  for (r = top + 1; r <= bot - 1; r++) {
    gotoxy(left, r);
    putch(VT);
    gotoxy(right - 1, r);
    putch(VT);
  }

  gotoxy(left, bot);
  putch(BL);
  for (i = 2; i <= width - 1; i++) putch(HZ);
  putch(BR);
}
