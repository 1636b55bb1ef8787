// V in More Data Added's box: double entry. The clerk types a saved response's paper form a
// second time on the entry screens, without seeing the first typing; the second typing is shown
// whole, and Y compares the two. When they agree the response is verified (=id,crc,0); when k
// questions differ, each is settled (settle.cpp) and the settled response saved with k: "#2" with
// "*" and "=" when it differs from the saved one, "=" alone when not. Then the next unverified
// response is offered; leaving shows what this sitting verified and found.
#include <cstdio>
#include <cstring>

#include "TLXRESP.h"

namespace {

// The lowest live response that is not verified; 0 when there is none.
long lowestopen(const opensv* os) {
  if (!os->haversp || !dos::readable(os->rspfils)) return 0;
  rspsum sm;
  if (!rspread(os->rspfils, nullptr, &sm, nullptr, nullptr)) survdefect(os->rspfils, rspfault(&sm));
  for (long id = 1; id < sm.nextid; ++id)
    if (rsplive(id) && !rspverified(id)) return id;
  return 0;
}

// The questions on which two typings differ, into qs; their number.
short differing(const opensv* os, const response* a, const response* b, short* qs) {
  char ta[RSPANSWER], tb[RSPANSWER];
  short k = 0;
  for (short qn = 1; qn <= os->pr.sv.q; ++qn) {
    answertext(&os->pr.qu[qn], os->pr.sv.choicenum[qn], &a->an[qn], ta);
    answertext(&os->pr.qu[qn], os->pr.sv.choicenum[qn], &b->an[qn], tb);
    if (std::strcmp(ta, tb) != 0) qs[k++] = qn;
  }
  return k;
}

long sitting, found;  // verified in this sitting, and the differences found

// One response verified: true when saved.
bool verifyone(opensv* os, long id) {
  static response first, second, settled;
  static short qs[MAXQ + 1];
  bool was;
  if (!rsplook(os, id, &first, &was)) return false;
  second.id = id;
  for (short qn = 1; qn <= os->pr.sv.q; ++qn)
    noanswer(os->pr.qu[qn].type, os->pr.sv.choicenum[qn], &second.an[qn]);
  char lost[79], head[48], t[81];
  std::snprintf(lost, sizeof lost, "Leave response %ld unverified? Nothing is saved. (Y/N)", id);
  std::snprintf(head, sizeof head, " Response %ld, second typing ", id);
  short from = 1;
  for (;;) {
    if (!askresp(os, &second, id, from, lost)) return false;
    from = os->pr.sv.q;
    if (review(os, &second, id, head, "Compare it with the first typing? (Y/N)")) break;
  }
  short k = differing(os, &first, &second, qs);
  settled = first;
  if (k > 0 && !settle(os, &first, &second, qs, k, &settled)) return false;
  if (!savechange(os, &first, &settled, true, k)) return false;
  ++sitting;
  found += k;
  if (k == 0) std::snprintf(t, sizeof t, "Response %ld verified", id);
  else
    std::snprintf(t, sizeof t, "Response %ld verified: %d difference%s settled", id, k,
                  k == 1 ? "" : "s");
  notelater(t);
  return true;
}

}  // namespace

void verifyresp(opensv* os) {
  sitting = found = 0;
  for (;;) {
    long id = picknum(os, " Verify Responses ",
                      "Response number (Enter: the lowest not yet verified):",
                      "Type the paper form again: the first typing is not shown.");
    if (id == PICK_LEAVE) break;
    if (id == PICK_BASE) {
      wrongmsg("Responses entered before single responses were kept cannot be verified");
      continue;
    }
    if (id == PICK_NONE) {
      id = lowestopen(os);
      if (id == 0) {
        wrongmsg("Every response kept one by one is verified");
        continue;
      }
    }
    verifyone(os, id);
  }
  long kept, verified, diffs;
  rspcounts(os, &kept, &verified, &diffs);
  char t[81], u[81];
  std::snprintf(t, sizeof t, "In this sitting: %ld response%s verified, %ld difference%s found.",
                sitting, sitting == 1 ? "" : "s", found, found == 1 ? "" : "s");
  std::snprintf(u, sizeof u, "%s: %ld of %ld responses verified, %ld differences found in all.",
                bare(os->rspfils), verified, kept, diffs);
  tell(os, false, t, u);
}
