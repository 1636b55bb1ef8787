// The text console of the DOS programs, under its conio-style names.
//
// Every position is relative to the current text window, which at program start is the whole
// 80 x 25 screen. Each call is a one-line forward into the screen model (screen.h); nothing is
// sent to the terminal while a program draws: the terminal is brought up to date when a key is
// awaited and when the program ends.
#pragma once

#include "widekey.h"

// The console's state record, eleven bytes.
struct text_info {
  unsigned char winleft;  // text window, screen columns and rows counted from 1
  unsigned char wintop;
  unsigned char winright;
  unsigned char winbottom;
  unsigned char attribute;  // current attribute: background x 16 + foreground
  unsigned char normattr;   // attribute at program start (light grey on black)
  unsigned char currmode;   // video mode: 3 for the 80 x 25 colour text screen
  unsigned char screenheight;
  unsigned char screenwidth;
  unsigned char curx;  // cursor, relative to the text window
  unsigned char cury;
};

// Video modes, as the BIOS numbers them.
enum text_modes { BW40 = 0, C40 = 1, BW80 = 2, C80 = 3, MONO = 7 };

// Colour numbers.
enum COLORS {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};
constexpr int BLINK = 128;

void gettextinfo(text_info* r);
void textmode(int newmode);
void window(int left, int top, int right, int bottom);  // not set when it does not fit
void clrscr();  // blanks in the current colours, cursor home
void clreol();
void gotoxy(int x, int y);  // ignored outside the window
int wherex();
int wherey();
void textcolor(int newcolor);       // foreground 0-15, 128 blinks
void textbackground(int newcolor);  // only the low three bits count
void textattr(int newattr);
int putch(int c);  // 7, 8, 10 and 13 act as controls
// A block of the screen, in screen columns and rows counted from 1, copied out to `destin` or
// back from `source`: two bytes a cell, its character and its attribute, row by row. 1, or 0
// when the block is not on the screen.
int gettext(int left, int top, int right, int bottom, void* destin);
int puttext(int left, int top, int right, int bottom, const void* source);
int cputs(const char* str);
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int getch();   // one key byte, no echo, no Ctrl-C test
int getche();  // one key byte, echoed at the cursor
int kbhit();
// A character typed that code page 437 cannot hold arrives as an extended key of its own: 0 and
// the scan code WIDE_SCAN. widech is that character (its Unicode value) for the last such key
// read, and wideplain its plain form in the code page ("-" for a dash, "..." for an ellipsis),
// or "" when it has none.
constexpr int WIDE_SCAN = console::kWideScan;
long widech();
const char* wideplain();

// Standard output of a DOS program: characters go to the screen at the cursor through the
// BIOS teletype (the cell keeps its attribute), and the character 7 rings the bell.
int std_putc(int c);
int std_puts(const char* str);  // no line end added

// Ends the program: the terminal is brought up to date and restored, and the process exits.
[[noreturn]] void dos_exit(int status);

// The PC's register block and the software interrupt call. Only the video BIOS (10h) set-cursor-
// shape function 01h is provided: CH = start scan line (bit 5 hides the cursor), CL = end line.
struct WORDREGS {
  unsigned short ax, bx, cx, dx, si, di, cflag, flags;
};
struct BYTEREGS {
  unsigned char al, ah, bl, bh, cl, ch, dl, dh;
};
union REGS {
  WORDREGS x;
  BYTEREGS h;
};
int int86(int intno, REGS* inregs, REGS* outregs);
