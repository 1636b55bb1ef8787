// Numbers of the survey files and the place of every count in a data file.
#include <charconv>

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

namespace {

const char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void pair(char* to, unsigned x) {
  to[0] = pairs[2 * x];
  to[1] = pairs[2 * x + 1];
}

// x / 100 by a multiplication, exact for every 32-bit x (a division instruction costs more than
// the rest of a number's digits).
unsigned hundredth(unsigned x) { return (unsigned)((x * 1374389535ULL) >> 37); }

}  // namespace

char* numtext(char* to, long v) {
  unsigned long u = (unsigned long)v;
  if (v < 0) {
    *to++ = '-';
    u = 0UL - u;
  }
  if (u >= 100000UL) return std::to_chars(to, to + 20, u).ptr;  // past any count of the files
  const unsigned x = (unsigned)u;
  if (x < 10) {
    *to = (char)('0' + x);
    return to + 1;
  }
  if (x < 100) {
    pair(to, x);
    return to + 2;
  }
  const unsigned hi = hundredth(x), lo = x - 100 * hi;
  if (x < 1000) {
    *to = (char)('0' + hi);
    pair(to + 1, lo);
    return to + 3;
  }
  if (x < 10000) {
    pair(to, hi);
    pair(to + 2, lo);
    return to + 4;
  }
  const unsigned top = hundredth(hi);
  *to = (char)('0' + top);
  pair(to + 1, hi - 100 * top);
  pair(to + 3, lo);
  return to + 5;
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
