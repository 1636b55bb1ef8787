// "Print a Survey Form": the blank questionnaire of a survey to the printer, or, when there is no
// printer, to NAME.FRM in the data directory, the screen naming the file.
#include <cstdio>
#include <cstring>
#include <string>

#include "MYMSGLIB.h"
#include "TLXMAKE.h"
#include "conio.h"
#include "printer.h"
#include "replace.h"

namespace {

// The form of the largest survey: 100 questions of some 50 lines, UTF-8.
char formbuf[1 << 20];

}  // namespace

void printform(task* tk, char (&dfds)[DIRLEN], profile* pr) {
  char name[BASELEN] = "", path[MKPATH], t[160], why[WHYLEN] = "";
  for (;;) {
    if (!survlist(tk, dfds, "PRO", "Print a Survey Form: choose the survey", false, name)) return;
    survpath(path, dfds, name, ".PRO");
    if (dos::readable(path)) break;
    msgkey(3, MSGROW, "There is no survey of that name in this folder. Press a key");
  }
  readprofile(path, pr, prodefect);
  int pages = 0;
  long n = formtext(pr, formbuf, sizeof formbuf, &pages);

  mkscreen(" Print a Survey Form ", "", "");
  gotoxy(2, 4);
  std::snprintf(t, sizeof t, "The survey form of %s: %d page%s.", name, pages,
                pages == 1 ? "" : "s");
  cputs(t);
  dos::PrintResult sent = dos::print_text(std::string(formbuf, n), std::string(name) + " form");
  if (sent.printed) {
    gotoxy(2, 6);
    cputs("It has been sent to the printer.");
    mkend("Press a key");
  }
  // no printer took it: the form goes to a file, and the screen says why
  gotoxy(2, 6);
  cputs("There is no printer to take it:");
  // why, on two rows when it is long; what follows moves down with it
  int wr = wordrows(4, 7, 76, 2, sent.why.c_str());
  int at = 9 + (wr > 1 ? wr - 1 : 0);
  char frm[MKPATH];
  survpath(frm, dfds, name, ".FRM");
  if (dos::putwhole(frm, formbuf, n) != 0) {
    dos::because(why, sizeof why, "The file cannot be written");
    std_putc(7);
    char u[DIRLEN + 160];
    std::snprintf(u, sizeof u, "%s cannot be written: %s.", frm, why);
    wordrows(2, (short)at, 78, 2, u);
    mkend("Nothing has been written. Press a key");
  }
  // the file beside the words when it fits there, else on the row below them
  static const char into[] = "The form has been written to the file ";
  gotoxy(2, at);
  cputs(into);
  if ((int)(sizeof into - 1 + std::strlen(frm)) > 78) gotoxy(2, ++at);
  hilite(frm);
  gotoxy(2, at + 1);
  cputs("It can be printed from there later.");
  mkend("Press a key");
}
