// One answer as the responses file writes it, and back: A "3"; B "1 3 4" (the choices marked,
// ascending); C "2=1 3=3" (choice=rank); D "2=5 4=12" (choice=score); empty when left blank.
// And whether an answer is one that can be entered for its question.
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "survint.h"

static void clearanswer(const question* qu, answer* an) {
  an->blank = true;
  an->v[0] = 0;
  const short none = qu->type == 'D' ? -1 : 0;
  for (int k = 1; k <= MAXCHOICE; ++k) an->v[k] = none;
}

// A number 0 to 99999 in decimal at p; past it. (Many thousands of answers are written at once by
// an import or a rewrite: no formatting by the C library here.)
static char* decimal(char* p, int v) {
  if (v >= 0 && v < 10) {  // the most of them: choices, ranks, marks and small scores
    *p++ = static_cast<char>('0' + v);
    return p;
  }
  if (v >= 10 && v < 100) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
    return p;
  }
  char d[8];
  int n = 0;
  do d[n++] = static_cast<char>('0' + v % 10), v /= 10;
  while (v > 0 && n < 8);
  while (n > 0) *p++ = d[--n];
  return p;
}

// A choice's number 1 to 40 and a value 0 to 99 at p, without a branch on the value: both places
// written, the second kept for two digits; past them.
static char* small(char* p, int v) {
  p[0] = static_cast<char>(v < 10 ? '0' + v : '0' + v / 10);
  p[1] = static_cast<char>('0' + v % 10);
  return p + 1 + (v >= 10);
}

char* packedtext(char type, const short** in, char* out) {
  const short* t = *in;
  int m = *t++;
  char* p = out;
  if (type == 'A' && m > 0) {
    if (t[0] < 0) p += std::sprintf(p, "%d", t[0]);
    else p = decimal(p, t[0]);
    *in = t + 1;
    return p;
  }
  for (int e = 0; e < m; ++e, t += 2) {
    *p = ' ';
    p += e > 0;  // a blank between choices
    p = t[0] >= 0 && t[0] < 100 ? small(p, t[0]) : decimal(p, t[0]);
    if (type != 'B') {
      *p++ = '=';
      p = t[1] >= 0 && t[1] < 100 ? small(p, t[1]) : decimal(p, t[1]);
    }
  }
  *in = t;
  return p;
}

// Plain digits at *t, of an answer already checked: the number, *t moved past them; `plain`
// false when it has a leading zero.
// Plain digits at *t, of an answer already checked: the number, *t moved past them; `odd` set
// when it has a leading zero.
static inline int checkednumber(const char** t, unsigned* odd) {
  const char* p = *t;
  *odd |= p[0] == '0' && p[1] >= '0' && p[1] <= '9';
  int v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  *t = p;
  return v;
}

short* answerpack(char type, const char** text, short* out, bool* plain) {
  const char* t = *text;
  short* m = out++;
  *m = 0;
  if (*t == ',' || *t == '\0') return out;
  unsigned odd = 0;
  if (type == 'A') {
    *m = 1;
    *out++ = (short)checkednumber(&t, &odd);
  } else if (type == 'B') {
    for (;;) {
      out[0] = (short)checkednumber(&t, &odd);
      out[1] = 1;
      out += 2;
      if (*t != ' ') break;
      ++t;
    }
    *m = (short)((out - m - 1) / 2);
  } else {
    const bool ranked = type == 'C';
    for (;;) {
      out[0] = (short)checkednumber(&t, &odd);
      ++t;  // past the '='
      const int v = checkednumber(&t, &odd);
      out[1] = (short)v;
      out += 2;
      if (ranked && v == 0) {  // a choice ranked 0 is not ranked: answertext leaves it out
        out -= 2;
        odd = 1;
      }
      if (*t != ' ') break;
      ++t;
    }
    *m = (short)((out - m - 1) / 2);
  }
  if (odd) *plain = false;
  *text = t;
  return out;
}

short* answerpacked(const question* qu, short choicenum, const answer* an, short* pk) {
  // Every choice is packed, and kept only when it is on: the choices marked, ranked or scored
  // come in no order that a processor could foresee.
  short* e = pk + 1;
  const char type = qu->type;
  pk[0] = 0;
  if (an->blank) {
  } else if (type == 'A') {
    pk[0] = 1;
    pk[1] = an->v[0];
    e = pk + 2;
  } else {
    const int n = choicenum < MAXCHOICE ? choicenum : MAXCHOICE;
    for (int k = 1; k <= n; ++k) {
      const short x = an->v[k];
      const bool on = type == 'B' ? x != 0 : type == 'C' ? x > 0 : x >= 0;
      e[0] = static_cast<short>(k);
      e[1] = x;
      e += 2 * on;
    }
    pk[0] = static_cast<short>((e - pk - 1) / 2);
  }
  return e;
}

void packedanswer(char type, const short** in, answer* an) {
  const short* t = *in;
  const int m = *t++;
  an->blank = m == 0;
  an->v[0] = 0;
  const short none = type == 'D' ? -1 : 0;
  for (int k = 1; k <= MAXCHOICE; ++k) an->v[k] = none;
  if (type == 'A' && m > 0) {
    an->v[0] = *t++;
  } else {
    for (int e = 0; e < m; ++e, t += 2)
      if (t[0] >= 1 && t[0] <= MAXCHOICE) an->v[t[0]] = t[1];
  }
  *in = t;
}

void answertext(const question* qu, short choicenum, const answer* an, char* out) {
  // The answer packed, then written.
  short pk[2 * MAXCHOICE + 4];
  answerpacked(qu, choicenum, an, pk);
  const short* t = pk;
  *packedtext(qu->type, &t, out) = '\0';
}

// Digits at p, no sign: their number, p moved past them; -1 when there are none. A number past
// MAXSCORE is given as some number past it (no answer takes one): the value stops growing there.
[[gnu::always_inline]] static inline int number(const char*& p) {
  unsigned d = static_cast<unsigned char>(*p) - '0';
  if (d > 9) return -1;
  int v = 0;
  do {
    if (v <= MAXSCORE) v = v * 10 + static_cast<int>(d);
    d = static_cast<unsigned char>(*++p) - '0';
  } while (d <= 9);
  return v;
}

// Whether c ends an answer: the comma before the next one, or the end of the line.
static inline bool ends(char c) { return c == ',' || c == '\0'; }

// The choices of a B, C or D answer at *text: ascending within the question, at least one, each
// marked (B) or given a value of 0 to MAXSCORE (C, D); C's ranks 1 to the highest, each once.
// Into *an when it is given.
template <char TYPE>
[[gnu::always_inline]] static inline bool readchoices(short choicenum, const char** text,
                                                      answer* an) {
  const char* t = *text;
  const int n = choicenum < MAXCHOICE ? choicenum : MAXCHOICE;  // the choices there can be
  if (n <= 0) return false;
  int last = 0;
  std::uint64_t ranks = 0;  // bit r for rank r given
  for (;;) {
    const int k = number(t);
    // k from last + 1 to n (none, -1, is out of it)
    if (static_cast<unsigned>(k - last - 1) >= static_cast<unsigned>(n - last)) return false;
    last = k;
    int v = 1;
    if constexpr (TYPE != 'B') {
      if (*t != '=') return false;
      ++t;
      v = number(t);
      if (static_cast<unsigned>(v) > static_cast<unsigned>(MAXSCORE)) return false;
      if constexpr (TYPE == 'C') {
        if (v > choicenum || v > 63) return false;
        const std::uint64_t bit = static_cast<std::uint64_t>(v > 0) << v;
        if (ranks & bit) return false;
        ranks |= bit;
      }
    }
    if (an) an->v[k] = static_cast<short>(v);
    if (*t == ' ') {
      ++t;
      continue;
    }
    if (!ends(*t)) return false;
    break;
  }
  // ranks 1 to the highest: the bits 1 to top all set, so that two more is a power of two
  if constexpr (TYPE == 'C')
    if (ranks == 0 || ((ranks + 2) & (ranks + 1)) != 0) return false;
  *text = t;
  return true;
}

// The answer's text at *text, up to the next comma or the end, made into *an (when given) and
// checked as validanswer checks an answer; *text moved past it when it is one.
[[gnu::always_inline]] static inline bool readanswer(const question* qu, short choicenum,
                                                     const char** text, answer* an) {
  if (an) clearanswer(qu, an);
  const char* t = *text;
  if (ends(*t)) return true;  // left blank
  if (an) an->blank = false;
  switch (qu->type) {
    case 'A': {
      const int v = number(t);
      if (v < 0 || !ends(*t) || v > MAXCHOICE) return false;
      if (an) an->v[0] = static_cast<short>(v);
      if (v < 1 || v > choicenum) return false;
      *text = t;
      return true;
    }
    case 'B': return readchoices<'B'>(choicenum, text, an);
    case 'C': return readchoices<'C'>(choicenum, text, an);
    case 'D': return readchoices<'D'>(choicenum, text, an);
  }
  return false;
}

bool textanswer(const question* qu, short choicenum, const char* text, answer* an) {
  const char* t = text;
  return readanswer(qu, choicenum, &t, an) && !*t;
}

bool answerat(const question* qu, short choicenum, const char** text, answer* an) {
  return readanswer(qu, choicenum, text, an);
}

bool answerfits(const question* qu, short choicenum, const char** text) {
  return readanswer(qu, choicenum, text, nullptr);
}

bool validanswer(const question* qu, short choicenum, const answer* an, char (&why)[WHYLEN]) {
  why[0] = '\0';
  if (an->blank) return true;
  char msg[81];
  int n = choicenum;
  switch (qu->type) {
    case 'A':
      if (an->v[0] >= 1 && an->v[0] <= n) return true;
      std::snprintf(msg, sizeof msg, "Enter one choice number from 1 to %d", n);
      break;
    case 'B': {
      int marks = 0;
      bool ok = true;
      for (int k = 1; k <= n; ++k) {
        if (an->v[k] != 0 && an->v[k] != 1) ok = false;
        marks += an->v[k] == 1;
      }
      if (ok && marks > 0) return true;
      std::snprintf(msg, sizeof msg, "Mark one or more of the choices 1 to %d", n);
      break;
    }
    case 'C': {
      // ranks 1, 2, 3 ... each given once, none left out below the highest: bit r of `given`
      // for rank r (no branch on the ranks, which come in no order a processor could foresee)
      unsigned long long given = 0;
      bool ok = n <= MAXCHOICE;
      for (int k = 1; k <= n && ok; ++k) {
        int r = an->v[k];
        ok = ok & (r >= 0) & (r <= n);
        unsigned long long bit = static_cast<unsigned long long>((r > 0) & (r <= n)) << (r & 63);
        ok = ok & !(given & bit);
        given |= bit;
      }
      int top = given ? 63 - __builtin_clzll(given) : 0;
      ok = ok && given == (2ULL << top) - 2;
      if (ok && top > 0) return true;
      std::snprintf(msg, sizeof msg, "Give ranks 1, 2, 3 ... to %d choices at most, none twice", n);
      break;
    }
    case 'D': {
      int entries = 0;
      bool ok = true;
      for (int k = 1; k <= n; ++k) {
        if (an->v[k] < -1 || an->v[k] > MAXSCORE) ok = false;
        entries += an->v[k] >= 0;
      }
      if (ok && entries > 0) return true;
      std::snprintf(msg, sizeof msg, "Give scores from 0 to %d", MAXSCORE);
      break;
    }
    default: std::snprintf(msg, sizeof msg, "The question has no type A to D");
  }
  setwhy(why, msg);
  return false;
}

// ---- a record's answers checked at once --------------------------------------------------------
// The places of the bytes that are not digits (the commas, blanks and equal signs between the
// numbers, and anything else) are found 64 at a time; the numbers between them are read at their
// places, so that no byte waits for the one before it. The rest of a B, C or D answer after its
// first choice is checked by the kinds of 64 bytes at once (digits, equal signs, blanks): the
// order of the marks by bit operations, each choice read at its mark; where that cannot tell
// (numbers with leading zeros), number by number.

namespace {

// Bit i: text[i] is not a digit, for the 64 bytes from text.
inline std::uint64_t nondigits(const char* text) {
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  auto digits16 = [&](int i) {
    __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i)),
                             zero);
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d))));
  };
  return ~(digits16(0) | digits16(1) << 16 | digits16(2) << 32 | digits16(3) << 48);
#else
  std::uint64_t m = 0;
  for (int i = 0; i < 64; ++i)
    m |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i]) - '0' > 9) << i;
  return m;
#endif
}

// The places of the bytes that are not digits, one after another.
struct marks {
  const char* base;
  std::uint64_t left;  // the bits of base's 64 bytes not yet given
  const char* next() {
    while (left == 0) {
      base += 64;
      left = nondigits(base);
    }
    const char* p = base + __builtin_ctzll(left);
    left &= left - 1;
    return p;
  }
};

// The number of the n digits at p, n from 1 to 4, without a branch on n: the four bytes at p taken
// at once (a line has room after it), the digits shifted to the top, then paired and joined. The
// bytes after the digits only borrow upward, and are shifted out.
inline int digitsat(const char* p, long n) {
  std::uint32_t x;
  std::memcpy(&x, p, 4);
  x -= 0x30303030u;
  x <<= 8 * (4 - n);      // d0 d1 d2 d3 from the lowest byte, leading zeros
  x = x * 10 + (x >> 8);  // bytes 0 and 2: d0 d1 and d2 d3
  x &= 0x00FF00FFu;       //
  return (int)((x * 100 + (x >> 16)) & 0xFFFF);
}

// Whether n digits are a number the reading at once takes: 1 to 4.
inline bool fourdigits(long n) { return static_cast<unsigned long>(n - 1) < 4; }

// The "choice=value" pairs of a C or D answer from p (the mark before the first, the mark after
// its n digits at e), each choice after the one before and at most `choices`: C's values ranks
// 0 to choices, none twice, 1 to the highest; D's scores 0 to 9999. p moved to the mark after
// the last. One loop for each type: the type is known for the whole answer.
template <char TYPE>
[[gnu::always_inline]] inline bool pairsfit(marks& m, const char*& p, const char* e, long n,
                                            unsigned choices) {
  unsigned last = 0;
  std::uint64_t ranks = 0;  // C: bit r for rank r given
  for (;;) {
    const unsigned k = static_cast<unsigned>(digitsat(p + 1, n));
    if (k - last - 1 >= choices - last || *e != '=') return false;
    last = k;
    p = e;
    e = m.next();
    n = e - p - 1;
    if (!fourdigits(n)) return false;  // a score of four digits at most is one
    if constexpr (TYPE == 'C') {
      const unsigned v = static_cast<unsigned>(digitsat(p + 1, n));
      if (v > choices) return false;
      const std::uint64_t bit = static_cast<std::uint64_t>(v > 0) << v;
      if (ranks & bit) return false;
      ranks |= bit;
    }
    p = e;
    if (*p != ' ') break;
    e = m.next();
    n = e - p - 1;
    if (!fourdigits(n)) return false;
  }
  // ranks 1 to the highest: the bits 1 to top all set, so that two more is a power of two
  if constexpr (TYPE == 'C') return ranks != 0 && ((ranks + 2) & (ranks + 1)) == 0;
  return true;
}

// The kinds of 64 bytes from text: bit i of each for text[i] a digit, an equal sign, a blank.
struct kinds {
  std::uint64_t digit, equal, blank;
};
inline kinds kindsat(const char* text) {
  kinds k{0, 0, 0};
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  const __m128i equal = _mm_set1_epi8('='), blank = _mm_set1_epi8(' ');
  auto at = [&](int i) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
    const __m128i d = _mm_sub_epi8(x, zero);
    auto bits = [&](__m128i m) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * i);
    };
    k.digit |= bits(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d));
    k.equal |= bits(_mm_cmpeq_epi8(x, equal));
    k.blank |= bits(_mm_cmpeq_epi8(x, blank));
  };
  at(0), at(1), at(2), at(3);
#else
  for (int i = 0; i < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    k.digit |= static_cast<std::uint64_t>(c - '0' <= 9) << i;
    k.equal |= static_cast<std::uint64_t>(c == '=') << i;
    k.blank |= static_cast<std::uint64_t>(c == ' ') << i;
  }
#endif
  return k;
}

// A B, C or D answer from the mark e after its first choice (`last`) on, checked 64 bytes at a
// time by the kinds of their bytes, with no step for each number. B: choices between blanks. C and
// D: "choice=value" pairs between blanks, the equal signs and blanks one after the other, never
// two together, none last; D's scores of four digits at most; C's ranks each once, 0 to choices,
// 1 to the highest. Each choice after the one before it, and each choice and rank of one or two
// digits, read before the mark that ends it. True with *m given the marks after the comma or zero
// that ends the answer, and *end there; false when the answer does not fit or this check cannot
// tell (the check by number then says).
template <char TYPE>
inline bool choicesfit(const char* e, unsigned last, unsigned choices, marks* m, const char** end) {
  const char* base = e;
  std::uint64_t before = 0;  // the digits of the 64 bytes before
  std::uint64_t sepbit = 0;  // 1: the byte before base a sign or a blank
  std::uint64_t parity = 0;  // all ones: the signs and blanks so far odd in number
  std::uint64_t first = 1;   // the mark after the first choice, checked already
  std::uint64_t ranks = 0;   // C: bit r for rank r given
  for (;;) {
    const kinds c = kindsat(base);
    const std::uint64_t marks = TYPE == 'B' ? c.blank : c.equal | c.blank;
    const std::uint64_t other = ~(c.digit | marks);
    const std::uint64_t span = other ? (other & (0 - other)) - 1 : ~std::uint64_t{0};
    const std::uint64_t sep = marks & span, dg = c.digit & span;
    const std::uint64_t ended = other & (0 - other);  // the bit of the end, when it is here
    const std::uint64_t after = (sep << 1) | sepbit;  // bit i: a mark before byte i
    if (sep & after) return false;
    // bit i of dk: a digit at byte i - k
    const std::uint64_t d1 = dg << 1 | before >> 63, d2 = dg << 2 | before >> 62;
    const std::uint64_t d3 = dg << 3 | before >> 61, d4 = dg << 4 | before >> 60;
    std::uint64_t choice = (TYPE == 'B' ? sep | ended : c.equal & span) & ~first;
    if (choice & d1 & d2 & d3) return false;  // a choice of three digits or more
    if constexpr (TYPE != 'B') {
      // the k-th mark an equal sign for k odd: those with an odd count up to them
      std::uint64_t odd = sep;
      odd ^= odd << 1, odd ^= odd << 2, odd ^= odd << 4;
      odd ^= odd << 8, odd ^= odd << 16, odd ^= odd << 32;
      odd ^= parity;
      if ((c.equal & span) != (sep & odd)) return false;
      parity = 0 - (odd >> 63);
      if (TYPE == 'D' && (dg & d1 & d2 & d3 & d4)) return false;  // a score of five digits
    }
    // a choice's two bytes before its mark: a digit or a blank, and a digit (the low four bits of
    // a digit its value, of a blank 0), joined by one product; each after the one before, the
    // last (the highest) at most `choices`
    while (choice) {
      const long i = __builtin_ctzll(choice);
      choice &= choice - 1;
      std::uint16_t two;
      std::memcpy(&two, base + i - 2, 2);
      const unsigned k = ((two & 0x0F0Fu) * 0x0A01u >> 8) & 0xFFu;
      if (k <= last) return false;
      last = k;
    }
    if (last > choices) return false;
    if constexpr (TYPE == 'C') {
      std::uint64_t rank = (sep & ~c.equal) | ended;  // the marks after the ranks
      if (rank & d1 & d2 & d3) return false;          // a rank of three digits or more
      while (rank) {
        const int i = __builtin_ctzll(rank);
        rank &= rank - 1;
        const unsigned tens = 0u - static_cast<unsigned>((d2 >> i) & 1);
        const unsigned r = static_cast<unsigned>(base[i - 1] - '0') +
                           (10u * static_cast<unsigned>(base[i - 2] - '0') & tens);
        const std::uint64_t bit = static_cast<std::uint64_t>(r > 0) << (r & 63);
        if (r > choices || (ranks & bit)) return false;
        ranks |= bit;
      }
    }
    if (other) {
      const int at = __builtin_ctzll(other);
      const char* z = base + at;
      // ends after a number, and for C and D after a value
      if ((*z != ',' && *z != '\0') || ((after >> at) & 1)) return false;
      if (TYPE != 'B' && !parity) return false;
      // ranks 1 to the highest: the bits 1 to top all set, so that two more is a power of two
      if (TYPE == 'C' && (ranks == 0 || ((ranks + 2) & (ranks + 1)) != 0)) return false;
      m->base = base;
      m->left = ~c.digit & (~std::uint64_t{0} << at << 1);
      *end = z;
      return true;
    }
    before = dg;
    sepbit = sep >> 63;
    first = 0;
    base += 64;
  }
}

}  // namespace

const char* answersfit(const char* t, const profile* pr) {
  if (*t != ',') return nullptr;
  marks m{t, nondigits(t) & ~std::uint64_t{1}};  // the marks after the comma before the first
  const char* p = t;
  for (int j = 1; j <= pr->sv.q; ++j) {
    if (*p != ',') return nullptr;
    const char* e = m.next();
    long n = e - p - 1;  // the digits after p
    if (n == 0) {        // left blank, or not an answer
      if (*e != ',' && *e != '\0') return nullptr;
      p = e;
      continue;
    }
    if (!fourdigits(n)) return nullptr;
    const char type = pr->qu[j].type;
    const int c = pr->sv.choicenum[j] < MAXCHOICE ? pr->sv.choicenum[j] : MAXCHOICE;
    const unsigned choices = c > 0 ? static_cast<unsigned>(c) : 0;
    const unsigned k = static_cast<unsigned>(digitsat(p + 1, n));  // A's choice, or the first
    if (type == 'A') {
      if (k - 1 >= choices) return nullptr;  // 1 to choices
      p = e;
      continue;
    }
    // B, C, D: the rest of the answer at once when it can tell, else number by number
    const char* end;
    if (type == 'B') {
      if (*e == ' ' && k - 1 < choices && choicesfit<'B'>(e, k, choices, &m, &end)) {
        p = end;
        continue;
      }
      unsigned last = 0;  // the choice before; each from last + 1 to choices
      for (;;) {
        const unsigned k = static_cast<unsigned>(digitsat(p + 1, n));
        if (k - last - 1 >= choices - last) return nullptr;
        last = k;
        p = e;
        if (*p != ' ') break;
        e = m.next();
        n = e - p - 1;
        if (!fourdigits(n)) return nullptr;
      }
    } else if (type == 'C') {
      if (k - 1 < choices && *e == '=' && choicesfit<'C'>(e, k, choices, &m, &end)) p = end;
      else if (!pairsfit<'C'>(m, p, e, n, choices)) return nullptr;
    } else if (type == 'D') {
      if (k - 1 < choices && *e == '=' && choicesfit<'D'>(e, k, choices, &m, &end)) p = end;
      else if (!pairsfit<'D'>(m, p, e, n, choices)) return nullptr;
    } else {
      return nullptr;
    }
    if (*p != ',' && *p != '\0') return nullptr;
  }
  return *p == '\0' ? p : nullptr;
}
