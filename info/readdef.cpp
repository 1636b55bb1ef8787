// Reading the topic code from the hand-off file tallix.def.
//
// The shell writes one line: a quoted name, a comma, the code, a comma, the port. Only the code
// is wanted here. At most the first 29 characters are looked at; with a two-digit code that
// leaves room for a name of 23 characters between the quotes.
#include <cstdlib>
#include <cstring>

#include "TLXINFO.h"
#include "dosfile.h"

short readdef() {
  dos::Stream* f1;
  char temps[35];   // the field being gathered; never more than 29 characters reach it
  char dfds[35];    // the quoted name: read, but not wanted here
  char codestr[4];  // the code as text, at most 3 characters
  short code = 0;
  short mark = 0;  // 0 before the name, 1 in it, 2 after it, 3 in the code, 4 done
  short n = 0;
  short pos = 0;
  short ch;

  dfds[0] = '\0';
  f1 = dos::fopen("tallix.def", "r");
  if (f1 == nullptr) return 0;

  while (n < 29 && (ch = (short)dos::fgetc(f1)) != dos::EOF_) {
    n++;
    if (ch == '"' && mark == 0) {
      mark = 1;
    } else if (ch == '"' && mark == 1) {
      temps[pos] = '\0';
      strcpy(dfds, temps);
      pos = 0;
      mark = 2;
    } else if (ch == ',' && mark == 2) {
      mark = 3;
    } else if (ch == ',' && mark == 3) {
      temps[pos] = '\0';
      // A longer code field keeps its first three characters: "4100" reads as 410 and "41 5"
      // as 41. Nothing goes past the four bytes of codestr.
      strncpy(codestr, temps, 3);
      codestr[3] = '\0';
      code = (short)atoi(codestr);
      pos = 0;
      mark = 4;
    } else {
      temps[pos] = (char)ch;
      pos++;
    }
  }
  if (code < 0) code = 0;
  dos::fclose(f1);
  return code;
}
