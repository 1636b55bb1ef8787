// "Delete a Question" (16) and "Remove Question Choice" (18): what is to go is chosen, the user
// is shown how many answers it holds and what becomes of them, and on Y the edit is put in
// place: NAME.PRO, NAME.DTA and NAME.RSP together. A removal the rules do not allow is refused
// with the reason; a choice of a compared question that only single responses could count
// anew may go with the comparison dropped instead.
#include <cstdio>
#include <cstring>

#include "EDITCMD.h"
#include "conio.h"

namespace {

const char NOTHING[] = "Nothing has been changed. Press a key";

// With no comparison both entries of pairq are 0, so qn > 0 keeps a question number of 0 from
// counting as compared.
bool inpair(const profile* pr, short qn) {
  return qn > 0 && (pr->pairq[0] == qn || pr->pairq[1] == qn);
}

void line(int row, const char* text) {
  gotoxy(2, row);
  clreol();
  cputs(text);
}

}  // namespace

// Loops until the program ends: a refusal or an N leads back to the list, with the bar on the
// question last chosen. The way out is Esc in the list, or editput, which ends through mkend
// whether or not the commit succeeds.
void editdelq(const editsv* es) {
  const char* head = "Delete a Question";
  char t[160];
  short qn = 1;
  for (;;) {
    qn = pickquestion(head, es, "The question to delete:", qn);
    // mkend does not return, so a qn of 0 never reaches the code below.
    if (qn == 0) mkend(NOTHING);
    profedit ed{};
    ed.kind = DELQ;
    ed.qn = qn;
    editinfo info;
    // Prepared before the user is asked, because the counts shown below come from info. On a
    // refusal editready has already told the reason.
    if (!editready(es, &ed, &info)) continue;
    std::snprintf(t, sizeof t, "  question %d of the survey %s", qn, es->name);
    editscreen(head, es, t, "Y delete it   N keep it");
    showquestion(es->pr, qn);
    gotoxy(2, 6);
    cprintf("Summary: %.69s", es->pr->qu[qn].summary);
    showchoices(es->pr, qn, 7);
    // showchoices fills rows 7 to 16, ten to a column, so the notes start clear of it. At most
    // four lines follow, rows 18 to 21, just above row 22 where editask starts clearing.
    int row = 18;
    if (info.hasdta) {
      std::snprintf(t, sizeof t, "%s.DTA holds %ld responses; %ld of them answered question %d.",
                    es->name, info.responses, info.touch, qn);
      line(row++, t);
      line(row++, info.touch > 0 ? "Those answers go with the question."
                                 : "It has no answers: the responses lose nothing.");
    } else {
      std::snprintf(t, sizeof t, "%s has no data file yet: only its profile changes.", es->name);
      line(row++, t);
    }
    if (inpair(es->pr, qn)) {
      std::snprintf(t, sizeof t,
                    "It is one of the questions %d and %d compared for matches:", es->pr->pairq[0],
                    es->pr->pairq[1]);
      line(row++, t);
      line(row++, "the comparison and its counts go with it.");
    }
    std::snprintf(t, sizeof t, " DELETE QUESTION %d? (Y/N) ", qn);
    if (!editask(t)) continue;
    std::snprintf(t, sizeof t, "Question %d has been deleted from %s. Press a key", qn, es->name);
    editput(es, t);
  }
}

// What removing choice ch of question qn does to the answers that hold it.
static void whatgoes(const editsv* es, short qn, short ch, const editinfo* info, bool droppair) {
  char t[160];
  const question& qu = es->pr->qu[qn];
  bool grp = es->pr->sv.demog > 1 && qn == 1;
  short n = es->pr->sv.choicenum[qn];
  int row = 16;
  if (!info->hasdta) {
    std::snprintf(t, sizeof t, "%s has no data file yet: only its profile changes.", es->name);
    line(row++, t);
  } else if (grp) {
    std::snprintf(t, sizeof t, "Group %d holds %ld of the %ld responses.", ch, info->touch,
                  info->responses);
    line(row++, t);
    line(row++, "They join the responses without a group.");
  } else {
    // One row for each question type, A to D in order, so type C gives index 2, "ranked". The type
    // must be one of these four. The demographic question is also type A and is taken by the
    // branch above.
    static const char* const DONE[4][2] = {
        {"chosen", "Those answers become blank."},
        {"marked", "An answer whose only mark it was becomes blank."},
        {"ranked", "The choices ranked after it move up a rank."},
        {"given a score", "An answer whose only score it was becomes blank."},
    };
    std::snprintf(t, sizeof t, "It was %s in %ld of the %ld responses.", DONE[qu.type - 'A'][0],
                  info->touch, info->responses);
    line(row++, t);
    line(row++, DONE[qu.type - 'A'][1]);
  }
  // The choices after the removed one close up by one, and removing the last moves none. Of 5
  // choices, removing 2 gives "Choices 3 to 5 become 2 to 4", and removing 4 gives "Choice 5
  // becomes choice 4".
  if (ch < n) {
    if (ch + 1 == n)
      std::snprintf(t, sizeof t, "%s %d becomes %s %d.", grp ? "Group" : "Choice", n,
                    grp ? "group" : "choice", n - 1);
    else
      std::snprintf(t, sizeof t, "%ss %d to %d become %d to %d.", grp ? "Group" : "Choice", ch + 1,
                    n, ch, n - 1);
    line(row++, t);
  }
  if (droppair) {
    std::snprintf(t, sizeof t, "The comparison of questions %d and %d is dropped, with its counts.",
                  es->pr->pairq[0], es->pr->pairq[1]);
    line(row++, t);
  } else if (inpair(es->pr, qn)) {
    pairnote(es->pr, row);
  }
}

// Two loops: Esc among the choices goes back to the questions, Esc among the questions ends the
// program. editprepare is called here directly, not through editready, so that its reason can be
// held back until the way without the comparison has been tried.
void editdelch(const editsv* es) {
  const char* head = "Remove Question Choice";
  char t[160], why[WHYLEN];
  short qn = 1;
  for (;;) {
    qn = pickquestion(head, es, "The question whose choice is to go:", qn);
    if (qn == 0) mkend(NOTHING);
    bool grp = es->pr->sv.demog > 1 && qn == 1;
    // Starts at 1 for each question picked, then keeps the last choice, so a refusal or an N
    // reopens the list where the user was.
    for (short ch = 1;;) {
      ch = pickchoice(head, es, qn,
                      grp ? "The group to remove (ESC: back to the questions):"
                          : "The choice to remove (ESC: back to the questions):",
                      ch);
      if (ch == 0) break;
      profedit ed{};
      ed.kind = DELCH;
      ed.qn = qn;
      ed.ch = ch;
      editinfo info;
      if (!editprepare(es->path, &ed, &info, why, prodefect, es->rspagrees, &es->known)) {
        // a compared question whose counts need single responses: without the comparison they
        // are worked out from the totals
        profedit alt = ed;
        alt.droppair = true;
        char why2[WHYLEN];
        // The tests run left to right, so the second editprepare runs only for a compared question
        // of type A. It fills info anew, and the figures shown later are those of the removal
        // without the comparison. Its own reason goes to why2, so the user reads the first one.
        if (!inpair(es->pr, qn) || es->pr->qu[qn].type != 'A' ||
            !editprepare(es->path, &alt, &info, why2, prodefect, es->rspagrees, &es->known)) {
          editsay(why);
          continue;
        }
        editsay(why);
        std::snprintf(t, sizeof t, " DROP THE COMPARISON OF QUESTIONS %d AND %d INSTEAD? (Y/N) ",
                      es->pr->pairq[0], es->pr->pairq[1]);
        if (!editask(t)) continue;
        // From here ed carries droppair, which makes whatgoes announce the dropped comparison.
        ed = alt;
      }
      std::snprintf(t, sizeof t, "  question %d of the survey %s", qn, es->name);
      editscreen(head, es, t, "Y remove it   N keep it");
      showquestion(es->pr, qn);
      showchoices(es->pr, qn, 7);
      gotoxy(2, 15);
      cprintf("%s %d: %.60s", grp ? "Group" : "Choice", ch, es->pr->qu[qn].choice[ch]);
      whatgoes(es, qn, ch, &info, ed.droppair);
      std::snprintf(t, sizeof t, grp ? " REMOVE GROUP %d? (Y/N) " : " REMOVE CHOICE %d? (Y/N) ",
                    ch);
      if (!editask(t)) continue;
      std::snprintf(t, sizeof t, "%s %d has been removed from question %d of %s. Press a key",
                    grp ? "Group" : "Choice", ch, qn, es->name);
      // editput is not given ed: the commit rests on the last editprepare, so no other edit may be
      // prepared between that call and this one.
      editput(es, t);
    }
  }
}
