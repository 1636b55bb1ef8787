// The blank survey form as printed pages: the title and the page number at the head of every
// page, then the questions, each with its note, what to do, and its choices with their boxes.
// A question is never split between two pages.
#include <cstdio>
#include <cstring>

#include "TLXMAKE.h"
#include "cp437.h"

namespace {

constexpr int BODYLINES = PAGELINES - 2;  // the heading and a blank line stand above
constexpr int QLINES = 64;                // the most lines of one question

char ql[QLINES][FORMWIDTH + 1];  // the lines of one question, code-page-437 bytes
int nql;

void addline(const char* t) {
  if (nql < QLINES) {
    std::snprintf(ql[nql], FORMWIDTH + 1, "%s", t);
    ++nql;
  }
}

// `text` in lines of at most FORMWIDTH characters, broken at blanks: the first line begins with
// `lead`, the others with as many blanks.
void wrap(const char* lead, const char* text) {
  int ind = (int)std::strlen(lead);
  int room = FORMWIDTH - ind;
  char line[FORMWIDTH + 1];
  bool firstline = true;
  while (*text == ' ') ++text;
  do {
    int n = (int)std::strlen(text);
    if (n > room) {
      n = room;
      while (n > 0 && text[n] != ' ') --n;
      if (n == 0) n = room;  // a word longer than the line is cut
    }
    if (firstline) std::memcpy(line, lead, ind);
    else std::memset(line, ' ', ind);
    std::memcpy(line + ind, text, n);
    line[ind + n] = '\0';
    addline(line);
    text += n;
    while (*text == ' ') ++text;
    firstline = false;
  } while (*text);
}

// Whether a question's text already begins with its number ("3." or "3)").
bool numbered(const char* text, int qn) {
  char num[8];
  int n = std::snprintf(num, sizeof num, "%d", qn);
  while (*text == ' ') ++text;
  return std::strncmp(text, num, n) == 0 && (text[n] == '.' || text[n] == ')');
}

void putquestion(const profile* pr, int qn) {
  const question& qu = pr->qu[qn];
  nql = 0;
  char lead[8];
  if (numbered(qu.text, qn)) wrap("", qu.text);
  else {
    std::snprintf(lead, sizeof lead, "%d. ", qn);
    wrap(lead, qu.text);
  }
  if (qu.note[0]) wrap("    ", qu.note);
  const char* how = "Mark one box with an X.";
  const char* box = "[ ] ";
  if (qu.type == 'B') how = "Mark every box that applies with an X.";
  if (qu.type == 'C') {
    how = "Write your rank in the box of each choice you rank: 1 for the most important, "
          "then 2, 3 and so on.";
    box = "[  ] ";
  }
  if (qu.type == 'D') {
    how = "Write a whole number (0 to 9999) in the box of each choice that applies.";
    box = "[      ] ";
  }
  wrap("    ", how);
  char cl[FORMWIDTH + 1];
  for (int c = 1; c <= pr->sv.choicenum[qn]; ++c) {
    std::snprintf(cl, sizeof cl, "      %s%s", box, qu.choice[c]);
    addline(cl);
  }
  addline("");
}

// One line into the output, code page 437 turned into UTF-8, the line feed after it.
long putline(char* buf, long at, long cap, const char* line) {
  for (const char* p = line; *p; ++p) {
    std::string u = console::utf8(console::cp437_to_unicode((unsigned char)*p));
    if (at + (long)u.size() + 2 > cap) return at;
    std::memcpy(buf + at, u.data(), u.size());
    at += (long)u.size();
  }
  if (at + 1 <= cap) buf[at++] = '\n';
  return at;
}

long heading(const profile* pr, int page, char* buf, long at, long cap) {
  char pg[16], line[FORMWIDTH + 1];
  int pn = std::snprintf(pg, sizeof pg, "Page %d", page);
  std::snprintf(line, sizeof line, "%-*.*s%s", FORMWIDTH - pn, FORMWIDTH - pn - 2, pr->title, pg);
  at = putline(buf, at, cap, line);
  return putline(buf, at, cap, "");
}

}  // namespace

long formtext(const profile* pr, char* buf, long cap, int* pages) {
  long at = 0;
  int page = 1, used = 0;
  at = heading(pr, page, buf, at, cap);
  nql = 0;
  wrap("", "Please answer each question in the boxes as it asks. A question may be left out.");
  addline("");
  for (int i = 0; i < nql; ++i) at = putline(buf, at, cap, ql[i]);
  used = nql;
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    putquestion(pr, qn);
    if (used + nql - 1 > BODYLINES) {  // the blank after a question may fall off the page
      if (at < cap) buf[at++] = '\f';
      at = heading(pr, ++page, buf, at, cap);
      used = 0;
    }
    for (int i = 0; i < nql && used < BODYLINES; ++i, ++used) at = putline(buf, at, cap, ql[i]);
  }
  *pages = page;
  return at;
}
