// 33 "Print a Report", and the printing of a cross-tabulation: the pages handed to the printer
// (the Linux print system, or the command TALLIX_PRINT names), in UTF-8. When there is no
// printer, the same pages go to a file beside the data file, and the screen names it.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "RPTCMD.h"
#include "TLXRESP.h"
#include "conio.h"
#include "printer.h"

namespace {

void append(const char* utf8, void* ctx) { static_cast<std::string*>(ctx)->append(utf8); }

struct held {
  const std::string* text;
};

bool textbody(dos::Stream* f, void* ctx) {
  const std::string* t = static_cast<held*>(ctx)->text;
  dos::fputs(t->c_str(), f);
  return true;
}

void pressakey(int y) {
  gotoxy(5, y);
  hilite(" PRESS A KEY ");
  getch();
}

}  // namespace

void printtext(const opensv* os, const viewtext* vt, const char* fallback, const char* mark,
               const char* head, const char* what, const char* job) {
  char t[200], why[WHYLEN];
  rptscreen(os, head);
  std::string text;
  long np = pages(vt, append, &text);
  gotoxy(5, 5);
  cprintf("%s of %s: %ld lines on %ld page%s.", what, bare(os->dtafils), vt->n, np,
          np == 1 ? "" : "s");
  gotoxy(5, 7);
  cputs("Please wait - printing");
  // The job is named by the survey and what it is: "DEMO report".
  std::string title = bare(os->dtafils);
  title = title.substr(0, title.rfind('.')) + " " + job;
  dos::PrintResult r = dos::print_text(text, title);
  blankrow(7);
  if (r.printed) {
    gotoxy(5, 7);
    cprintf("%s has gone to the printer (%.50s).", what, dos::print_command().c_str());
    pressakey(9);
    curson();
    return;
  }
  // why there is none, on two rows when it is long; what follows moves down with it
  std::snprintf(t, sizeof t, "There is no printer: %s", r.why.c_str());
  int y = 7 + (wordrows(5, 7, 75, 2, t) - 1);
  gotoxy(5, y + 1);
  cprintf("%s goes to the file %s instead.", what, bare(fallback));
  if (!mayreplace(fallback, mark, y + 3)) {
    blankrow((short)(y + 3));
    blankrow((short)(y + 4));
    gotoxy(5, y + 3);
    cputs("Nothing has been written.");
    pressakey(y + 5);
    curson();
    return;
  }
  blankrow((short)(y + 3));
  blankrow((short)(y + 4));
  held h = {&text};
  if (!putfile(fallback, textbody, &h, why)) {
    std_putc(7);
    gotoxy(5, y + 3);
    cprintf("%s could not be written: %s.", bare(fallback), why);
    gotoxy(5, y + 4);
    cputs("Any file of that name there before is as it was.");
  } else {
    gotoxy(5, y + 3);
    cprintf("%s is in %s, %ld page%s, ready to print.", what, bare(fallback), np,
            np == 1 ? "" : "s");
  }
  pressakey(y + 6);
  curson();
}

void printrpt(const opensv* os) {
  char rpt[EXPPATH];
  withext(os->dtafils, "RPT", rpt);
  printtext(os, rptview(), rpt, RPTMARK, " Print a Report ", "The report", "report");
}
