// The hand-off file tallix.def in the current folder, as the shell writes it before every start
// and reads the previous one, carrying the name and the port over (HANDOFF.h).
#include "HANDOFF.h"
#include "WTALLIX.h"

void saveinfo(HWND hwnd, const char* dfds, short code, short port) {
  if (!writedef(dfds, code, port)) {
    MessageBeep(0);
    MessageBox(hwnd, "Error In Writing File to Drive.", "File Error.", MB_ICONEXCLAMATION | MB_OK);
  }
}

void readinfo(char (&dfds)[CARRYLEN], short* port) { defcarry(dfds, port); }
