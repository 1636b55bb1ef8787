// A question text typed with a number of its own in front ("1. Your age?", "12) Region"). TALLIX
// numbers the questions itself, on its screens, in the report and on the printed form, so such a
// number would stand twice and be wrong once a question is added or deleted: the maker says so
// and offers to take it off.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"

int ownnumber(const char* text) {
  int d = 0;
  while (d < 4 && std::isdigit((unsigned char)text[d])) ++d;
  if (d == 0 || d > 3 || (text[d] != '.' && text[d] != ')')) return 0;
  // "3.5 hours" is a text about a number, not a number in front of a text
  if (std::isdigit((unsigned char)text[d + 1])) return 0;
  int end = d + 1;
  while (text[end] == ' ') ++end;
  return text[end] ? end : 0;
}

bool offernumber(char* text) {
  int n = ownnumber(text);
  if (n == 0) return false;
  char num[8], t[64];
  std::snprintf(num, sizeof num, "%.*s", (int)std::strcspn(text, ".)") + 1, text);
  // the two rows above the keys, given back afterwards
  unsigned char keep[2 * 80 * 2];
  gettext(1, MSGROW - 1, 80, MSGROW, keep);
  for (int r = MSGROW - 1; r <= MSGROW; ++r) {
    gotoxy(1, r);
    clreol();
  }
  gotoxy(2, MSGROW - 1);
  cputs("TALLIX numbers the questions itself, in the report and on the printed form.");
  std::snprintf(t, sizeof t, " TAKE %s OFF THE QUESTION TEXT? (Y/N) ", num);
  bool y = yesno(2, MSGROW, t) == 1;
  puttext(1, MSGROW - 1, 80, MSGROW, keep);
  if (y) std::memmove(text, text + n, std::strlen(text + n) + 1);
  return y;
}
