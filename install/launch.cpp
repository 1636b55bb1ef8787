// The launch screen and the icon instruction page. Their command line and folder are fixed
// texts naming the default target.
#include "INSTALL.h"
#include "MYBOXLIB.h"
#include "conio.h"

namespace {

// Shows up to two pages of fixed text, each ended by a single key. launch draws the first box and
// asks a question: Y in either case opens iconpg, which draws its larger box over the same area,
// and other keys return at once. hilite serves both pages by setting a phrase in yellow within a
// line, and the two tables supply the plain text.
const char* const launtxt[] = {
    "If you prefer to add its icon to Program Manager",
    "for easy access, follow the instructions included in",
    "the README.TXT file.  You can read this file by",
    "double-clicking on its name in File Manager - or:",
};

const char* const icontxt[] = {
    "<1> In the Windows Program Manager, decide where you want",
    "the icon to be placed - possibly in the Applications",
    "window.  Double-click on this spot while holding down",
    "the ALT Key.  You will see the Program Properties Menu.",
};

// Writes `s` at (col,row), then `hi` in yellow on the light grey of the box.
void hilite(int col, int row, const char* s, const char* hi) {
  gotoxy(col, row);
  cputs(s);
  // Only the foreground is switched, so the background has to be the grey of the box already.
  textcolor(YELLOW);
  cputs(hi);
  textcolor(BLACK);
}

}  // namespace

void launch() {
  mywindow1(10, 2, 71, 14);
  gotoxy(16, 4);
  cputs("You can launch TALLIX for Windows from Program");
  gotoxy(16, 5);
  cputs("Manager by selecting FILE RUN and entering:");
  // The empty lead-in puts the 19 characters of the command at columns 16 to 34, and the text
  // after it goes on from column 35.
  hilite(16, 6, "", "c:\\wtlx\\wtallix.exe");
  cputs(", and clicking on <OK>.");
  for (int k = 0; k < 4; ++k) {
    gotoxy(16, 8 + k);
    cputs(launtxt[k]);
  }
  gotoxy(15, 13);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  cputs(" Do you wish to read the icon instructions now? (Y/N)");
  int ch = getche();
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  if (ch == 'Y' || ch == 'y') iconpg();
}

void iconpg() {
  mywindow1(5, 2, 77, 21);
  gotoxy(8, 4);
  cputs("To bring up the TALLIX for WINDOWS icon:");
  gotoxy(10, 6);
  cputs(icontxt[0]);
  // Entry 0 carries the step number and stands further left on row 6, so the loop starts at 1 and
  // fills rows 7 to 9.
  for (int k = 1; k < 4; ++k) {
    gotoxy(13, 6 + k);
    cputs(icontxt[k]);
  }
  hilite(10, 11, "<2> In the <Description> box, enter ", "Tallix for Windows");
  hilite(10, 13, "<3> Click on the <Command Line> box and enter ", "wtallix.exe");
  hilite(10, 15, "<4> Click on the <Working Directory> box and enter ", "c:\\wtlx");
  gotoxy(10, 17);
  cputs("Click on <OK>) to return to Program Manager.  You will see");
  gotoxy(10, 18);
  cputs("the TALLIX icon in the selected location.");
  gotoxy(14, 20);
  textcolor(YELLOW);
  cputs("Make a note of this. Then Press a Key to Continue");
  getche();
}
