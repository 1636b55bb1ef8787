// The hand-off file tallix.def in the current folder: one line, "name",code,port, without a
// line end. The shell writes it whole before every start and carries the name and the port
// over from the previous file.
#include <cstring>

#include <dosfile.h>

#include "WTALLIX.h"

void saveinfo(HWND hwnd, const char* dfds, short code, short port) {
  dos::Stream* f1;
  char h = '"';
  char g = ',';
  int bad;

  f1 = dos::fopen("tallix.def", "w");
  if (f1 == NULL) {
    MessageBeep(0);
    MessageBox(hwnd, "Error In Writing File to Drive.", "File Error.", MB_ICONEXCLAMATION | MB_OK);
    return;
  }
  dos::fprintf(f1, "%c%s%c%c%d%c%d", h, dfds, h, g, code, g, port);
  // A write that did not reach the disk (a full disk) is as bad as a file that cannot be made.
  bad = dos::ferror(f1);
  if (dos::fclose(f1) != 0) bad = 1;
  if (bad) {
    MessageBeep(0);
    MessageBox(hwnd, "Error In Writing File to Drive.", "File Error.", MB_ICONEXCLAMATION | MB_OK);
  }
}

void readinfo(char* dfds, short* port) {
  dos::Stream* f1;
  short mark, n;
  signed char ch;
  char temps[40] = {0};  // places that no character reached read as the end of the text

  dfds[0] = 0;
  *port = 0;
  f1 = dos::fopen("tallix.def", "r");
  if (f1 == NULL) return;

  mark = 0;
  n = 0;
  // A byte 0xFF reads as the end of the file.
  while ((ch = static_cast<signed char>(dos::fgetc(f1))) != dos::EOF_) {
    if (mark == 2) {  // the port character
      *port = static_cast<short>(ch - '0');
      break;
    }
    if (n >= 40) break;
    if (ch == '"' && mark == 0) {
      mark = 1;
    } else if (ch == '"' && mark == 1) {
      temps[n] = 0;
      std::strcpy(dfds, temps);
      mark = 0;
    } else if (ch == ',' && mark == 0) {
      mark = 1;
      n++;
    } else if (ch == ',' && mark == 1) {
      mark = 2;
      n++;
    } else {
      temps[n] = ch;
      n++;
    }
  }
  dos::fclose(f1);
}
