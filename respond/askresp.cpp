// One whole response entered question by question, each the way its type asks, with Up and PgUp
// back to an earlier question of the same response; Esc leaves, after asking when something
// entered would be lost.
#include <cstdio>

#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

bool typed;  // Esc came while the field held something

qend askq(const opensv* os, short qn, answer* an) {
  switch (os->pr.qu[qn].type) {
    case 'B': return askmarks(os, qn, an);
    case 'C': return askranks(os, qn, an);
    case 'D': return askscores(os, qn, an);
    default: return askone(os, qn, an);
  }
}

bool anything(const opensv* os, const response* rs) {
  for (short qn = 1; qn <= os->pr.sv.q; ++qn)
    if (!rs->an[qn].blank) return true;
  return false;
}

}  // namespace

const char* firstback(short qn, short key) {
  return qn == 1 && key != FLD_ENTER ? "This is the first question of the response" : nullptr;
}

qend leaving(const char* buf) {
  typed = buf[0] != '\0';
  return Q_LEAVE;
}

bool askresp(const opensv* os, response* rs, long respno, short from, const char* lost) {
  short qn = from < 1 ? 1 : from > os->pr.sv.q ? os->pr.sv.q : from;
  for (;;) {
    qscreen(os, qn, respno, &rs->an[qn]);
    shownote();
    qend e = askq(os, qn, &rs->an[qn]);
    if (e == Q_LEAVE) {
      if (!anything(os, rs) && !typed) return false;
      blankrow(25);
      if (yesno(2, 25, lost)) return false;
      continue;
    }
    if (e == Q_BACK) {
      if (qn > 1) --qn;  // the field itself refuses to go back from question 1
      continue;
    }
    if (qn < os->pr.sv.q) {
      ++qn;
      continue;
    }
    // every answer once more against the rules of its type before the response is shown whole
    char why[WHYLEN];
    short bad = 0;
    for (short j = 1; j <= os->pr.sv.q && !bad; ++j)
      if (!validanswer(&os->pr.qu[j], os->pr.sv.choicenum[j], &rs->an[j], why)) bad = j;
    if (!bad) return true;
    char t[81];
    std::snprintf(t, sizeof t, "Question %d: %.60s", bad, why);
    notelater(t);
    qn = bad;
  }
}
