// NAME.SPS: PSPP syntax that reads NAME.CSV by its full host path, so that it runs from any
// folder, labels the variables with the question texts and the values with the choice titles,
// and asks for the report's figures: FREQUENCIES of the A questions and of each 0/1 column of
// a B question, DESCRIPTIVES of the C ranks and the D scores, and CROSSTABS with the chi-square
// test of the groups' question against each other A question.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "REPORT.h"

namespace {

constexpr int LABELMAX = 255;  // the bytes of a label PSPP keeps

struct spsctx {
  const profile* pr;
  const char* csvpath;
  char host[PATH_MAX];
  long kept;
};

// A text in single quotes: UTF-8, each quote doubled, at most `max` bytes of text.
void quoted(dos::Stream* f, const char* cp, int max) {
  char one[2] = {0, 0}, u[8];
  int used = 0;
  dos::fputc('\'', f);
  for (const char* p = cp; *p; ++p) {
    one[0] = *p;
    fmtutf8(one, u, sizeof u);
    int n = static_cast<int>(std::strlen(u));
    if (used + n > max) break;
    used += n;
    if (*p == '\'') dos::fputc('\'', f);
    dos::fputs(u, f);
  }
  dos::fputc('\'', f);
}

// The same for a host path, already UTF-8.
void quotedhost(dos::Stream* f, const char* path) {
  dos::fputc('\'', f);
  for (const char* p = path; *p; ++p) {
    if (*p == '\'') dos::fputc('\'', f);
    dos::fputc(*p, f);
  }
  dos::fputc('\'', f);
}

// The label of column k of question qn: "question text: choice title".
void collabel(const profile* pr, int qn, int k, char* out) {
  std::snprintf(out, PROLINE + CHOLINE + 4, "%s: %s", pr->qu[qn].text, pr->qu[qn].choice[k]);
}

void varlist(dos::Stream* f, const profile* pr, bool (*want)(char)) {
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    if (!want(pr->qu[qn].type)) continue;
    if (pr->qu[qn].type == 'A') dos::fprintf(f, "\n    Q%d", qn);
    else
      for (int k = 1; k <= pr->sv.choicenum[qn]; ++k) dos::fprintf(f, "\n    Q%d_%d", qn, k);
  }
}

bool isab(char t) { return t == 'A' || t == 'B'; }
bool iscd(char t) { return t == 'C' || t == 'D'; }

void spsbody(dos::Stream* f, void* p) {
  spsctx* cx = static_cast<spsctx*>(p);
  const profile* pr = cx->pr;
  const survey* sv = &pr->sv;
  char rests[160], t[RPTLINE];
  fmtrests(cx->kept, rptresponses(), rests);

  const char* name = cx->csvpath;
  for (const char* q = cx->csvpath; *q; ++q)
    if (*q == '\\' || *q == ':' || *q == '/') name = q + 1;
  dos::fprintf(f, "%s", SPSMARK);
  std::snprintf(t, sizeof t, "for %s: %s.", name, pr->title);
  pututf8(f, t, false, true);
  std::snprintf(t, sizeof t, "* It rests on %s.", rests);
  pututf8(f, t, false, true);
  dos::fputs("TITLE ", f);
  quoted(f, pr->title, 60);
  dos::fputs(".\n\n", f);

  dos::fputs("GET DATA\n  /TYPE=TXT\n  /FILE=", f);
  quotedhost(f, cx->host);
  dos::fputs("\n  /ENCODING='UTF-8'\n  /ARRANGEMENT=DELIMITED\n  /DELCASE=LINE\n"
             "  /FIRSTCASE=2\n  /DELIMITERS=\",\"\n  /QUALIFIER='\"'\n  /VARIABLES=\n"
             "    id F8.0",
             f);
  for (int qn = 1; qn <= sv->q; ++qn) {
    char type = pr->qu[qn].type;
    if (type == 'A') {
      dos::fprintf(f, "\n    Q%d F2.0", qn);
      continue;
    }
    for (int k = 1; k <= sv->choicenum[qn]; ++k)
      dos::fprintf(f, "\n    Q%d_%d %s", qn, k,
                   type == 'B'   ? "F1.0"
                   : type == 'C' ? "F2.0"
                                 : "F4.0");
  }
  dos::fputs(".\n\nVARIABLE LABELS\n    id 'Response number'", f);
  for (int qn = 1; qn <= sv->q; ++qn) {
    if (pr->qu[qn].type == 'A') {
      dos::fprintf(f, "\n    /Q%d ", qn);
      quoted(f, pr->qu[qn].text, LABELMAX);
      continue;
    }
    for (int k = 1; k <= sv->choicenum[qn]; ++k) {
      collabel(pr, qn, k, t);
      dos::fprintf(f, "\n    /Q%d_%d ", qn, k);
      quoted(f, t, LABELMAX);
    }
  }
  dos::fputs(".\n", f);

  bool labels = false;
  for (int qn = 1; qn <= sv->q; ++qn) {
    char type = pr->qu[qn].type;
    if (type != 'A' && type != 'B') continue;
    dos::fputs(labels ? "\n    /" : "\nVALUE LABELS\n    /", f);
    labels = true;
    if (type == 'A') {
      dos::fprintf(f, "Q%d", qn);
      for (int k = 1; k <= sv->choicenum[qn]; ++k) {
        dos::fprintf(f, "\n        %d ", k);
        quoted(f, pr->qu[qn].choice[k], LABELMAX);
      }
    } else {
      for (int k = 1; k <= sv->choicenum[qn]; ++k) dos::fprintf(f, "Q%d_%d ", qn, k);
      dos::fputs("\n        0 'Not marked' 1 'Marked'", f);
    }
  }
  if (labels) dos::fputs(".\n", f);

  bool ab = false, cd = false, across = false;
  for (int qn = 1; qn <= sv->q; ++qn) {
    ab = ab || isab(pr->qu[qn].type);
    cd = cd || iscd(pr->qu[qn].type);
    across = across || (qn > 1 && pr->qu[qn].type == 'A');
  }
  if (ab) {
    dos::fputs("\nFREQUENCIES\n  /VARIABLES=", f);
    varlist(f, pr, isab);
    dos::fputs(".\n", f);
  }
  if (cd) {
    dos::fputs("\nDESCRIPTIVES\n  /VARIABLES=", f);
    varlist(f, pr, iscd);
    dos::fputs("\n  /STATISTICS=MEAN STDDEV MIN MAX.\n", f);
  }
  if (sv->demog > 1 && across) {
    dos::fputs("\nCROSSTABS\n  /TABLES=Q1 BY", f);
    for (int qn = 2; qn <= sv->q; ++qn)
      if (pr->qu[qn].type == 'A') dos::fprintf(f, " Q%d", qn);
    dos::fputs("\n  /CELLS=COUNT ROW COLUMN\n  /STATISTICS=CHISQ.\n", f);
  }
}

}  // namespace

bool exportsps(const char* path, const char* csvpath, long kept, char* why) {
  static spsctx cx;
  cx.pr = rptprofile();
  cx.csvpath = csvpath;
  cx.kept = kept;
  // NAME.CSV is in place by now: its full host path, whatever folder PSPP is started from.
  std::string h = dos::host_path(csvpath);
  if (h.empty() || !::realpath(h.c_str(), cx.host)) {
    std::strcpy(why, "NAME.CSV cannot be found");
    return false;
  }
  return putfile(path, spsbody, &cx, why);
}
