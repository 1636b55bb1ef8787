// The writers of a profile and of a data file: the whole file made as text with DOS line ends,
// then put in place in one step.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "survint.h"

// Room for the largest profile: 100 questions of four lines and 40 choice lines each.
constexpr long MAXPROBYTES = 256 + MAXQ * (4L * (PROLINE + 2) + MAXCHOICE * (CHOLINE + 2));
static char probuf[MAXPROBYTES];
static char dtabuf[MAXDTABYTES];

// One line and its CR LF at `at`; the new end.
static long putline(char* buf, long at, const char* text) {
  long n = (long)std::strlen(text);
  std::memcpy(buf + at, text, n);
  buf[at + n] = '\r';
  buf[at + n + 1] = '\n';
  return at + n + 2;
}

long profilebytes(const profile* pr, const char** bytes) {
  const survey* sv = &pr->sv;
  char line[PROLINE + 32];
  long at = 0;
  std::snprintf(line, sizeof line, "%u,%u,%.*s", sv->q, sv->demog, PROLINE, pr->title);
  at = putline(probuf, at, line);
  for (int j = 1; j <= sv->q && j <= MAXQ; ++j) {
    const question* qu = &pr->qu[j];
    std::snprintf(line, sizeof line, "%c,%d", qu->type, sv->choicenum[j]);
    at = putline(probuf, at, line);
    at = putline(probuf, at, qu->text);
    at = putline(probuf, at, qu->summary);
    at = putline(probuf, at, qu->note);
    for (int k = 1; k <= sv->choicenum[j] && k <= MAXCHOICE; ++k)
      at = putline(probuf, at, qu->choice[k]);
  }
  std::snprintf(line, sizeof line, "pair,%d,%d", pr->pairq[0], pr->pairq[1]);
  at = putline(probuf, at, line);
  *bytes = probuf;
  return at;
}

bool writeprofile(const char* path, const profile* pr, char (&why)[WHYLEN]) {
  const char* bytes;
  const long n = profilebytes(pr, &bytes);
  return putwhole(path, bytes, n, why);
}

// One cell's line at `to` (15 places at most): its end.
static char* cellbytes(char* to, const cell& c) {
  to = std::to_chars(to, to + 6, c.a).ptr;
  *to++ = ',';
  to = std::to_chars(to, to + 6, c.b).ptr;
  *to++ = '\r';
  *to++ = '\n';
  return to;
}

long datapart(const survey* sv, const datafile* df, long* done, char* buf, long cap) {
  char line[64];
  long at = 0;
  if (*done == 0) {
    int n = std::snprintf(line, sizeof line, "%d,%u,%d,%d,%d\r\n", df->hd.response, sv->q,
                          df->hd.skip, df->hd.bigtotmtch, df->hd.bigtotnomtch);
    if (n >= cap) return -1;
    std::memcpy(buf, line, n);
    at = n;
    *done = 1;
  }
  // Each cell "a,b" and CR LF, the numbers written as %d writes them, straight into the buffer:
  // the largest line (two numbers of 16 bits) takes 15 places.
  long j = *done - 1;
  for (; j < df->ncell && at + 15 <= cap; ++j) at = cellbytes(buf + at, df->c[j]) - buf;
  for (; j < df->ncell; ++j) {  // near the end: through the line, so that nothing passes cap
    const long n = cellbytes(line, df->c[j]) - line;
    if (at + n > cap) break;
    std::memcpy(buf + at, line, n);
    at += n;
  }
  *done = j + 1;
  return at;
}

long databytes(const survey* sv, const datafile* df, char* buf, long cap) {
  long done = 0;
  const long n = datapart(sv, df, &done, buf, cap);
  return done == df->ncell + 1 ? n : -1;
}

bool writedata(const char* path, const survey* sv, const datafile* df, char (&why)[WHYLEN]) {
  if (df->ncell != cellcount(sv, df->hd.skip)) {
    setwhy(why, "the counts do not fit the profile");
    return false;
  }
  long n = databytes(sv, df, dtabuf, MAXDTABYTES);
  if (n < 0) {
    setwhy(why, "the counts do not fit the profile");
    return false;
  }
  return putwhole(path, dtabuf, n, why);
}

bool writebytes(const char* path, const char* bytes, long n, char (&why)[WHYLEN]) {
  return putwhole(path, bytes, n, why);
}
