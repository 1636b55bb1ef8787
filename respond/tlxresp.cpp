// The response program from its start: the task of tallix.def, and the command it names.
#include "MYENDLIB.h"
#include "TLXRESP.h"
#include "conio.h"

int tlxresp_main() {
  task tk;
  char dfds[DIRLEN];
  taskstart(&tk, dfds);
  switch (tk.code) {
    case 21: survrun(addfirst, &tk, dfds); break;
    case 22: survrun(moredata, &tk, dfds); break;
    case 23: survrun(delresp, &tk, dfds); break;
    case 31:
    case 33:
    case 34:
    case 35: survrun(reportcmd, &tk, dfds); break;
    default: {
      // tallix.def names a command of another program: started by hand after it
      topbar();
      gotoxy(10, 10);
      cputs("TLXRESP carries out the Input Data and View/Print commands.");
      gotoxy(10, 12);
      cputs("Please choose one of them in the menu of TALLIX for WINDOWS.");
      gotoxy(10, 14);
      cputs("Press a key");
      getch();
      break;
    }
  }
  progend();
}
