// The box that More Data Added opens on: the keys of its choices at the left, as in the toolkit's
// boxes, and under it the file's counts (responses, with a record, verified, differences found).
#include <cstdio>
#include <cstring>

#include "FRAMELIB.h"
#include "MYCSRLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

// Each choice's text, its key first (up to the two blanks after it).
const char* const CHOICES[] = {
    "Enter  new responses",
    "C  change a saved response",
    "V  verify responses by a second typing",
    "I  responses from a file",
    "Esc  leave",
};
constexpr short BOXL = 16, BOXT = 5, BOXR = 66;
constexpr short NCHOICE = (short)(sizeof CHOICES / sizeof CHOICES[0]);

void drawbox(const opensv* os) {
  rptscreen(os, " More Data Added ");
  frame2(BOXT, (short)(BOXT + NCHOICE + 3), BOXL, BOXR);
  for (short i = 0; i < NCHOICE; ++i) {
    // the keys right-aligned in five places, so that the texts line up
    int keylen = (int)(std::strstr(CHOICES[i], "  ") - CHOICES[i]);
    gotoxy((short)(BOXL + 3 + 5 - keylen), (short)(BOXT + 2 + i));
    textcolor(YELLOW);
    textbackground(BLUE);
    cprintf("%.*s", keylen, CHOICES[i]);
    textcolor(BLACK);
    textbackground(LIGHTGRAY);
    cputs(CHOICES[i] + keylen);
  }
  long kept, verified, diffs;
  rspcounts(os, &kept, &verified, &diffs);
  short y = (short)(BOXT + NCHOICE + 5);
  char label[4][40];
  long n[4] = {os->df.hd.response, kept, verified, diffs};
  std::snprintf(label[0], sizeof label[0], "Responses in %s", bare(os->dtafils));
  std::snprintf(label[1], sizeof label[1], "With a record in %s", bare(os->rspfils));
  std::snprintf(label[2], sizeof label[2], "Verified by a second typing");
  std::snprintf(label[3], sizeof label[3], "Differences found");
  for (short i = 0; i < 4; ++i) {
    gotoxy(BOXL + 3, (short)(y + i));
    cprintf("%-30s%6ld", label[i], n[i]);
  }
}

}  // namespace

void rspcounts(const opensv* os, long* kept, long* verified, long* diffs) {
  *kept = *verified = *diffs = 0;
  if (!os->haversp || !dos::readable(os->rspfils)) return;
  rspsum sm;
  if (!rspread(os->rspfils, nullptr, &sm, nullptr, nullptr)) survdefect(os->rspfils, rspfault(&sm));
  *kept = sm.kept;
  *verified = sm.verified;
  *diffs = sm.diffs;
}

void choices(opensv* os) {
  for (;;) {
    drawbox(os);
    shownote();
    int k = getch();
    if (k == 0) {
      getch();  // an extended key: no choice
      continue;
    }
    switch (k) {
      case 13:
        curson();
        entry(os);
        return;
      case 27: return;
      case 'c':
      case 'C':
        curson();
        changeresp(os);
        break;
      case 'v':
      case 'V':
        curson();
        verifyresp(os);
        break;
      case 'i':
      case 'I':
        curson();
        importcmd(os);
        break;
      default: wrongmsg("Enter, C, V, I or Esc"); break;
    }
  }
}
