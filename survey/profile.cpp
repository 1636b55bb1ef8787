// The readers of a profile: its counts alone (what TLXADD keeps), and the whole profile with its
// types, texts, choice titles and the pair line.
//
// Both check every line against its limit. The counts reader is exactly as lenient as TLXADD has
// always been (a question line's count runs from its first comma to the line feed, 0 choices
// and 0 questions pass); the whole reader asks in addition what TLXMAKE writes: a title, a type
// letter, the demographic question, the pair of two type A questions.
#include <cstring>

#include "survint.h"

// The file closed, the defect handed on (a read error of the device before all else). `bad` does
// not return; the readers leave if it does.
static void defect(dos::Stream* f, const char* path, defkind what, defectfn bad) {
  if (f && dos::ferror(f)) what = DEF_NOREAD;
  if (f) dos::fclose(f);
  bad(path, what);
}

// Head line: q and demog, each closed by its comma within the first 10 characters. The place
// after the second comma, or -1 when the line is not one.
static int headline(char* line, survey* sv) {
  int c1 = -1, c2 = -1;
  for (int i = 0; i < 10 && line[i]; ++i)
    if (line[i] == ',') {
      if (c1 < 0) c1 = i;
      else if (c2 < 0) c2 = i;
    }
  if (c2 < 0) return -1;
  line[c1] = line[c2] = '\0';
  long q = numval(line), demog = numval(line + c1 + 1);
  if (q < 0 || q > MAXQ || demog < 0 || demog > MAXDEMOG) return -1;
  sv->q = (unsigned short)q;
  sv->demog = (unsigned short)demog;
  return c2 + 1;
}

// The choice count of a question line: the digits after the first comma, a further comma left
// out. -1 when there is no comma or the count is outside 0 to 40.
static long choicecount(const char* line) {
  const char* c = std::strchr(line, ',');
  if (!c) return -1;
  char num[PROLINE + 2];
  int k = 0;
  for (++c; *c; ++c)
    if (*c != ',') num[k++] = *c;
  num[k] = '\0';
  long cn = numval(num);
  return cn < 0 || cn > MAXCHOICE ? -1 : cn;
}

void readcounts(const char* path, survey* sv, defectfn bad) {
  char line[PROLINE + 2];
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return defect(nullptr, path, openfault(), bad);
  int n = rdline(line, PROLINE, f);
  if (n < 0 || n > PROLINE || headline(line, sv) < 0) return defect(f, path, DEF_PROFILE, bad);
  for (int j = 1; j <= sv->q; ++j) {
    n = rdline(line, PROLINE, f);
    long cn = n < 0 || n > PROLINE ? -1 : choicecount(line);
    if (cn < 0) return defect(f, path, DEF_PROFILE, bad);
    sv->choicenum[j] = (short)cn;
    for (int i = 0; i < 3; ++i) {
      n = rdline(line, PROLINE, f);
      if (n < 0 || n > PROLINE) return defect(f, path, DEF_PROFILE, bad);
    }
    for (int i = 0; i < cn; ++i) {
      n = rdline(line, CHOLINE, f);
      if (n < 0 || n > CHOLINE) return defect(f, path, DEF_PROFILE, bad);
    }
  }
  dos::fclose(f);
}

// A whole number of plain digits, no sign, no blank; -1 otherwise.
static long digits(const char* t) {
  if (!*t) return -1;
  long v = 0;
  for (; *t; ++t) {
    if (*t < '0' || *t > '9' || v > 100000L) return -1;
    v = v * 10 + (*t - '0');
  }
  return v;
}

void readprofile(const char* path, profile* pr, defectfn bad) {
  char line[PROLINE + 2];
  survey* sv = &pr->sv;
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return defect(nullptr, path, openfault(), bad);
  int n = rdline(line, PROLINE, f);
  int at = n < 0 || n > PROLINE ? -1 : headline(line, sv);
  if (at < 0 || sv->q < 1 || sv->demog < 1) return defect(f, path, DEF_PROFILE, bad);
  std::strcpy(pr->title, line + at);
  for (int j = 1; j <= sv->q; ++j) {
    question* qu = &pr->qu[j];
    n = rdline(line, PROLINE, f);
    // "type,choicenum": one letter A to D and the count in plain digits
    if (n < 3 || n > PROLINE || line[1] != ',' || !std::strchr("ABCD", line[0]) || !line[0])
      return defect(f, path, DEF_PROFILE, bad);
    long cn = digits(line + 2);
    if (cn < 0 || cn > MAXCHOICE) return defect(f, path, DEF_PROFILE, bad);
    qu->type = line[0];
    sv->choicenum[j] = (short)cn;
    char* further[3] = {qu->text, qu->summary, qu->note};
    for (int i = 0; i < 3; ++i) {
      n = rdline(further[i], PROLINE, f);
      if (n < 0 || n > PROLINE) return defect(f, path, DEF_PROFILE, bad);
    }
    for (int i = 1; i <= cn; ++i) {
      n = rdline(qu->choice[i], CHOLINE, f);
      if (n < 0 || n > CHOLINE) return defect(f, path, DEF_PROFILE, bad);
    }
    qu->choice[0][0] = '\0';
  }
  // the demographic question: type A, one choice a group
  if (sv->demog > 1 && (pr->qu[1].type != 'A' || sv->choicenum[1] != sv->demog))
    return defect(f, path, DEF_PROFILE, bad);
  // the pair line; a profile that ends after its last question compares nothing
  pr->pairq[0] = pr->pairq[1] = 0;
  n = rdline(line, PROLINE, f);
  if (n == RDFAIL) return defect(f, path, DEF_NOREAD, bad);
  if (n >= 0) {
    char* c1 = std::strchr(line, ',');
    char* c2 = c1 ? std::strchr(c1 + 1, ',') : nullptr;
    if (n > PROLINE || !c2 || std::strchr(c2 + 1, ',')) return defect(f, path, DEF_PROFILE, bad);
    *c1 = *c2 = '\0';
    long a = digits(c1 + 1), b = digits(c2 + 1);
    if (std::strcmp(line, "pair") != 0 || a < 0 || b < 0 || a > sv->q || b > sv->q)
      return defect(f, path, DEF_PROFILE, bad);
    if (a != 0 || b != 0) {
      if (a == 0 || b == 0 || a == b || pr->qu[a].type != 'A' || pr->qu[b].type != 'A')
        return defect(f, path, DEF_PROFILE, bad);
    }
    pr->pairq[0] = (short)a;
    pr->pairq[1] = (short)b;
  }
  dos::fclose(f);
}
