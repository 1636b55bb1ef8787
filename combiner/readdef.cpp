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
  // Characters are gathered up to the closing double quote, the quotes not counted; characters
  // before the opening quote lead the name. A 29th gathered character drops the name.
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
    } else if (n == 28) {
      done = true;
    } else {
      temps[n++] = (char)ch;
    }
  }
  dos::fclose(f);
}
