// The steps of "Make New Survey", field by field: a step's field typed in on its screen, what it
// starts with, what Enter in a question's field keeps, where Up goes. "Add a Question" makes its
// question with them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MAKENEW.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

// The value a step's field starts with.
void stepvalue(const profile* pr, step s, char* buf) {
  const question& qu = pr->qu[s.qn];
  buf[0] = '\0';
  switch (s.k) {
    case S_TITLE: std::strcpy(buf, pr->title); break;
    case S_GROUPS:
      if (pr->sv.demog > 1) std::snprintf(buf, 8, "%d", pr->sv.demog);
      break;
    case S_TYPE:
      // A question past the survey's count has not been begun, so whatever its slot holds is not
      // offered as its type.
      if (s.qn <= pr->sv.q && qu.type) std::snprintf(buf, 3, "%c", qu.type);
      break;
    case S_TEXT: std::strcpy(buf, qu.text); break;
    case S_SUMMARY: std::strcpy(buf, qu.summary[0] ? qu.summary : qu.text); break;
    case S_NOTE: std::strcpy(buf, qu.note); break;
    case S_COUNT:
      if (pr->sv.choicenum[s.qn] > 0) std::snprintf(buf, 8, "%d", pr->sv.choicenum[s.qn]);
      break;
    case S_CHOICE: std::strcpy(buf, qu.choice[s.ch]); break;
  }
}

}  // namespace

void refuse(const char* msg) {
  char t[96];
  std::snprintf(t, sizeof t, "%s. Press a key", msg);
  msgkey(2, MSGROW, t);
}

// The number of choices is kept outside the question, so clearing the question alone would leave
// the old count behind.
void blankq(profile* pr, short qn) {
  std::memset(&pr->qu[qn], 0, sizeof(question));
  pr->sv.choicenum[qn] = 0;
}

void setcount(profile* pr, short qn, short n) {
  // Going from 5 choices to 3 empties titles 4 and 5, so they do not come back if the count is
  // raised again.
  for (short c = n + 1; c <= MAXCHOICE; ++c) pr->qu[qn].choice[c][0] = '\0';
  pr->sv.choicenum[qn] = n;
}

step firststep(const profile* pr, short qn) {
  return demogq(pr, qn) ? step{S_TEXT, qn, 0} : step{S_TYPE, qn, 0};
}

step stepback(const profile* pr, step s) {
  switch (s.k) {
    case S_TITLE: return s;
    case S_GROUPS: return {S_TITLE, 0, 0};
    case S_TYPE:
      if (s.qn == 1) return {S_GROUPS, 0, 0};
      // Up from the type of question 3 goes to the last choice of question 2.
      return {S_CHOICE, (short)(s.qn - 1), pr->sv.choicenum[s.qn - 1]};
    case S_TEXT:
      // The groups give question 1 its type, so the type step is passed over.
      if (demogq(pr, s.qn)) return {S_GROUPS, 0, 0};
      return {S_TYPE, s.qn, 0};
    case S_SUMMARY: return {S_TEXT, s.qn, 0};
    case S_NOTE: return {S_SUMMARY, s.qn, 0};
    case S_COUNT: return {S_NOTE, s.qn, 0};
    case S_CHOICE:
      if (s.ch > 1) return {S_CHOICE, s.qn, (short)(s.ch - 1)};
      return demogq(pr, s.qn) ? step{S_NOTE, s.qn, 0} : step{S_COUNT, s.qn, 0};
  }
  return s;
}

// Keeps what was entered and gives the next step. Getting the same step back means nothing was
// kept: the entry was refused, or the field is one of the survey's own.
step stepenter(profile* pr, step s, char* buf) {
  question& qu = pr->qu[s.qn];
  switch (s.k) {
    case S_TITLE:
    case S_GROUPS: return s;  // the survey's own fields: Make New Survey keeps them
    case S_TYPE:
      if (!buf[0]) {
        refuse("Type A, B, C or D");
        return s;
      }
      // Entering its type is what begins a new question. The slot is cleared before the type is
      // stored, or the type would be wiped with it.
      if (s.qn > pr->sv.q) {
        blankq(pr, s.qn);
        pr->sv.q = (unsigned short)s.qn;
      }
      qu.type = buf[0];
      return {S_TEXT, s.qn, 0};
    case S_TEXT:
      if (!buf[0]) {
        refuse("A question needs its text");
        return s;
      }
      // This may shorten buf, so it comes before the copy. It cannot empty it: ownnumber gives 0
      // for a number with no text after it.
      offernumber(buf);
      std::strcpy(qu.text, buf);
      return {S_SUMMARY, s.qn, 0};
    // The summary gets its own copy of the text, so a later change to the question's text does not
    // reach it.
    case S_SUMMARY: std::strcpy(qu.summary, buf[0] ? buf : qu.text); return {S_NOTE, s.qn, 0};
    case S_NOTE:
      std::strcpy(qu.note, buf);
      return demogq(pr, s.qn) ? step{S_CHOICE, s.qn, 1} : step{S_COUNT, s.qn, 0};
    case S_COUNT:
      if (!buf[0]) {
        refuse("A question has 1 to 40 choices");
        return s;
      }
      setcount(pr, s.qn, (short)std::atoi(buf));
      return {S_CHOICE, s.qn, 1};
    case S_CHOICE:
      if (!buf[0]) {
        refuse(demogq(pr, s.qn) ? "A group needs its title" : "A choice needs its title");
        return s;
      }
      std::strcpy(qu.choice[s.ch], buf);
      if (s.ch < pr->sv.choicenum[s.qn]) return {S_CHOICE, s.qn, (short)(s.ch + 1)};
      // After the last choice comes the next question, which may be one past the count and is not
      // begun until its type is entered.
      return firststep(pr, (short)(s.qn + 1));
  }
  return s;
}

// Keeps a field left without Enter, with no message and no refusal. An empty text or choice title
// can be stored this way, and complete then counts the question as unfinished.
void stepkeep(profile* pr, step s, const char* buf) {
  question& qu = pr->qu[s.qn];
  // A question not yet begun keeps nothing, as entering its type clears the slot anyway.
  bool begun = s.qn >= 1 && s.qn <= pr->sv.q;
  switch (s.k) {
    case S_TITLE: std::strcpy(pr->title, buf); break;
    case S_GROUPS: break;  // groups change questions: only Enter does that
    case S_TYPE:
      if (begun && buf[0] && !demogq(pr, s.qn)) qu.type = buf[0];
      break;
    case S_TEXT:
      if (begun) std::strcpy(qu.text, buf);
      break;
    case S_SUMMARY:
      // the question's text, which stands in the field until a summary is typed, is not one
      if (begun && std::strcmp(buf, qu.summary[0] ? qu.summary : qu.text) != 0)
        std::strcpy(qu.summary, buf);
      break;
    case S_NOTE:
      if (begun) std::strcpy(qu.note, buf);
      break;
    case S_COUNT:
      // An empty count is passed over, since it would read as 0 and setcount would erase every
      // choice title.
      if (begun && buf[0] && !demogq(pr, s.qn)) setcount(pr, s.qn, (short)std::atoi(buf));
      break;
    case S_CHOICE:
      if (begun) std::strcpy(qu.choice[s.ch], buf);
      break;
  }
}

short stepinput(const profile* pr, const char* name, step s, char (&buf)[FIELDMAX + 1], bool goon) {
  drawstep(pr, name, s);
  field fd = stepfield(s);
  // With goon set, buf must already hold the text to go on with; loading the stored value would
  // lose what was typed.
  if (!goon) stepvalue(pr, s, buf);
  fd.goon = goon;
  return inptyped(&fd, buf);
}
