// C in More Data Added's box: a saved response changed. Picked by its number, shown whole, then
// entered again with each field's default its saved answer, shown whole again and saved on Y as
// one change (NAME.RSP's * record, then NAME.DTA). A change ends the response's verification,
// and the clerk is told so before Y.
#include <cstdio>

#include "TLXRESP.h"

void changeresp(opensv* os) {
  static response was, to;
  for (;;) {
    long id = picknum(os, " Change a Saved Response ", "Response number:",
                      "The response is shown whole, then entered again with its answers.");
    if (id == PICK_LEAVE || id == PICK_NONE) return;
    if (id == PICK_BASE) {
      wrongmsg("Responses entered before single responses were kept cannot be changed");
      continue;
    }
    bool verified;
    if (!rsplook(os, id, &was, &verified)) continue;
    char head[48], lost[79], t[81];
    std::snprintf(head, sizeof head, " Response %ld as saved ", id);
    if (!review(os, &was, id, head, "Change this response? (Y/N)")) continue;
    to = was;
    std::snprintf(lost, sizeof lost,
                  "Leave without changing response %ld? It stays as saved. (Y/N)", id);
    std::snprintf(head, sizeof head, " Response %ld as changed ", id);
    const char* prompt = verified ? "It is verified: a change ends that. Save the change? (Y/N)"
                                  : "Save the change? (Y/N)";
    short from = 1;
    for (;;) {
      if (!askresp(os, &to, id, from, lost)) break;
      from = os->pr.sv.q;
      if (!review(os, &to, id, head, prompt)) continue;
      if (answersame(os, &was, &to)) {
        std::snprintf(t, sizeof t, "Response %ld is as it was: nothing has been saved", id);
        notelater(t);
        break;
      }
      if (!savechange(os, &was, &to, false, 0)) continue;
      std::snprintf(t, sizeof t, "Response %ld changed: %s holds %d responses", id,
                    bare(os->dtafils), os->df.hd.response);
      notelater(t);
      break;
    }
  }
}
