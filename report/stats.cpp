// The chi-square test of a table of counts: the statistic over the rows and columns that hold a
// response, its degrees of freedom, its p-value from the chi-square distribution (through the
// regularized incomplete gamma function, not a table), Cramer's V, and the expected counts
// below 5.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "REPORT.h"

// P(a, x) by its series, good for x < a + 1.
static double gser(double a, double x) {
  double ap = a, del = 1.0 / a, sum = del;
  for (int n = 0; n < 10000; ++n) {
    ap += 1.0;
    del *= x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * 1e-16) break;
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz), good for x >= a + 1.
static double gcf(double a, double x) {
  const double tiny = 1e-300;
  double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
  for (int i = 1; i < 10000; ++i) {
    double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    double del = d * c;
    h *= del;
    if (std::fabs(del - 1.0) < 1e-16) break;
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

double gammp(double a, double x) {
  if (x <= 0.0) return 0.0;
  return x < a + 1.0 ? gser(a, x) : 1.0 - gcf(a, x);
}

double gammq(double a, double x) {
  if (x <= 0.0) return 1.0;
  return x < a + 1.0 ? 1.0 - gser(a, x) : gcf(a, x);
}

double chip(double chi, int df) { return gammq(df / 2.0, chi / 2.0); }

void chisq(const long* tab, int nr, int nc, chires* cr) {
  long rt[MAXXT] = {}, ct[MAXXT] = {};
  std::memset(cr, 0, sizeof *cr);
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nc; ++c) {
      rt[r] += tab[r * MAXXT + c];
      ct[c] += tab[r * MAXXT + c];
      cr->total += tab[r * MAXXT + c];
    }
  for (int r = 0; r < nr; ++r) cr->rows += rt[r] > 0;
  for (int c = 0; c < nc; ++c) cr->cols += ct[c] > 0;
  if (cr->rows < 2 || cr->cols < 2) {
    std::snprintf(cr->why, sizeof cr->why,
                  "No test: it needs two rows and two columns with responses; here %d and %d.",
                  cr->rows, cr->cols);
    return;
  }
  double n = static_cast<double>(cr->total);
  for (int r = 0; r < nr; ++r) {
    if (rt[r] == 0) continue;
    for (int c = 0; c < nc; ++c) {
      if (ct[c] == 0) continue;
      double e = static_cast<double>(rt[r]) * static_cast<double>(ct[c]) / n;
      double d = static_cast<double>(tab[r * MAXXT + c]) - e;
      cr->chi += d * d / e;
      ++cr->cells;
      if (e < 5.0) ++cr->low;
    }
  }
  cr->tested = true;
  cr->df = (cr->rows - 1) * (cr->cols - 1);
  cr->p = chip(cr->chi, cr->df);
  int k = cr->rows < cr->cols ? cr->rows : cr->cols;
  cr->v = std::sqrt(cr->chi / (n * (k - 1)));
  cr->warn = cr->low * 5 > cr->cells;
}
