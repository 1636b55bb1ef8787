// The screens of "Make New Survey": the title and the groups, a question, a question's choices.
// Each shows every field of its screen with the value it holds, so that the user sees the whole
// question while typing one part of it.
#include <cstdio>
#include <cstring>

#include "MAKENEW.h"
#include "conio.h"

namespace {

// Paints the three screens from the profile, which it reads and does not change. drawstep picks
// the screen from the step's kind; that screen draws its frame and labels, then hands each field
// to showfield with the value held. Places, lengths, key rules and messages come from stepfield,
// which the typing of a step uses too, so a field moved there moves both where it is shown and
// where it is typed. The labels are placed by hand and must be moved with it.
const char KEYS[] = "ENTER next   UP back   PgUp start of the question   ESC stop";

// The four types in the words of the help pages.
const char* const TYPES[4] = {
    "A. Only one choice to be made among several possible selections",
    "B. Several selections possible, but without any rank order in selection",
    "C. Several choices, each entered in rank order of importance",
    "D. Several entries, with scores for each entry totaled in the summary",
};

void at(int x, int y, const char* t) {
  gotoxy(x, y);
  cputs(t);
}

// A field's value in the field's colours, with brackets around a field of one row.
void showfield(step s, const char* text) {
  field fd = stepfield(s);
  textcolor(YELLOW);
  textbackground(MAGENTA);
  if (fd.max <= fd.width) {
    // The brackets take the columns just outside the field: the type field at column 36, one wide,
    // has them at 35 and 37.
    at(fd.x - 1, fd.y, "[");
    gotoxy(fd.x + fd.max, fd.y);
    cputs("]");
  }
  showdef(&fd, text);
  // The labels drawn after a field set no colours of their own, so the screen's are put back here.
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
}

void drawtitle(const profile* pr, const char* name) {
  char after[40];
  std::snprintf(after, sizeof after, "  the survey %s", name);
  mkscreen(" Make New Survey ", after, "ENTER next   UP back   ESC stop");
  at(2, 4, "Title of the survey (at most 92 characters):");
  showfield({S_TITLE, 0, 0}, pr->title);
  at(2, 8, "Demographic groups: 0 for none, or 2 to 9 groups.");
  at(2, 9, "With groups, question 1 asks for each respondent's group: its choices are the");
  at(2, 10, "groups. The report shows each group apart and all the groups together.");
  at(2, 12, "Number of groups:");
  // One character is enough because grouprule lets in no count above 9. Without groups the string
  // is empty and the field looks unanswered.
  char g[2] = {pr->sv.demog > 1 ? (char)('0' + pr->sv.demog) : '\0', '\0'};
  showfield({S_GROUPS, 0, 0}, g);
}

void drawquestion(const profile* pr, const char* name, short qn) {
  const question& qu = pr->qu[qn];
  char head[20], after[64];
  std::snprintf(head, sizeof head, " Question %d ", qn);
  std::snprintf(after, sizeof after, "  of the survey %s (at most 100 questions)", name);
  mkscreen(head, after, KEYS);
  if (demogq(pr, qn)) {
    at(2, 4, "Question 1 is the demographic question: type A, its choices are the groups.");
  } else {
    at(2, 4, "Type of question (A, B, C or D):");
    char t[2] = {qu.type, '\0'};
    showfield({S_TYPE, qn, 0}, t);
    for (int i = 0; i < 4; ++i) at(5, 5 + i, TYPES[i]);
  }
  at(2, 10, "Question text:");
  showfield({S_TEXT, qn, 0}, qu.text);
  at(2, 13, "Summary statement, the heading of its results (ENTER takes the question text):");
  // An empty summary is shown empty here; stepvalue puts the question's text in its place when the
  // field is typed in.
  showfield({S_SUMMARY, qn, 0}, qu.summary);
  at(2, 16, "Note for the person entering the data (may be left empty):");
  showfield({S_NOTE, qn, 0}, qu.note);
  if (demogq(pr, qn)) {
    char t[40];
    std::snprintf(t, sizeof t, "Choices: the %d groups", pr->sv.demog);
    at(2, 20, t);
  } else {
    at(2, 20, "Number of choices (1 to 40):");
    char n[8] = "";
    if (pr->sv.choicenum[qn] > 0) std::snprintf(n, sizeof n, "%d", pr->sv.choicenum[qn]);
    showfield({S_COUNT, qn, 0}, n);
  }
  // 327 entries of 100 make 32700; one more would pass the cap.
  if (qu.type == 'D') {
    at(2, 21, "For a D question, the total of scores of a choice is capped at 32767:");
    at(2, 22, "with scores near 100, a choice holds about 327 entries.");
  }
}

void drawchoices(const profile* pr, const char* name, short qn, short ch) {
  (void)name;
  const question& qu = pr->qu[qn];
  char head[20], after[80];
  std::snprintf(head, sizeof head, " Question %d ", qn);
  // The question's text is cut so that the top row holds 78 characters: " Question 5 " takes 12
  // and " type A: " takes 9, which leaves 57.
  std::snprintf(after, sizeof after, " type %c: %.*s", qu.type, 79 - 1 - (int)std::strlen(head) - 9,
                qu.text);
  mkscreen(head, after, KEYS);
  char t[48];
  std::snprintf(t, sizeof t, "Title of %s %d of %d:", demogq(pr, qn) ? "group" : "choice", ch,
                pr->sv.choicenum[qn]);
  at(2, 3, t);
  showfield({S_CHOICE, qn, ch}, qu.choice[ch]);
  for (short c = 1; c <= pr->sv.choicenum[qn]; ++c) {
    char line[48];
    std::snprintf(line, sizeof line, "%2d. %.34s", c, qu.choice[c]);
    // Choices 1 to 20 stand on rows 4 to 23, and choice 21 starts again on row 4 at column 41. A
    // line has at most 38 characters, so the left column ends at 39.
    at(c <= 20 ? 2 : 41, 3 + (c <= 20 ? c : c - 20), line);
  }
}

const char GROUPMSG[] = "0 for none, or 2 to 9 groups";
const char TYPEMSG[] = "Type A, B, C or D (ENTER alone: no more questions)";
const char COUNTMSG[] = "A question has 1 to 40 choices";

// A rule gives null for a key that fits, or the message for one that does not. The field holds one
// character, so the key alone decides.
const char* grouprule(const char*, int ch) {
  return ch == '0' || (ch >= '2' && ch <= '9') ? nullptr : GROUPMSG;
}

const char* typerule(const char*, int ch) { return ch >= 'A' && ch <= 'D' ? nullptr : TYPEMSG; }

const char* countrule(const char* held, int ch) {
  if (ch < '0' || ch > '9') return COUNTMSG;
  // The number is judged as it would stand with the key added: 4 then 0 gives 40 and passes, 4
  // then 1 gives 41 and is refused, and so is a leading 0.
  int v = (held[0] ? (held[0] - '0') * 10 : 0) + (ch - '0');
  return v < 1 || v > MAXCHOICE ? COUNTMSG : nullptr;
}

}  // namespace

field stepfield(step s) {
  static const char LONG[] = "At most 98 characters";
  switch (s.k) {
    case S_TITLE:
      return {2, 5, 78, TITLEMAX, false, nullptr, "A title has at most 92 characters", 2, MSGROW};
    case S_GROUPS: return {21, 12, 1, 1, false, grouprule, GROUPMSG, 2, MSGROW};
    case S_TYPE: return {36, 4, 1, 1, true, typerule, TYPEMSG, 2, MSGROW};
    // Fields 78 wide that take up to 98 characters need a second row: the text has rows 11 and 12,
    // and the next label stands on 13.
    case S_TEXT: return {2, 11, 78, PROLINE, false, nullptr, LONG, 2, MSGROW};
    case S_SUMMARY: return {2, 14, 78, PROLINE, false, nullptr, LONG, 2, MSGROW};
    case S_NOTE: return {2, 17, 78, PROLINE, false, nullptr, LONG, 2, MSGROW};
    case S_COUNT: return {32, 20, 2, 2, false, countrule, COUNTMSG, 2, MSGROW};
    case S_CHOICE:
      return {27, 3,     48, CHOLINE, false, nullptr, "A choice title has at most 48 characters",
              2,  MSGROW};
  }
  return {};
}

void drawstep(const profile* pr, const char* name, step s) {
  if (s.k == S_TITLE || s.k == S_GROUPS) drawtitle(pr, name);
  else if (s.k == S_CHOICE) drawchoices(pr, name, s.qn, s.ch);
  else drawquestion(pr, name, s.qn);
}
