// A highlighted piece of text, a message with the bell and a key, a Y/N question.
#include "MYMSGLIB.h"

#include <cstring>

#include "conio.h"

void hilite(const char* text) {
  textcolor(YELLOW);
  textbackground(BLUE);
  cputs(text);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

short onekey() {
  int k = getch();
  // Adding 256 keeps extended keys apart from plain bytes: F2 arrives as 0, then 60, and gives
  // 316.
  if (k == 0) return (short)(256 + getch());
  return (short)k;
}

short msgkey(short x, short y, const char* text) {
  int cx = wherex(), cy = wherey();
  std_putc(7);
  gotoxy(x, y);
  cputs(text);
  short k = onekey();
  gotoxy(x, y);
  for (size_t i = std::strlen(text); i > 0; --i) putch(' ');
  gotoxy(cx, cy);
  return k;
}

short yesno(short x, short y, const char* text) {
  textcolor(WHITE);
  textbackground(BLUE);
  gotoxy(x, y);
  cputs(text);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  for (;;) {
    short k = onekey();
    if (k == 'Y' || k == 'y') return 1;
    if (k == 'N' || k == 'n' || k == 27) return 0;
    std_putc(7);
  }
}

int wordrow(const char* text, int width) {
  int n = static_cast<int>(std::strlen(text));
  if (n <= width) return n;
  // The search starts at text[width], one past the row, so a word ending exactly at the edge stays
  // whole: "ab cd ef" gives 5 at width 5, but 2 at width 4.
  int take = width;
  while (take > 0 && text[take] != ' ') --take;
  while (take > 0 && text[take - 1] == ' ') --take;
  // Zero means no usable break; a positive width then cuts the word and keeps wordrows moving
  // forward.
  return take > 0 ? take : width;
}

int wordrows(short x, short y, int width, int rows, const char* text) {
  int r = 0;
  while (*text && r < rows) {
    int take = wordrow(text, width);
    gotoxy(x, y + r++);
    // The cast keeps character codes above 127 positive where char is signed.
    for (int k = 0; k < take; ++k) putch(static_cast<unsigned char>(text[k]));
    text += take;
    while (*text == ' ') ++text;
  }
  return r;
}
