// The menu commands: read the previous hand-off file, write the new one, start the program.
#include <cstring>

#include "WTALLIX.h"

// The command lines of the four programs, by program number (0: none).
const char* const modnms[5] = {
    "",
    "Dosprmpt.pif /C TLXINFO.EXE",  // 1: help and tutorial pages
    "Dosprmpt.pif /C TLXMAKE.EXE",  // 2: profile maker
    "Dosprmpt.pif /C TLXRESP.EXE",  // 3: responses and reports
    "Dosprmpt.pif /C TLXADD.EXE",   // 4: data-file combiner
};

// The program started by each menu command that starts one: command number, program number.
static const short cmdmods[][2] = {
    {11, 2}, {12, 2}, {13, 4},                                               // &File
    {21, 2}, {22, 2}, {23, 2}, {24, 2}, {25, 2}, {26, 2}, {27, 2}, {28, 2},  // &Edit
    {31, 3}, {32, 3}, {33, 3},                                               // &Input Data
    {41, 3}, {42, 2}, {43, 3}, {44, 3}, {45, 3},                             // &View/Print
    {51, 1}, {52, 1}, {53, 1}, {54, 1}, {55, 1}, {56, 1}, {57, 1}, {58, 1},  // &Help/Tutorial
};

void Tallix_OnCommand(HWND hwnd, short id, HWND hwndCtl, UINT codeNotify) {
  char dfds[CARRYLEN];
  short port;
  short module = 0;
  unsigned i;

  (void)hwndCtl;
  (void)codeNotify;
  readinfo(dfds, &port);

  for (i = 0; i < sizeof cmdmods / sizeof cmdmods[0]; i++)
    if (cmdmods[i][0] == id) module = cmdmods[i][1];

  switch (id) {
    case 14:  // &Save and Exit: an empty name, code 0, and the shell ends
      dfds[0] = 0;
      id = 10;
      Tallix_OnDestroy(hwnd);
      break;
    case 46:  // &Instructions View/Print
      WinExec("WRITE WTALLIX.DOC", SW_SHOWMAXIMIZED);
      break;
  }

  saveinfo(hwnd, dfds, static_cast<short>(id - 10), port);

  if (module) WinExec(modnms[module], SW_SHOWMAXIMIZED);
}
