// Numbers of the survey files and the place of every count in a data file.
#include "SURVEY.h"

long numval(const char* t, const char** end) {
  while (*t == ' ' || *t == '\t') ++t;
  bool neg = *t == '-';
  if (*t == '-' || *t == '+') ++t;
  long v = 0;
  for (; *t >= '0' && *t <= '9'; ++t)
    if (v < 1000000L) v = v * 10 + (*t - '0');  // far beyond 16 bits already; stop growing
  *end = t;
  return neg ? -v : v;
}

long numval(const char* t) {
  const char* end;
  return numval(t, &end);
}

unsigned short bypass(const survey* sv) {
  unsigned short s = 0;
  for (int j = 1; j <= sv->q; ++j) s = (unsigned short)(s + sv->choicenum[j]);
  return (unsigned short)(s + sv->q + 1);
}

// The extra leading block is there only with more than one demographic group.
unsigned short blocks(const survey* sv, short skip) {
  return (unsigned short)(sv->demog > 1 && skip > 0 ? sv->demog + 1 : sv->demog);
}

long cellcount(const survey* sv, short skip) { return (long)bypass(sv) * blocks(sv, skip) + sv->q; }

long cellof(const survey* sv, short skip, int grp, int qn, int ch) {
  long by = bypass(sv);
  if (grp == TRAIL) {
    if (qn < 1 || qn > sv->q || ch != 0) return -1;
    return by * blocks(sv, skip) + (qn - 1);
  }
  bool first = sv->demog > 1 && skip > 0;  // the block of the responses without a group
  if (grp < 0 || grp > sv->demog || (grp == 0 && !first)) return -1;
  long at = by * (grp == 0 ? 0 : grp - 1 + (first ? 1 : 0));
  if (qn == 0) return ch == 0 ? at : -1;
  if (qn < 1 || qn > sv->q || ch < 0 || ch > sv->choicenum[qn]) return -1;
  at += 1;
  for (int j = 1; j < qn; ++j) at += 1 + sv->choicenum[j];
  return at + ch;
}

void placesof(const survey* sv, short skip, places* pl) {
  pl->by = bypass(sv);
  bool first = sv->demog > 1 && skip > 0;
  pl->grpat[0] = first ? 0 : -1;
  for (int g = 1; g <= MAXDEMOG; ++g)
    pl->grpat[g] = g > sv->demog ? -1 : pl->by * (g - 1 + (first ? 1 : 0));
  pl->qat[0] = 0;
  long at = 1;
  for (int j = 1; j <= sv->q && j <= MAXQ; ++j) {
    pl->qat[j] = at;
    at += 1 + sv->choicenum[j];
  }
  for (int j = sv->q + 1; j <= MAXQ; ++j) pl->qat[j] = -1;
  pl->trail = pl->by * blocks(sv, skip);
}
