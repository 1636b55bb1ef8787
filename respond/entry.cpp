// The entry of responses, one after another: each entered whole, shown whole, and saved on Y,
// on disk at once, so that entry can stop anywhere and go on later with nothing lost. N goes back
// to the last question to change the response; a save that fails keeps it on the screen.
#include <cstdio>

#include "TLXRESP.h"

void entry(opensv* os) {
  static response rs;
  for (;;) {
    rs.id = 0;
    for (short qn = 1; qn <= os->pr.sv.q; ++qn)
      noanswer(os->pr.qu[qn].type, os->pr.sv.choicenum[qn], &rs.an[qn]);
    char lost[79], heading[40];
    std::snprintf(lost, sizeof lost,
                  "Leave without saving response %ld? The %d in %s are kept. (Y/N)", os->nextid,
                  os->df.hd.response, bare(os->dtafils));
    std::snprintf(heading, sizeof heading, " Response %ld as entered ", os->nextid);
    short from = 1;
    bool saved = false;
    while (!saved) {
      if (!askresp(os, &rs, os->nextid, from, lost)) return;
      // shown whole: Y saves, N goes back to the questions, a save that failed shows it again
      while (!saved && review(os, &rs, os->nextid, heading, "Save this response? (Y/N)"))
        saved = saveresp(os, &rs, 1);
      from = os->pr.sv.q;
    }
    char t[81];
    std::snprintf(t, sizeof t, "Response %ld saved: %s holds %d responses", rs.id,
                  bare(os->dtafils), os->df.hd.response);
    notelater(t);
  }
}
