// 23 "Delete Response": a response of NAME.RSP picked by its number, shown whole, confirmed, and
// taken away (recorded as deleted in NAME.RSP, subtracted in NAME.DTA). A response entered before
// single responses were kept (the base) is typed in, shown whole, confirmed and subtracted, when
// the responses of the base can hold it: one that cannot have been entered is refused.
#include <cstdio>
#include <cstring>

#include "MYENDLIB.h"
#include "MYFLDLIB.h"
#include "MYMSGLIB.h"
#include "TLXRESP.h"
#include "conio.h"

namespace {

datafile bp;  // the responses of the base alone: NAME.DTA less every response NAME.RSP keeps
bool bpok;
char bpwhy[WHYLEN];

// One response of NAME.RSP taken out of bp; the profile is the context.
void takeaway(const response* rs, void* ctx) {
  if (bpok && !tally(static_cast<const profile*>(ctx), &bp, rs, -1, bpwhy)) bpok = false;
}

// Whether a typed response can be one of the base: subtracted from what the base holds, the rest
// still keeps every rule of a tally. `why` when not.
bool inbase(opensv* os, const response* rs, char (&why)[WHYLEN]) {
  bp.hd = os->df.hd;
  bp.ncell = os->df.ncell;
  std::memcpy(bp.c, os->df.c, sizeof(cell) * os->df.ncell);
  bpok = true;
  if (os->haversp) rspeach(os->rspfils, &os->pr, takeaway, &os->pr, survdefect);
  if (!bpok) {
    std::snprintf(why, sizeof why, "%s and %s do not add up: %.40s", bare(os->dtafils),
                  bare(os->rspfils), bpwhy);
    return false;
  }
  return tally(&os->pr, &bp, rs, -1, why);
}

// Why a typed response cannot be one of the base, in the user's terms: the first of its answers
// that no response of the base, in its group, gave (a count of 0). False when every count of its
// answers is there and another rule of the tally refuses it.
bool noneof(const opensv* os, const response* rs, char* out, int size) {
  const survey* sv = &os->pr.sv;
  const short skip = bp.hd.skip;
  int g = sv->demog <= 1 ? 1 : rs->an[1].blank ? 0 : rs->an[1].v[0];
  char in[80] = "";
  if (g == 0) std::strcpy(in, "without a group, ");
  else if (sv->demog > 1)
    std::snprintf(in, sizeof in, "in group %d, %.16s, ", g, os->pr.qu[1].choice[g]);
  if (g == 0 ? skip == 0 : bp.c[cellof(sv, skip, g, 0, 0)].a == 0) {
    if (g == 0) std::snprintf(out, size, "none was without a group");
    else std::snprintf(out, size, "none was in group %d, %.16s", g, os->pr.qu[1].choice[g]);
    return true;
  }
  for (int j = sv->demog > 1 ? 2 : 1; j <= sv->q; ++j) {
    const answer* an = &rs->an[j];
    const cell* qc = &bp.c[cellof(sv, skip, g, j, 0)];
    if (an->blank) {
      if (qc->b > 0) continue;
      std::snprintf(out, size, "%snone left question %d blank", in, j);
      return true;
    }
    if (qc->a == 0) {
      std::snprintf(out, size, "%snone answered question %d", in, j);
      return true;
    }
    static const char* const DID[4] = {"chose", "marked", "ranked", "gave a score to"};
    char type = os->pr.qu[j].type;
    for (int k = 1; k <= sv->choicenum[j]; ++k) {
      bool has = type == 'A'   ? an->v[0] == k
                 : type == 'B' ? an->v[k] != 0
                 : type == 'C' ? an->v[k] > 0
                               : an->v[k] >= 0;
      if (!has) continue;
      const cell* cc = &bp.c[cellof(sv, skip, g, j, k)];
      if (cc->a == 0) {
        std::snprintf(out, size, "%snone %s choice %d (%.20s) of question %d", in, DID[type - 'A'],
                      k, os->pr.qu[j].choice[k], j);
        return true;
      }
      // what the others who ranked or scored it are left with must still be a tally
      int n = sv->choicenum[j];
      long left = type == 'C' ? cc->b - (n - an->v[k] + 1) : type == 'D' ? cc->b - an->v[k] : 0;
      if (type == 'C' && (left < cc->a - 1 || left > (long)(cc->a - 1) * n)) {
        std::snprintf(out, size,
                      "%sthe ranks given to choice %d (%.20s) of question %d hold no rank %d", in,
                      k, os->pr.qu[j].choice[k], j, an->v[k]);
        return true;
      }
      if (type == 'D' && left < 0) {
        std::snprintf(out, size, "%sthe scores of choice %d (%.20s) of question %d total only %d",
                      in, k, os->pr.qu[j].choice[k], j, cc->b);
        return true;
      }
    }
  }
  int pa = os->pr.pairq[0], pb = os->pr.pairq[1];
  if (pa > 0 && pb > 0 && !rs->an[pa].blank && !rs->an[pb].blank) {
    bool same = rs->an[pa].v[0] == rs->an[pb].v[0];
    if ((same ? bp.hd.bigtotmtch : bp.hd.bigtotnomtch) == 0) {
      std::snprintf(out, size, "none gave questions %d and %d %s", pa, pb,
                    same ? "the same choice" : "different choices");
      return true;
    }
  }
  return false;
}

const char* digit(const char*, int ch) {
  return ch >= '0' && ch <= '9' ? nullptr : "Only the digits of a response's number";
}

// The screen that asks for the number.
void delscreen(const opensv* os, short base) {
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  clrscr();
  titleline(os, 0);
  gotoxy(5, 3);
  hilite(" Delete Response ");
  gotoxy(5, 5);
  cprintf("%s holds %d responses.", bare(os->dtafils), os->df.hd.response);
  gotoxy(5, 6);
  if (os->df.hd.response - base > 0)
    cprintf("%d of them %s kept one by one in %s, each by its number.", os->df.hd.response - base,
            os->df.hd.response - base == 1 ? "is" : "are", bare(os->rspfils));
  else cprintf("None of them is kept one by one in %s.", bare(os->rspfils));
  if (base > 0) {
    gotoxy(5, 7);
    cprintf("%d were entered before responses were kept: number 0 types one in.", base);
  }
  gotoxy(5, 10);
  cputs("Number of the response to delete (nothing: leave):");
  gotoxy(5, 11);
  cputs("The response is shown whole before it is deleted.");
}

// Response `id` of NAME.RSP, shown and deleted on Y.
void bynumber(opensv* os, long id) {
  static response rs;
  char t[81];
  if (!os->haversp || !rspfind(os->rspfils, &os->pr, id, &rs, survdefect)) {
    std::snprintf(t, sizeof t, "There is no response %ld in %s (never entered, or deleted)", id,
                  bare(os->rspfils));
    wrongmsg(t);
    return;
  }
  std::snprintf(t, sizeof t,
                rspverified(id) ? " Response %ld (verified), to be deleted "
                                : " Response %ld, to be deleted ",
                id);
  for (;;) {
    if (!review(os, &rs, id, t, "Delete this response? (Y/N)")) return;
    if (saveresp(os, &rs, -1)) break;
  }
  std::snprintf(t, sizeof t, "Response %ld deleted: %s holds %d responses", id, bare(os->dtafils),
                os->df.hd.response);
  notelater(t);
}

// A response of the base typed in, shown and subtracted on Y.
void typedin(opensv* os) {
  static response rs;
  char why[WHYLEN], t[180];
  rs.id = 0;
  for (short qn = 1; qn <= os->pr.sv.q; ++qn)
    noanswer(os->pr.qu[qn].type, os->pr.sv.choicenum[qn], &rs.an[qn]);
  short from = 1;
  for (;;) {
    if (!askresp(os, &rs, 0, from, "Leave it? Nothing has been deleted. (Y/N)")) return;
    from = os->pr.sv.q;
    if (!review(os, &rs, 0, " The response to be deleted, as typed ",
                "Delete this response? (Y/N)"))
      continue;
    if (!inbase(os, &rs, why)) {
      char none[120];
      if (bpok && noneof(os, &rs, none, sizeof none))
        std::snprintf(t, sizeof t, "Not among the responses entered before: %s.", none);
      else std::snprintf(t, sizeof t, "Not among the responses entered before: %s", why);
      wrongmsg(t);
      continue;
    }
    rs.id = 0;
    if (saveresp(os, &rs, -1)) break;
  }
  std::snprintf(t, sizeof t, "The response typed in is deleted: %s holds %d responses",
                bare(os->dtafils), os->df.hd.response);
  notelater(t);
}

}  // namespace

void delresp(opensv* os, task* tk, char (&dfds)[DIRLEN]) {
  survpick(os, tk, dfds, "DTA", "Delete Response: the data file a response is taken from");
  survtake(os);
  survcheck(os);
  for (;;) {
    short base = basenow(os);
    delscreen(os, base);
    shownote();
    char buf[FIELDMAX + 1] = "";
    field fd = {57, 10, 6, 6, false, digit, nullptr, 2, 25};
    short k;
    for (;;) {
      k = inptyped(&fd, buf);
      if (k == FLD_ENTER || k == FLD_ESC) break;
    }
    if (k == FLD_ESC || buf[0] == '\0') break;
    long id = numval(buf);
    if (id > 0) {
      bynumber(os, id);
    } else if (os->df.hd.response == 0) {
      wrongmsg("The data file holds no responses");
    } else if (base == 0) {
      char t[81];
      std::snprintf(t, sizeof t, "Every response is kept in %s: give its number",
                    bare(os->rspfils));
      wrongmsg(t);
    } else {
      typedin(os);
    }
  }
  progend();
}
