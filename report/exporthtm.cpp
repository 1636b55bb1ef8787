// NAME.HTM: the report as one self-contained web page. The style stands in the page, each bar is
// an inline SVG drawing, and there is no script and nothing to fetch: the page shows the same
// figures as the text report, in the same order, from any folder and with no network.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

constexpr int BARPX = 240;  // the length of a full bar

const char style[] =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:24px auto;max-width:920px;"
    "color:#111;background:#fff}\n"
    "h1{font-size:22px;margin:0 0 6px}\n"
    "h2{font-size:18px;background:#1f3f8f;color:#fff;padding:6px 10px;margin:28px 0 10px}\n"
    "h3{font-size:15px;margin:18px 0 4px}\n"
    "p{margin:2px 0 6px;font-size:14px}\n"
    "table{border-collapse:collapse;font-size:14px;margin:4px 0 10px}\n"
    "th,td{padding:2px 8px;text-align:right;white-space:nowrap}\n"
    "th{font-weight:normal;color:#444;border-bottom:1px solid #999}\n"
    "th.t,td.t{text-align:left;white-space:normal}\n"
    "td.b{padding:2px 4px}\n"
    "td.t,th.t{width:18em}\n"
    "svg{display:block}\n";

void put(textbuf* f, const char* t) { tbput(f, t); }

void text(textbuf* f, const char* cp) { tbutf8(f, cp, true); }

// A bar: a pale track the length of a full bar, and the share of it in blue.
// (Its width to one decimal as printf's "%.1f" gives it, by the quicker std::to_chars: one bar
// for each choice in each part, thousands of them.)
void bar(textbuf* f, long num, long full) {
  double w = full > 0 ? static_cast<double>(BARPX) * num / full : 0.0;
  if (w > BARPX) w = BARPX;
  static const char track[] =
      "<svg width=\"240\" height=\"14\" viewBox=\"0 0 240 14\" role=\"img\">"
      "<rect x=\"0\" y=\"2\" width=\"240\" height=\"10\" fill=\"#e3e6ee\"/>"
      "<rect x=\"0\" y=\"2\" width=\"";
  static_assert(BARPX == 240, "the track's width is BARPX");
  char t[sizeof track + 64];
  std::memcpy(t, track, sizeof track - 1);
  char* p = std::to_chars(t + sizeof track - 1, t + sizeof t, w, std::chars_format::fixed, 1).ptr;
  static const char rest[] = "\" height=\"10\" fill=\"#3465a4\"/></svg>";
  std::memcpy(p, rest, sizeof rest);
  put(f, t);
}

void row(textbuf* f, const char* title, long num, long full, char (*t)[FIGLEN], int n) {
  put(f, "<tr><td class=\"t\">");
  text(f, title);
  put(f, "</td><td class=\"b\">");
  bar(f, num, full);
  put(f, "</td>");
  for (int k = 0; k < n; ++k) {
    put(f, "<td>");
    text(f, t[k]);
    put(f, "</td>");
  }
  put(f, "</tr>\n");
}

void heads(textbuf* f, char (*t)[FIGLEN], int n) {
  put(f, "<table>\n<tr><th class=\"t\">Choice</th><th></th>");
  for (int k = 0; k < n; ++k) {
    put(f, "<th>");
    text(f, t[k]);
    put(f, "</th>");
  }
  put(f, "</tr>\n");
}

void onequestion(textbuf* f, const profile* pr, int part, int qn) {
  const qfigs* qf = rptfigsof(part, qn);
  char info[INFOLEN], t[3][FIGLEN], num[16];
  std::snprintf(num, sizeof num, "%d. ", qn);
  put(f, "<h3>");
  text(f, num);
  text(f, pr->qu[qn].summary);
  put(f, "</h3>\n<p>");
  rptinfo(qf, info);
  text(f, info);
  put(f, "</p>\n");
  int n = rptheads(qf, t);
  heads(f, t, n);
  for (int k = 0; k < qf->nch; ++k) {
    const chfig* c = &qf->f[k];
    long bn, bf;
    rptbarof(qf, c, &bn, &bf);
    n = rptfigs(qf, c, t);
    row(f, pr->qu[qn].choice[c->ch], bn, bf, t, n);
  }
  put(f, "</table>\n");
}

void pair(textbuf* f, const profile* pr, const datafile* df) {
  long m = df->hd.bigtotmtch, nm = df->hd.bigtotnomtch, both = m + nm;
  char t[2][FIGLEN], h[2][FIGLEN], l[120];
  std::snprintf(l, sizeof l, "Questions %d and %d compared: both answered in %ld.", pr->pairq[0],
                pr->pairq[1], both);
  put(f, "<h3>");
  text(f, l);
  put(f, "</h3>\n");
  std::strcpy(h[0], "Count");
  std::snprintf(h[1], sizeof h[1], "%% of %ld", both);
  heads(f, h, 2);
  fmtcount(m, t[0]);
  fmtpct(m, both, t[1]);
  row(f, "Matches: the same choice in both", m, both, t, 2);
  fmtcount(nm, t[0]);
  fmtpct(nm, both, t[1]);
  row(f, "Non-matches: different choices", nm, both, t, 2);
  put(f, "</table>\n");
}

}  // namespace

void htmtext(textbuf* f) {
  const profile* pr = rptprofile();
  const datafile* df = rptdata();
  char l[RPTLINE], resp[FIGLEN];
  put(f, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  put(f, HTMMARK);
  put(f, "\n<title>");
  text(f, pr->title);
  put(f, "</title>\n<style>\n");
  put(f, style);
  put(f, "</style>\n</head>\n<body>\n<h1>");
  text(f, pr->title);
  put(f, "</h1>\n<p>");
  // The head of the text report, its lines after the title.
  int nt = 0;
  for (long n = 0; n < rptlines() && rptpiece(n + 1) == 0; ++n) {
    rptline(n, l);
    if (std::strncmp(l, RPTMARK, std::strlen(RPTMARK)) == 0) nt = 1;
    if (nt && l[0]) {
      text(f, l);
      put(f, "<br>\n");
    }
  }
  put(f, "</p>\n");
  for (int k = 0; k < rptnparts(); ++k) {
    const rptpart* pt = rptpartof(k);
    fmtresponses(pt->responses, resp);
    put(f, "<h2>");
    text(f, pt->name);
    put(f, ": ");
    text(f, resp);
    put(f, "</h2>\n");
    for (int qn = rptfirst(k); qn <= pr->sv.q; ++qn) onequestion(f, pr, k, qn);
    if (k == 0 && pr->pairq[0] > 0 && pr->pairq[1] > 0) pair(f, pr, df);
  }
  put(f, "</body>\n</html>\n");
  tbflush(f);
}

static bool htmbody(dos::Stream* stream, void*) {
  static textbuf t;
  t.f = stream;
  t.hand = nullptr;
  t.n = 0;
  htmtext(&t);
  return true;
}

bool exporthtm(const char* path, char (&why)[WHYLEN]) {
  return putfile(path, htmbody, nullptr, why);
}
