// The survey list: the surveys of the data directory by name and title, one chosen with the
// arrow keys or typed by its name.
#include <cstdio>
#include <cstring>

#include "FRAMELIB.h"
#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "SCREENS.h"
#include "conio.h"

namespace {

constexpr int MAXLIST = 500;  // the surveys one list holds
constexpr int ROWS = 13;      // list rows 9 to 21
constexpr int TOPROW = 9;

// Both arrays are filled by survfiles for each folder, and one index serves both: titles[i]
// belongs to names[i]. Only the first n entries count; what lies beyond may be left from an
// earlier folder.
char names[MAXLIST][BASELEN];
char titles[MAXLIST][TITLESHOWN + 1];

// Draws all 13 rows, each padded to 74 characters, so that the old bar and longer old titles are
// overwritten without clearing the screen. A `cur` of -1 matches no row, so no bar is shown.
void drawlist(int n, int top, int cur, const char* ext) {
  for (int r = 0; r < ROWS; ++r) {
    int i = top + r;
    textcolor(i == cur ? YELLOW : BLACK);
    textbackground(i == cur ? BLUE : LIGHTGRAY);
    gotoxy(4, TOPROW + r);
    char line[75];
    std::memset(line, ' ', 74);
    line[74] = '\0';
    if (i < n) {
      std::memcpy(line + 1, names[i], std::strlen(names[i]));
      int t = (int)std::strlen(titles[i]);
      // survfiles keeps up to 64 characters. From offset 11, 62 of them end at offset 72, which
      // leaves a blank before the frame.
      if (t > 62) t = 62;
      std::memcpy(line + 11, titles[i], t);
    } else if (n == 0 && r == 0) {
      const char* none = std::strcmp(ext, "PRO") == 0
                             ? "No survey profiles (.PRO) in this folder"
                             : "No survey data files (.DTA) in this folder";
      std::memcpy(line + 1, none, std::strlen(none));
    }
    cputs(line);
  }
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

void drawframe(const char* dfds, const char* head) {
  clrscr();
  topbar();
  char h[78];
  std::snprintf(h, sizeof h, "%s", head);  // one row
  gotoxy(3, 3);
  cputs(h);
  gotoxy(3, 4);
  cputs("Folder: ");
  hilite(dfds[0] ? dfds : "the current Directory");
  cputs("   (F2: another folder)");
  gotoxy(3, 6);
  cputs("Name:");
  gotoxy(21, 6);
  cputs("(type it, or choose it in the list)");
  textcolor(BLUE);
  frame(8, 22, 3, 78);
  textcolor(BLACK);
  gotoxy(3, 23);
  cputs("UP/DOWN/PgUp/PgDn choose   ENTER take   F2 another folder   ESC leave");
}

}  // namespace

bool survlist(task* tk, char (&dfds)[DIRLEN], const char* ext, const char* head, bool fresh,
              char (&name)[BASELEN]) {
  char typed[FIELDMAX + 1] = "";
  std::snprintf(typed, BASELEN, "%s", name);
  bool given = typed[0] != '\0';  // a name given back after a refusal stays in the field
  for (;;) {                      // once for each folder
    int n = survfiles(dfds, ext, names, titles, MAXLIST);
    // A folder that cannot be read is shown as an empty one, so that F2 can still choose another.
    if (n < 0) n = 0;
    int top = 0, cur = -1;
    if (given) {
      for (int i = 0; i < n && cur < 0; ++i)
        if (std::strcmp(names[i], typed) == 0) cur = i;
      // Puts the bar on the last row when the name lies below the first page: cur 20 gives top 8,
      // rows 8 to 20.
      if (cur >= ROWS) top = cur - ROWS + 1;
      given = false;
    } else if (!fresh && n > 0) {
      cur = 0;
      std::strcpy(typed, names[0]);
    }
    drawframe(dfds, head);
    bool refolder = false;
    while (!refolder) {
      drawlist(n, top, cur, ext);
      textcolor(YELLOW);
      textbackground(MAGENTA);
      gotoxy(9, 6);
      cputs("[        ]");
      field fd{10, 6, 8, 8, true, namerule, NAMEMSG, 3, 24, true};
      short k = inpdef(&fd, typed);
      textcolor(BLACK);
      textbackground(LIGHTGRAY);
      // The field is overwritten only when the bar moves, so a typed name survives Up on the first
      // survey.
      int was = cur;
      switch (k) {
        case FLD_ESC: return false;
        case FLD_ENTER:
          if (typed[0]) {
            std::strcpy(name, typed);
            return true;
          }
          msgkey(3, 24, "Type a name, or choose one with the arrow keys. Press a key");
          break;
        case FLD_UP: cur = cur > 0 ? cur - 1 : 0; break;
        case FLD_DOWN: cur = cur + 1 < n ? cur + 1 : n - 1; break;
        case FLD_PGUP: cur = cur > ROWS ? cur - ROWS : 0; break;
        case FLD_PGDN: cur = cur + ROWS < n ? cur + ROWS : n - 1; break;
        case FLD_HOME: cur = 0; break;
        case FLD_END: cur = n - 1; break;
        case FLD_F2:
          if (getfolder(tk, dfds)) std::strcpy(typed, "");
          // Set after Esc too: getfolder has cleared the screen, so the frame must be drawn again.
          refolder = true;
          break;
        default: break;
      }
      // With an empty list Up and Home give 0, an entry that does not exist.
      if (n == 0) cur = -1;
      if (cur != was && cur >= 0) {
        std::strcpy(typed, names[cur]);
        // Scrolls just far enough to show the bar: PgDn from 0 gives cur 13 and top 1.
        if (cur < top) top = cur;
        if (cur >= top + ROWS) top = cur - ROWS + 1;
      }
    }
  }
}
