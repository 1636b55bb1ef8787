// The hand-off file tallix.def: the combiner takes only the quoted name, its data directory.
#include "TLXADD.h"
#include "conio.h"

void readdef(char* dirs) {
  dos::Stream* f = dos::fopen("tallix.def", "r");
  if (!f) {
    clrscr();
    gotoxy(10, 10);
    cputs("Please start the program from WINDOWS");
    gotoxy(10, 12);
    cputs("See Readme.TXT for starting instructions");
    gotoxy(10, 14);
    cputs("Press a key");
    getch();
    endit();
  }
  // The name is the text between the first double quote and the next one; what stands before
  // the first quote is no part of it. A 29th character between the quotes drops the name.
  char temps[31];
  int n = 0, quotes = 0, ch;
  bool done = false;
  dirs[0] = '\0';
  while (!done && (ch = dos::fgetc(f)) != dos::EOF_) {
    if (ch == '"') {
      if (++quotes == 2) {
        temps[n] = '\0';
        for (int i = 0; i <= n; ++i) dirs[i] = temps[i];
        done = true;
      }
    } else if (quotes == 1) {
      if (n == 28) done = true;
      else temps[n++] = (char)ch;
    }
  }
  if (dos::ferror(f)) failmsg("", "tallix.def", " could not be read");
  dos::fclose(f);
}
