// The report's figures as text. Shares and means are worked out in whole numbers and rounded
// half up, so that a figure reads the same on every machine; a base of 0 gives NOFIG.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "REPORT.h"
#include "cp437.h"

static void nofig(char* out) {
  out[0] = NOFIG;
  out[1] = '\0';
}

// (The figures of a report are tens of thousands: their digits by std::to_chars, which gives
// those of printf's "%ld".)
static char* digits(char* p, long v) { return std::to_chars(p, p + 24, v).ptr; }

void fmtcount(long n, char (&out)[FIGLEN]) { *digits(out, n) = '\0'; }

// num / base in units of 1/scale, rounded half up (num and base are never negative).
static long rounded(long num, long base, long scale) {
  long long t = static_cast<long long>(num) * scale * 2 + base;
  return static_cast<long>(t / (2LL * base));
}

void fmtpct(long num, long base, char (&out)[FIGLEN]) {
  if (base <= 0) return nofig(out);
  long t = rounded(num, base, 1000);
  char* p = digits(out, t / 10);
  *p++ = '.';
  p = digits(p, t % 10);
  *p++ = '%';
  *p = '\0';
}

void fmtmean(long num, long base, char (&out)[FIGLEN]) {
  if (base <= 0) return nofig(out);
  long t = rounded(num, base, 100);
  char* p = digits(out, t / 100);
  *p++ = '.';
  long c = t % 100;
  if (c >= 0 && c < 10) *p++ = '0';
  p = digits(p, c);
  *p = '\0';
}

// A choice ranked r of n earns n - r + 1 points, so the mean rank is n + 1 - points / times:
// the ranks' sum, (n + 1) x times - points, over the times ranked.
void fmtmeanrank(long times, long points, int n, char (&out)[FIGLEN]) {
  fmtmean(static_cast<long>(n + 1) * times - points, times, out);
}

void fmtbar(long num, long full, int width, char* out) {
  int k = 0;
  if (full > 0 && num > 0) {
    long halves = rounded(num, full, 2L * width);
    if (halves < 1) halves = 1;  // a figure above 0 always shows
    if (halves > 2L * width) halves = 2L * width;
    for (long h = 0; h + 1 < halves; h += 2) out[k++] = static_cast<char>(219);  // full block
    if (halves % 2) out[k++] = static_cast<char>(221);                           // left half
  }
  out[k] = '\0';
}

void fmtresponses(long n, char (&out)[FIGLEN]) {
  std::snprintf(out, sizeof out, "%ld response%s", n, n == 1 ? "" : "s");
}

namespace {

// Each code-page-437 byte's UTF-8 bytes, worked out once: NOFIG the dash.
struct utf8of {
  char b[4];  // the bytes, and room to write four at once
  int n;
};
const utf8of* utf8table() {
  static const auto table = [] {
    std::array<utf8of, 256> t{};
    for (int c = 1; c < 256; ++c) {
      char32_t u = c == static_cast<unsigned char>(NOFIG) ? U'\u2013'
                                                          : console::cp437_to_unicode(c);
      std::string b = console::utf8(u);  // the console's one encoding
      utf8of& e = t[c];
      e.n = static_cast<int>(b.size() < 3 ? b.size() : 3);
      for (int i = 0; i < e.n; ++i) e.b[i] = b[i];
    }
    return t;
  }();
  return table.data();
}

}  // namespace

int utf8char(unsigned char c, char* out) {
  const utf8of& e = utf8table()[c];
  std::memcpy(out, e.b, 4);
  return e.n;
}

void fmtutf8(const char* cp, char* out, int cap) {
  const utf8of* t = utf8table();
  int k = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp); *p; ++p) {
    const utf8of& e = t[*p];
    if (k + 4 < cap) {  // room for any character: its bytes written at once
      std::memcpy(out + k, e.b, 4);
      k += e.n;
      continue;
    }
    if (k + e.n >= cap) break;
    out[k] = e.b[0];
    if (e.n > 1) out[k + 1] = e.b[1];
    if (e.n > 2) out[k + 2] = e.b[2];
    k += e.n;
  }
  out[k] = '\0';
}

void fmtrests(long kept, long all, char (&out)[RESTLEN]) {
  if (kept >= all) {
    char resp[FIGLEN];
    fmtresponses(kept, resp);
    std::snprintf(out, sizeof out, "%s", resp);
    return;
  }
  std::snprintf(out, sizeof out,
                "%ld of %ld responses: the other %ld were entered before single responses were "
                "kept",
                kept, all, all - kept);
}

void fmtverified(long all, long verified, long diffs, char (&out)[RESTLEN]) {
  char resp[FIGLEN];
  fmtresponses(all, resp);
  std::snprintf(out, sizeof out,
                "%s, %ld of them verified by a second typing, %ld difference%s found", resp,
                verified, diffs, diffs == 1 ? "" : "s");
}
