// 34 "Send Rept. to Disk": the report of the open data file as five files beside it, NAME.RPT,
// NAME.HTM, NAME.CSV, NAME.SAV and NAME.SPS, and a screen naming each, what it holds, what it rests on
// and the folder they are in. A file of those names that TALLIX did not make is written over
// only when the user says Y; on N nothing at all is written.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "RPTCMD.h"
#include "TLXRESP.h"
#include "conio.h"
#include "cp437.h"

bool mayreplace(const char* path, const char* mark, int y) {
  if (mark && ourfile(path, mark)) return true;
  char t[81];
  gotoxy(5, y);
  std::snprintf(t, sizeof t, "%s is there, and TALLIX did not make it.", bare(path));
  cputs(t);
  return yesno(5, y + 1, " Write over it? (Y/N) ") == 1;
}

namespace {

// The folder of a file on this computer, for the user to find it, in the screen's code page (a
// character the code page lacks shown as "?").
void hostfolder(const char* path, char* out, int cap) {
  std::string h = dos::host_path(path);
  char full[PATH_MAX];
  out[0] = '\0';
  if (h.empty() || !::realpath(h.c_str(), full)) return;
  char* slash = std::strrchr(full, '/');
  if (slash) slash[1] = '\0';
  int k = 0;
  for (const unsigned char* p = reinterpret_cast<unsigned char*>(full); *p && k < cap - 1;) {
    char32_t u = *p;
    int more = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
    if (more) u &= 0x3F >> more;
    ++p;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) u = (u << 6) | (*p & 0x3F);
    int c = console::unicode_to_cp437(u);
    out[k++] = static_cast<char>(c > 0 ? c : '?');
  }
  out[k] = '\0';
}

void result(int y, const char* path, const char* what, bool ok, const char* why) {
  char t[120];
  gotoxy(5, y);
  std::snprintf(t, sizeof t, "%-13s", bare(path));
  hilite(t);
  if (ok) {
    std::snprintf(t, sizeof t, " %.70s", what);
  } else {
    std::snprintf(t, sizeof t, " not written: %.80s", why);
    std_putc(7);
  }
  cputs(t);
}

}  // namespace

void sendrpt(const opensv* os) {
  static exports ex;
  char t[200], rests[RESTLEN], resp[FIGLEN];
  exportpaths(os->dtafils, &ex);

  rptscreen(os, " Send Rept. to Disk ");
  gotoxy(5, 5);
  fmtresponses(os->df.hd.response, resp);
  cprintf("The report of %s, %s, goes to five files beside it.", bare(os->dtafils), resp);

  // Every file is asked for before any is written: N leaves them all as they are.
  int y = 7;
  for (int k = 0; k < NEXPORT; ++k) {
    if (exportours(&ex, k)) continue;
    if (!mayreplace(ex.path[k], nullptr, y)) {
      gotoxy(5, y + 3);
      cputs("Nothing has been written.");
      gotoxy(5, y + 5);
      hilite(" PRESS A KEY ");
      getch();
      curson();
      return;
    }
    y += 3;
  }
  for (int r = 7; r < 25; ++r) blankrow(static_cast<short>(r));
  gotoxy(5, 7);
  cputs("Please wait - writing the files");

  exportwrite(os->haversp ? os->rspfils : "", survdefect, &ex);

  blankrow(7);
  static const char* const what[NEXPORT] = {
      "the report as text, page by page as it is printed",
      "the report as a web page, with its bars",
      "one row for each response kept one by one",
      "the same rows for the statistics packages",
      "PSPP syntax that reads the rows and asks for the figures",
  };
  for (int k = 0; k < NEXPORT; ++k) result(7 + k, ex.path[k], what[k], ex.ok[k], ex.why[k]);

  gotoxy(5, 13);
  std::snprintf(t, sizeof t, "%s and %s rest on %s.", bare(ex.path[EXPRPT]), bare(ex.path[EXPHTM]),
                resp);
  cputs(t);
  fmtrests(ex.kept, os->df.hd.response, rests);
  std::snprintf(t, sizeof t, "%s, %s and %s rest on %s.", bare(ex.path[EXPCSV]),
                bare(ex.path[EXPSAV]), bare(ex.path[EXPSPS]), rests);
  // Wrapped at a blank to two rows, when it is long.
  int len = static_cast<int>(std::strlen(t)), cut = len;
  if (len > 74) {
    cut = 74;
    while (cut > 0 && t[cut] != ' ') --cut;
  }
  gotoxy(5, 14);
  cprintf("%.*s", cut, t);
  if (cut < len) {
    gotoxy(5, 15);
    cputs(t + cut + 1);
  }
  char folder[PATH_MAX];
  hostfolder(ex.path[0], folder, sizeof folder);
  if (folder[0]) {
    gotoxy(5, 17);
    cputs("They are in the folder:");
    gotoxy(5, 18);
    // A long folder is shown by its end.
    int fl = static_cast<int>(std::strlen(folder));
    cputs(fl > 74 ? folder + fl - 74 : folder);
  }
  gotoxy(5, 20);
  hilite(" PRESS A KEY ");
  getch();
  curson();
}
