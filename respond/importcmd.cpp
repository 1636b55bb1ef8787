// I in More Data Added's box, responses from a file: a CSV file in NAME.CSV's layout read and
// checked by the import (IMPORT.h), the rows it refuses listed page by page with their line,
// column and rule, then, with the count that would be added, Y adds the rows as one change and N
// or Esc adds none.
#include <cstdio>
#include <cstring>
#include <string>

#include "IMPORT.h"
#include "MYCSRLIB.h"
#include "MYENDLIB.h"
#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"
#include "cp437.h"

namespace {

constexpr int FILEMAX = 72;  // the file's name as typed
constexpr int LISTTOP = 7;   // the rows of the list of refusals
constexpr int LISTROWS = 14;

impfound fd;

// The file typed as a host path: with a slash, the host path itself (from the folder the program
// was started in); else a DOS name in the data directory.
std::string hostof(const opensv* os, const char* typed) {
  if (std::strchr(typed, '/')) return console::cp437_to_utf8(typed);
  char dos[PATHLEN + FILEMAX];
  const char* b = bare(os->dtafils);
  std::snprintf(dos, sizeof dos, "%.*s%s", static_cast<int>(b - os->dtafils), os->dtafils, typed);
  return dos::host_path(dos);
}

// A line of UTF-8 text for the screen: each character the code page has, "?" for the others.
void cpline(const char* u, char* out, int cap) {
  std::string s = u;
  int k = 0;
  for (size_t i = 0; i < s.size() && k < cap - 1;) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t v = more ? c & (0x3F >> more) : c;
    ++i;
    for (; more > 0 && i < s.size(); --more, ++i) v = (v << 6) | (s[i] & 0x3F);
    int b = console::unicode_to_cp437(v);
    out[k++] = static_cast<char>(b > 0 ? b : '?');
  }
  out[k] = '\0';
}

// The refusals listed, a page at a time; false when the user leaves with Esc.
bool listrefused() {
  char t[200], line[IMPRULE + 40];
  for (int from = 0; from < fd.listed; from += LISTROWS) {
    for (int r = LISTTOP; r < 25; ++r) blankrow(static_cast<short>(r));
    for (int k = from; k < fd.listed && k < from + LISTROWS; ++k) {
      impline(&fd.list[k], t, sizeof t);
      cpline(t, line, 76);
      gotoxy(3, LISTTOP + k - from);
      cputs(line);
    }
    bool last = from + LISTROWS >= fd.listed;
    if (last && fd.refused > fd.listed) {
      gotoxy(3, LISTTOP + LISTROWS);
      cprintf("and %ld more rows refused", fd.refused - fd.listed);
    }
    if (last) break;
    gotoxy(3, 23);
    hilite(" Any key: the next rows   Esc: leave ");
    if (getch() == 27) return false;
  }
  return true;
}

}  // namespace

void importcmd(opensv* os) {
  char typed[FIELDMAX + 1] = "", t[200], u[200];
  rptscreen(os, " Responses from a file ");
  gotoxy(5, 5);
  cputs("A DOS name in the data directory, or a host path with /:");
  gotoxy(5, 7);
  cputs("File:");
  field f{11, 7, FILEMAX, FILEMAX, false, nullptr, nullptr, 5, 24};
  textattr(0x5E);
  short key = inpdef(&f, typed);
  textattr(0x70);
  if (key != FLD_ENTER || !typed[0]) return;

  std::string host = hostof(os, typed);
  gotoxy(5, 9);
  cputs("Please wait - reading the file");
  impread(host.c_str(), &os->pr, &os->df, &fd);
  blankrow(9);
  if (!fd.fileok) {
    cpline(fd.why, u, 76);
    std::snprintf(t, sizeof t, "%.20s is refused: %s", typed, u);
    wrongmsg(t);
    return;
  }
  if (fd.rows == 0) {
    std::snprintf(t, sizeof t, "%.40s holds no rows: nothing has been added.", typed);
    tell(os, false, t, "");
    return;
  }
  gotoxy(5, 5);
  clreol();
  if (fd.refused) {
    cprintf("%ld of the %ld rows are refused:", fd.refused, fd.rows);
    if (!listrefused()) return;
  }
  gotoxy(5, 23);
  clreol();
  if (fd.taken == 0) {
    tell(os, true, "Every row of the file is refused.", "Nothing has been added.");
    return;
  }
  std::snprintf(t, sizeof t, " Add the %ld %s? (Y/N) ", fd.taken,
                fd.refused && fd.taken == 1 ? "good row alone"
                : fd.refused                ? "good rows alone"
                : fd.taken == 1             ? "response"
                                            : "responses");
  if (yesno(5, 24, t) != 1) {
    tell(os, false, "Nothing has been added.", "");
    return;
  }
  char why[IMPRULE];
  if (!impadd(os->rspfils, os->dtafils, &os->pr, true, os->haversp, os->nextid, why)) {
    // The import may be in NAME.RSP: the next start of the program finishes it or takes it out,
    // and until then no response can be numbered.
    if (impkept()) {
      tell(os, true, why, "");
      progend();
    }
    cpline(why, u, 76);
    std::snprintf(t, sizeof t, "%s. Nothing has been added.", u);
    wrongmsg(t);
    return;
  }
  std::snprintf(t, sizeof t, "%ld responses added, numbered %ld to %ld.", fd.taken, os->nextid,
                os->nextid + fd.taken - 1);
  os->haversp = true;
  os->nextid += fd.taken;
  os->df.hd = impdata()->hd;
  os->df.ncell = impdata()->ncell;
  std::memcpy(os->df.c, impdata()->c, sizeof(cell) * os->df.ncell);
  tell(os, false, t, "");
}
