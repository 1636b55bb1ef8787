// The four Edit commands that change a text of the profile in place: 11 the survey's title,
// 12 a question's summary statement, 13 a choice's title, 14 a question's text. The old text
// stands in the field for editing; the new one is saved in NAME.PRO on confirmation. The counts
// do not move: NAME.DTA and NAME.RSP are not touched.
#include <cstdio>
#include <cstring>

#include "EDITCMD.h"
#include "conio.h"

namespace {

const char KEYS[] = "ENTER save   UP back   ESC leave without a change";
const char NOTHING[] = "Nothing has been changed. Press a key";

// The new text typed over `old` in field `fd`: FLD_ENTER once the user has said Y to `ask`
// (with `buf` the text), FLD_UP to go back. Esc, and a text as it was, end the program: nothing
// is changed. `need` is said for an empty text, unless `empty` stands in for it. A question text
// (`qtext`) that begins with a number of its own is offered without it.
short newtext(const field* fd, const char* label, const char* old, const char* need,
              const char* empty, const char* ask, char (&buf)[FIELDMAX + 1], bool qtext = false) {
  std::snprintf(buf, sizeof buf, "%s", old);
  for (;;) {
    short k = edittext(fd, label, buf);
    if (k == FLD_ESC) mkend(NOTHING);
    if (k == FLD_UP || k == FLD_PGUP) return FLD_UP;
    if (!buf[0] && empty) std::snprintf(buf, sizeof buf, "%s", empty);
    if (!buf[0]) {
      editsay(need);
      continue;
    }
    if (qtext) offernumber(buf);
    if (std::strcmp(buf, old) == 0)
      mkend("The text is as it was: nothing has been changed. Press a key");
    if (editask(ask)) return FLD_ENTER;
  }
}

}  // namespace

void edittitle(const editsv* es) {
  int max = titlemax(&es->pr->sv);
  char label[80], full[48], buf[FIELDMAX + 1], done[120];
  std::snprintf(label, sizeof label, "Title of the survey (at most %d characters):", max);
  std::snprintf(full, sizeof full, "A title has at most %d characters", max);
  field fd{2, 6, 78, (short)max, false, nullptr, full, 2, MSGROW};
  for (;;) {
    editscreen("Title of Survey", es, nullptr, "ENTER save   ESC leave without a change");
    gotoxy(2, 4);
    cputs("The title heads every report and every printed form of the survey.");
    if (newtext(&fd, label, es->pr->title, "A survey needs a title", nullptr,
                " SAVE THE NEW TITLE? (Y/N) ", buf) == FLD_ENTER)
      break;
  }
  std::strcpy(es->pr->title, buf);
  std::snprintf(done, sizeof done, "The new title has been saved in %s.PRO. Press a key", es->name);
  editsave(es, done);
}

// A question's line of text (what: the summary statement or the question text) edited.
static void qtextedit(const editsv* es, const char* head, bool summary) {
  char after[80], buf[FIELDMAX + 1], done[120];
  short qn = 1;
  field fd{2, 8, 78, PROLINE, false, nullptr, "At most 98 characters", 2, MSGROW};
  for (;;) {
    qn = pickquestion(head, es,
                      summary ? "The question whose summary statement is to change:"
                              : "The question whose text is to change:",
                      qn);
    if (qn == 0) mkend(NOTHING);
    question& qu = es->pr->qu[qn];
    std::snprintf(after, sizeof after, "  question %d of the survey %s", qn, es->name);
    editscreen(head, es, after, KEYS);
    showquestion(es->pr, qn);
    short k;
    if (summary) {
      k = newtext(&fd,
                  "Summary statement, the heading of its results (left empty: the question text):",
                  qu.summary, "", qu.text, " SAVE THE NEW SUMMARY STATEMENT? (Y/N) ", buf);
    } else {
      gotoxy(2, 11);
      cputs("Its summary statement, the heading of its results, stays as it is:");
      gotoxy(2, 12);
      cprintf("%.78s", qu.summary);
      k = newtext(&fd, "Question text (at most 98 characters):", qu.text,
                  "A question needs its text", nullptr, " SAVE THE NEW QUESTION TEXT? (Y/N) ", buf,
                  true);
    }
    if (k != FLD_ENTER) continue;
    std::strcpy(summary ? qu.summary : qu.text, buf);
    std::snprintf(done, sizeof done, "The %s of question %d has been saved in %s.PRO. Press a key",
                  summary ? "summary statement" : "new text", qn, es->name);
    editsave(es, done);
  }
}

void editsummary(const editsv* es) { qtextedit(es, "Summary Statement", true); }

void editqtext(const editsv* es) { qtextedit(es, "Question Text", false); }

void editchoice(const editsv* es) {
  char after[80], label[80], buf[FIELDMAX + 1], done[120];
  short qn = 1, ch = 1;
  field fd{2, 8,     48, CHOLINE, false, nullptr, "A choice title has at most 48 characters",
           2, MSGROW};
  for (;;) {
    qn = pickquestion("Choice Title", es, "The question whose choice is to change:", qn);
    if (qn == 0) mkend(NOTHING);
    bool grp = es->pr->sv.demog > 1 && qn == 1;
    for (ch = 1;;) {
      ch = pickchoice("Choice Title", es, qn,
                      grp ? "The group whose title is to change (ESC: back to the questions):"
                          : "The choice whose title is to change (ESC: back to the questions):",
                      ch);
      if (ch == 0) break;
      std::snprintf(after, sizeof after, "  question %d of the survey %s", qn, es->name);
      editscreen("Choice Title", es, after, KEYS);
      showquestion(es->pr, qn);
      std::snprintf(label, sizeof label,
                    "Title of %s %d (at most 48 characters):", grp ? "group" : "choice", ch);
      char* old = es->pr->qu[qn].choice[ch];
      if (newtext(&fd, label, old, grp ? "A group needs its title" : "A choice needs its title",
                  nullptr,
                  grp ? " SAVE THE NEW GROUP TITLE? (Y/N) " : " SAVE THE NEW CHOICE TITLE? (Y/N) ",
                  buf) != FLD_ENTER)
        continue;
      std::strcpy(old, buf);
      std::snprintf(done, sizeof done,
                    "The new title of %s %d has been saved in %s.PRO. Press a key",
                    grp ? "group" : "choice", ch, es->name);
      editsave(es, done);
    }
  }
}
