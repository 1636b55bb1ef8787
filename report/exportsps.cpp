// NAME.SPS: PSPP syntax that reads NAME.CSV by its name alone, so that the two, moved together,
// run from the folder that holds them (PSPP started there), labels the variables with the question texts and the values with the choice titles,
// and asks for the report's figures: FREQUENCIES of the A questions and of each 0/1 column of
// a B question, DESCRIPTIVES of the C ranks and the D scores, and CROSSTABS with the chi-square
// test of the groups' question against each other A question.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "REPORT.h"

namespace {

struct spsctx {
  const profile* pr;
  const char* csvpath;
  char host[PATH_MAX];  // NAME.CSV's name in its folder on this computer
  long kept, verified, diffs;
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

// A label already in UTF-8 (collabel), in single quotes, each quote doubled.
void quotedutf8(dos::Stream* f, const char* u) {
  dos::fputc('\'', f);
  for (const char* p = u; *p; ++p) {
    if (*p == '\'') dos::fputc('\'', f);
    dos::fputc(*p, f);
  }
  dos::fputc('\'', f);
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

bool spsbody(dos::Stream* f, void* p) {
  spsctx* cx = static_cast<spsctx*>(p);
  const profile* pr = cx->pr;
  const survey* sv = &pr->sv;
  char rests[RESTLEN], t[RPTLINE];
  fmtrests(cx->kept, rptresponses(), rests);

  const char* name = cx->csvpath;
  for (const char* q = cx->csvpath; *q; ++q)
    if (*q == '\\' || *q == ':' || *q == '/') name = q + 1;
  dos::fprintf(f, "%s", SPSMARK);
  std::snprintf(t, sizeof t, "for %s: %s.", name, pr->title);
  pututf8(f, t, false, true);
  std::snprintf(t, sizeof t, "* It rests on %s.", rests);
  pututf8(f, t, false, true);
  fmtverified(cx->kept, cx->verified, cx->diffs, rests);
  std::snprintf(t, sizeof t, "* %s.", rests);
  pututf8(f, t, false, true);
  dos::fputs("TITLE ", f);
  quoted(f, pr->title, 60);
  dos::fputs(".\n\n", f);

  dos::fputs("GET DATA\n  /TYPE=TXT\n  /FILE=", f);
  quotedutf8(f, cx->host);
  dos::fputs("\n  /ENCODING='UTF-8'\n  /ARRANGEMENT=DELIMITED\n  /DELCASE=LINE\n"
             "  /FIRSTCASE=2\n  /DELIMITERS=\",\"\n  /QUALIFIER='\"'\n  /VARIABLES=\n"
             "    id F8.0\n    verified F1.0",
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
  dos::fputs(".\n\nVARIABLE LABELS", f);
  static column cols[MAXCOLS];
  int ncol = columns(pr, cols);
  for (int j = 0; j < ncol; ++j) {
    char name[COLNAME], label[LABELMAX + 1];
    colname(&cols[j], name);
    collabel(pr, &cols[j], label);
    dos::fprintf(f, "\n    %s%s ", j ? "/" : "", name);
    quotedutf8(f, label);
  }
  dos::fputs(".\n", f);

  dos::fputs("\nVALUE LABELS\n    /verified\n        0 'Not verified' 1 'Verified'", f);
  bool labels = true;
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
  return true;
}

}  // namespace

bool exportsps(const char* path, const char* csvpath, long kept, long verified, long diffs,
               char (&why)[WHYLEN]) {
  static spsctx cx;
  cx.pr = rptprofile();
  cx.csvpath = csvpath;
  cx.kept = kept;
  cx.verified = verified;
  cx.diffs = diffs;
  // NAME.CSV by the name it has on this computer, which PSPP opens in the folder it is started
  // in.
  std::string h = dos::host_path(csvpath);
  size_t slash = h.rfind('/');
  std::snprintf(cx.host, sizeof cx.host, "%s",
                h.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  if (!cx.host[0]) {
    std::strcpy(why, "NAME.CSV cannot be found");
    return false;
  }
  return putfile(path, spsbody, &cx, why);
}
