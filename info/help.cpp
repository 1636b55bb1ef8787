// Choosing the pages of a topic. The overview (41) runs through its own two pages and then the
// page of every other topic in menu order; each other code shows its one page.
#include "TLXINFO.h"
#include "MYCSRLIB.h"
#include "conio.h"

void help(short code) {
  char ans;
  short pg;

  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  cursoff();

  if (code == 41) {
    for (pg = 1; pg <= 2; pg++) {
      ans = showpage(pg, code);
      if (ans == 27) return;
    }
  }
  // Pages 3 to 8 belong to the codes 42 to 47.
  for (pg = 3; pg <= 8; pg++) {
    if (code == 41 || code == pg + 39) {
      ans = showpage(pg, code);
      if (ans == 27) return;
    }
  }
  // The last page takes any key, Esc included, back to the menu.
  if (code == 41 || code == 48) showpage(9, code);
}
