// The screen of Change and Verify that asks for a response's number, with the file's counts.
#include <cstdio>

#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

// Null lets the character in, a text says why it is refused; no sign or point passes, so picknum
// turns only digits into a number.
const char* digit(const char*, int ch) {
  return ch >= '0' && ch <= '9' ? nullptr : "Only the digits of a response's number";
}

}  // namespace

long picknum(const opensv* os, const char* head, const char* prompt, const char* under) {
  long kept, verified, diffs;
  rspcounts(os, &kept, &verified, &diffs);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(os, 0);
  gotoxy(5, 3);
  hilite(head);
  gotoxy(5, 5);
  cprintf("%s holds %d responses, %ld of them with a record in %s.", bare(os->dtafils),
          os->df.hd.response, kept, bare(os->rspfils));
  gotoxy(5, 6);
  cprintf("%ld verified by a second typing, %ld differences found.", verified, diffs);
  gotoxy(5, 10);
  cputs(prompt);
  gotoxy(5, 12);
  cputs(under);
  shownote();
  char buf[FIELDMAX + 1] = "";
  // The entry starts one blank after the prompt: a prompt of 20 characters fills columns 5 to 24,
  // and the field begins at 26.
  short x = (short)(5 + std::snprintf(nullptr, 0, "%s", prompt) + 1);
  field fd = {x, 10, 8, 7, false, digit, nullptr, 2, 25};
  for (;;) {
    textcolor(YELLOW);
    textbackground(MAGENTA);
    short k = inpdef(&fd, buf);
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    if (k == FLD_ESC) return PICK_LEAVE;
    if (k == FLD_ENTER) break;
  }
  // Enter on an empty field is told apart from a typed 0, which gives PICK_BASE below.
  if (!buf[0]) return PICK_NONE;
  long id = numval(buf);
  return id > 0 ? id : PICK_BASE;
}

// Sets *verified only when it returns true; PICK_BASE is turned down without a message, so the
// caller has to deal with it.
bool rsplook(const opensv* os, long id, response* rs, bool* verified) {
  char t[81];
  if (id == PICK_BASE) return false;
  rspsum sm;
  if (!os->haversp || !dos::readable(os->rspfils)) {
    std::snprintf(t, sizeof t, "No response is kept one by one: %s has none", bare(os->rspfils));
    wrongmsg(t);
    return false;
  }
  // Read before the lookups below, which are given no file name. survdefect throws, so a failed
  // read never reaches them; survrun catches the fault and ends the program.
  if (!rspread(os->rspfils, &os->pr, &sm, nullptr, nullptr)) survdefect(os->rspfils, rspfault(&sm));
  if (!rsplive(id) || !rsplast(&os->pr, id, rs)) {
    std::snprintf(t, sizeof t, "There is no response %ld in %s (never entered, or deleted)", id,
                  bare(os->rspfils));
    wrongmsg(t);
    return false;
  }
  *verified = rspverified(id);
  return true;
}
