// The task in tallix.def as a survey program takes it at its start: the name field (its data
// directory), the command code and the port; the file written again when the user has chosen
// another folder; the work files left in the folders the program writes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MYENDLIB.h"
#include "SCREENS.h"
#include "conio.h"
#include "dosfile.h"
#include "dosname.h"
#include "replace.h"

// tallix.def is there and cannot be read: said so (not taken for a file without a command), and
// the end.
[[noreturn]] static void unreadable() {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  gotoxy(10, 10);
  cputs("tallix.def, which names the command, could not be read");
  gotoxy(10, 12);
  cputs("Please choose the command again in the menu of TALLIX for WINDOWS");
  gotoxy(10, 14);
  cputs("Press a key");
  getch();
  progend();
}

void readtask(task* tk) {
  tk->name[0] = '\0';
  tk->code = 0;
  tk->port = 0;
  dos::Stream* f = dos::fopen("tallix.def", "r");
  if (!f && errno != ENOENT && errno != ENOTDIR) unreadable();
  if (!f) {
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    clrscr();
    gotoxy(10, 10);
    cputs("Please start the program from WINDOWS");
    gotoxy(10, 12);
    cputs("See Readme.TXT for starting instructions");
    gotoxy(10, 14);
    cputs("Press a key");
    getch();
    progend();
  }
  // "name",code,port: the name between the double quotes (at most 39 characters kept), then the
  // two numbers after their commas, each read as a signed decimal number.
  char line[64];
  int n = 0, ch;
  while (n < 63 && (ch = dos::fgetc(f)) != dos::EOF_) line[n++] = (char)ch;
  line[n] = '\0';
  bool failed = dos::ferror(f) != 0;
  dos::fclose(f);
  if (failed) unreadable();
  char* q1 = std::strchr(line, '"');
  char* q2 = q1 ? std::strchr(q1 + 1, '"') : nullptr;
  if (!q2) return;
  int len = (int)(q2 - q1 - 1);
  if (len > 39) len = 39;
  std::memcpy(tk->name, q1 + 1, len);
  tk->name[len] = '\0';
  char* c1 = std::strchr(q2 + 1, ',');
  if (!c1) return;
  tk->code = (short)std::atoi(c1 + 1);
  char* c2 = std::strchr(c1 + 1, ',');
  if (c2) tk->port = (short)std::atoi(c2 + 1);
}

void taskstart(task* tk, char* dfds) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  readtask(tk);
  taskdir(tk, dfds);
}

bool savetask(const task* tk) {
  char line[64], why[96];
  int n = std::snprintf(line, sizeof line, "%c%s%c%c%d%c%d", '"', tk->name, '"', ',', tk->code, ',',
                        tk->port);
  return putfile("tallix.def", line, n, why);
}

void taskdir(const task* tk, char* dfds) {
  dfds[0] = '\0';
  const char* s = tk->name;
  while (*s == ' ') ++s;
  if (std::strcmp(s, "current") == 0) return;
  int n = 0;
  for (; s[n] && n < DIRLEN - 2; ++n) dfds[n] = dos::upper(s[n]);
  dfds[n] = '\0';
  // a drive letter alone gets its colon; a longer path ends in a backslash
  if (n == 1) std::strcat(dfds, ":");
  if (n > 2 && dfds[n - 1] != '\\') std::strcat(dfds, "\\");
}

void sweepwork(const char* dfds) {
  dos::sweep(dfds);
  if (dfds[0]) dos::sweep("");
}
