// The Edit commands (codes 11 to 18): the survey chosen and locked, an interrupted edit finished
// or undone and the user told, then the command.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "EDITCMD.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

// The commands by code, in the words of the shell's Edit menu.
const char* const HEADS[8] = {
    "Title of Survey", "Summary Statement", "Choice Title",     "Question Text",
    "Add a Question",  "Delete a Question", "One Choice Added", "Remove Question Choice",
};

void (*const RUNS[8])(const editsv*) = {
    edittitle, editsummary, editchoice, editqtext, editaddq, editdelq, editaddch, editdelch,
};

// The survey of the command, chosen in the list and locked; false on Esc.
bool choose(task* tk, char (&dfds)[DIRLEN], const char* head, editsv* es) {
  char t[96], msg[96];
  std::snprintf(t, sizeof t, "%s: choose the survey", head);
  for (;;) {
    if (!survlist(tk, dfds, "PRO", t, false, es->name)) return false;
    survpath(es->path, dfds, es->name, ".PRO");
    if (!dos::exists(es->path)) {
      msgkey(3, MSGROW, "There is no survey of that name in this folder. Press a key");
      continue;
    }
    if (!survlock(es->path)) {
      if (survheld())
        std::snprintf(msg, sizeof msg, "%s is in use in another window. Press a key", es->name);
      else std::snprintf(msg, sizeof msg, "%s.PRO could not be read. Press a key", es->name);
      msgkey(3, MSGROW, msg);
      continue;
    }
    return true;
  }
}

// What the start found and put right, said on the command's screen.
void tell(const char* head, const editsv* es, const char* text) {
  editscreen(head, es, nullptr, "");
  editsay(text);
}

}  // namespace

void editcmd(task* tk, char (&dfds)[DIRLEN], profile* pr) {
  int i = tk->code - 11;
  editsv es = {};
  es.pr = pr;
  if (!choose(tk, dfds, HEADS[i], &es)) return;
  char t[120];
  edtstate e = edtcheck(es.path, prodefect);
  if (e == EDT_FINISHED) {
    std::snprintf(t, sizeof t, "The last edit of %s was interrupted: it has now been finished",
                  es.name);
    tell(HEADS[i], &es, t);
  } else if (e == EDT_UNDONE) {
    std::snprintf(
        t, sizeof t,
        "The last edit of %s was interrupted: it has been undone, the survey is as before",
        es.name);
    tell(HEADS[i], &es, t);
  }
  readprofile(es.path, es.pr, prodefect);
  // the profile as read, for the edits to start from; Add a Question puts its new question into
  // es.pr as it goes, and reads the profile again
  if (tk->code != 15) es.known.pr = es.pr;
  if (tk->code >= 15) {
    // a response whose saving was interrupted is put right before the counts move
    char dta[MKPATH], rsp[MKPATH];
    survpath(dta, dfds, es.name, ".DTA");
    survpath(rsp, dfds, es.name, ".RSP");
    if (dos::exists(dta) && dos::exists(rsp)) {
      // a data file outside the format is said to be, before its responses file is judged by it
      static datafile df;
      readdata(dta, &es.pr->sv, &df, prodefect);
      rspstate r = rspcheck(rsp, dta, es.pr, prodefect);
      // under the lock the two stay so: the edit does not tell them apart again
      es.rspagrees = r == RSP_AGREE || r == RSP_FINISHED || r == RSP_DROPPED;
      // NAME.DTA as it stands: rspcheck's repair of a last response rewrites it
      if (r == RSP_AGREE || r == RSP_DROPPED) es.known.df = &df;
      if (r == RSP_FINISHED) {
        std::snprintf(t, sizeof t,
                      "The last response saved in %s was interrupted: %s.DTA is now complete",
                      es.name, es.name);
        tell(HEADS[i], &es, t);
      } else if (r == RSP_DROPPED) {
        std::snprintf(t, sizeof t, "%.30s, begun in %s, never reached %s.DTA: dropped from %s.RSP",
                      rspnote(), es.name, es.name, es.name);
        t[0] = (char)std::toupper((unsigned char)t[0]);
        tell(HEADS[i], &es, t);
      }
    }
  }
  RUNS[i](&es);
}
