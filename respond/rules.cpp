// The rules of an entry, read from the text of a field: what the printed form asks for each type
// of question, and the message that says what is wanted when the text is not that.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TLXRESP.h"

namespace {

// The text without blanks at either end, into `out` (at most 80 characters).
void trim(const char* t, char* out) {
  while (*t == ' ') ++t;
  short n = 0;  // read at every key: copied as far as its end, never padded to 80
  // Reading stops at 80 characters counted after the leading blanks, so the caller's buffer needs
  // 81 bytes; anything further is dropped without a message.
  for (; n < 80 && t[n]; ++n) out[n] = t[n];
  out[n] = '\0';
  while (n > 0 && out[n - 1] == ' ') out[--n] = '\0';
}

// Digits alone, at most five of them: their value; -1 for anything else.
long digits(const char* t, short len) {
  // An empty part is refused here, and the cap of five digits keeps the value at 99999 or less, so
  // it cannot overflow a long. It may still exceed a short: callers compare it with their limit
  // before narrowing it.
  if (len < 1 || len > 5) return -1;
  long v = 0;
  for (short i = 0; i < len; ++i) {
    if (t[i] < '0' || t[i] > '9') return -1;
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

}  // namespace

void nochoice(long c, short n, char (&why)[WHYLEN]) {
  std::snprintf(why, sizeof why, "There is no choice %ld: the choices are 1 to %d", c, n);
}

// Works out the number as it would stand with the key `ch` added: "1" and '2' give 12, refused
// when n is 9. Null means it may stand; `ch` is taken to be a digit. A zero passes here and is
// refused by rdchoice.
const char* typedpast(const char* num, int ch, short n, char (&why)[WHYLEN]) {
  long v = std::atol(num) * 10 + (ch - '0');
  if (v <= n) return nullptr;
  nochoice(v, n, why);
  return why;
}

bool rdchoice(const char* t, short n, short* v, char (&why)[WHYLEN]) {
  char s[81];
  trim(t, s);
  *v = 0;
  if (s[0] == '\0') return true;
  long c = digits(s, (short)std::strlen(s));
  if (c < 0) {
    std::snprintf(why, sizeof why,
                  "Type the number of the choice marked (1 to %d), or nothing for none", n);
    return false;
  }
  if (c < 1 || c > n) {
    nochoice(c, n, why);
    return false;
  }
  *v = (short)c;
  return true;
}

// The marks are gathered in a local table and copied to `an` only once the whole text is good, so
// a refused text leaves the answer as it was.
bool rdmarks(const char* t, short n, answer* an, char (&why)[WHYLEN]) {
  char s[81];
  trim(t, s);
  short mark[MAXCHOICE + 1] = {};
  const char* p = s;
  for (;;) {
    while (*p == ' ' || *p == ',') ++p;
    if (*p == '\0') break;
    // one number, or a run a-b
    const char* e = p;
    while (*e && *e != ' ' && *e != ',') ++e;
    // The run is split at its first dash: "2-4" gives 2 and 4, while "-3", "3-" and "1-2-3" leave
    // a part that digits refuses.
    const char* dash = (const char*)std::memchr(p, '-', e - p);
    long from, to;
    if (dash) {
      from = digits(p, (short)(dash - p));
      to = digits(dash + 1, (short)(e - dash - 1));
    } else {
      from = to = digits(p, (short)(e - p));
    }
    if (from < 0 || to < 0 || to < from) {
      std::snprintf(why, sizeof why,
                    "Type the numbers of the choices marked (1 to %d), such as 1 3 4", n);
      return false;
    }
    for (long c = from; c <= to; ++c) {
      // Tested before `mark` is indexed; a run such as 1-99999 ends at the first number past n.
      if (c < 1 || c > n) {
        nochoice(c, n, why);
        return false;
      }
      if (mark[c]) {
        std::snprintf(why, sizeof why, "Choice %ld is given twice", c);
        return false;
      }
      mark[c] = 1;
    }
    p = e;
  }
  an->blank = true;
  for (short k = 1; k <= n; ++k) {
    an->v[k] = mark[k];
    if (mark[k]) an->blank = false;
  }
  an->v[0] = 0;
  return true;
}

bool rdrank(const char* t, short n, short k, const answer* an, short* r, char (&why)[WHYLEN]) {
  char s[81];
  trim(t, s);
  *r = 0;
  if (s[0] == '\0') return true;
  long v = digits(s, (short)std::strlen(s));
  if (v < 0 || v == 0) {
    std::snprintf(why, sizeof why,
                  "A rank is a number from 1 to %d, or nothing for a choice not ranked", n);
    return false;
  }
  if (v > n) {
    std::snprintf(why, sizeof why, "There are %d choices: a rank is 1 to %d", n, n);
    return false;
  }
  // Choice k itself is passed over, so its present rank can be typed again. Gaps are left to
  // rdgaps, since ranks may come in any order.
  for (short j = 1; j <= n; ++j)
    if (j != k && an->v[j] == v) {
      std::snprintf(why, sizeof why, "Rank %ld is already given to choice %d", v, j);
      return false;
    }
  *r = (short)v;
  return true;
}

// Ranks 1, 2 and 4 give a highest of 4, and 3 is reported missing. With no ranks the second loop
// does not run and the answer passes.
bool rdgaps(short n, const answer* an, char (&why)[WHYLEN]) {
  short most = 0;
  bool given[MAXCHOICE + 1] = {};
  for (short k = 1; k <= n; ++k)
    if (an->v[k] > 0) {
      given[an->v[k]] = true;
      if (an->v[k] > most) most = an->v[k];
    }
  for (short r = 1; r <= most; ++r)
    if (!given[r]) {
      std::snprintf(why, sizeof why, "Ranks run 1, 2, 3 ... with none left out: rank %d is missing",
                    r);
      return false;
    }
  return true;
}

// No entry is -1, because 0 is a score in its own right; noanswer fills type D the same way.
bool rdscore(const char* t, short* s, char (&why)[WHYLEN]) {
  char x[81];
  trim(t, x);
  *s = -1;
  if (x[0] == '\0') return true;
  long v = digits(x, (short)std::strlen(x));
  if (v < 0) {
    std::snprintf(why, sizeof why,
                  "A score is a whole number from 0 to %d, or nothing for no entry", MAXSCORE);
    return false;
  }
  if (v > MAXSCORE) {
    std::snprintf(why, sizeof why, "A score is at most %d", MAXSCORE);
    return false;
  }
  *s = (short)v;
  return true;
}

void noanswer(char type, short n, answer* an) {
  an->blank = true;
  short none = type == 'D' ? -1 : 0;
  an->v[0] = 0;
  for (short k = 1; k <= MAXCHOICE; ++k) an->v[k] = k <= n ? none : 0;
}
