// The survey files as the combiner reads them: the profile's counts, a data file's header line
// and its cells, and the rule that gives the number of cells of a data file.
//
// Every line is read with its limit, every number checked against the 16 bits of the format. A
// file outside the format is refused with a message naming it before anything is written; a file
// the disk cannot read is named as one that could not be read, never taken for a short one.
#include <cstring>

#include "TLXADD.h"
#include "conio.h"

long numval(const char* t) {
  while (*t == ' ' || *t == '\t') ++t;
  bool neg = *t == '-';
  if (*t == '-' || *t == '+') ++t;
  long v = 0;
  for (; *t >= '0' && *t <= '9'; ++t)
    if (v < 1000000L) v = v * 10 + (*t - '0');  // far beyond 16 bits already; stop growing
  return neg ? -v : v;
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

long cellcount(const survey* sv, short skip) {
  return (long)bypass(sv) * blocks(sv, skip) + sv->q;
}

// A read error ends the program with its message, naming the file.
static void readfail(dos::Stream* f, const char* name) {
  if (dos::ferror(f)) failmsg("", name, " could not be read");
}

// One line of at most `limit` characters into `buf` (limit + 2 places), its line feed dropped.
// The length read; -1 at the end of the file; limit + 1 for a longer line. A line without its
// line feed is the file's last; when more follows, a zero byte hid the rest of the line, which
// is then no line of the format at all.
static int rdline(char* buf, int limit, dos::Stream* f, const char* name) {
  if (!dos::fgets(buf, limit + 2, f)) {
    readfail(f, name);
    return -1;
  }
  int n = (int)std::strlen(buf);
  if (n > 0 && buf[n - 1] == '\n') {
    buf[--n] = '\0';
  } else {
    bool more = n > limit || dos::fgetc(f) != dos::EOF_;
    readfail(f, name);
    if (more) return limit + 1;
  }
  return n;
}

void readpro(const char* profils, survey* sv) {
  static const char bad[] = "Defective profile file ";
  char line[PROLINE + 2];
  dos::Stream* f = dos::fopen(profils, "r");
  if (!f) failmsg("Can't find ", profils, " in this directory");

  // head line: q and demog, each closed by its comma within the first 10 characters
  int hn = rdline(line, PROLINE, f, profils);
  if (hn < 0 || hn > PROLINE) failmsg(bad, profils);
  {
    int c1 = -1, c2 = -1;
    for (int i = 0; i < 10 && line[i]; ++i)
      if (line[i] == ',') {
        if (c1 < 0) c1 = i;
        else if (c2 < 0) c2 = i;
      }
    if (c2 < 0) failmsg(bad, profils);
    line[c1] = line[c2] = '\0';
    long q = numval(line), demog = numval(line + c1 + 1);
    if (q < 0 || q > MAXQ || demog < 0 || demog > MAXDEMOG) failmsg(bad, profils);
    sv->q = (unsigned short)q;
    sv->demog = (unsigned short)demog;
  }

  for (int j = 1; j <= sv->q; ++j) {
    int n = rdline(line, PROLINE, f, profils);
    char* c = n < 0 || n > PROLINE ? nullptr : std::strchr(line, ',');
    if (!c) failmsg(bad, profils);
    // the count runs from the first comma to the line feed; a further comma is left out
    char num[PROLINE + 2];
    int k = 0;
    for (++c; *c; ++c)
      if (*c != ',') num[k++] = *c;
    num[k] = '\0';
    long cn = numval(num);
    if (cn < 0 || cn > MAXCHOICE) failmsg(bad, profils);
    sv->choicenum[j] = (short)cn;
    for (int i = 0; i < 3; ++i) {
      n = rdline(line, PROLINE, f, profils);
      if (n < 0 || n > PROLINE) failmsg(bad, profils);
    }
    for (int i = 0; i < cn; ++i) {
      n = rdline(line, CHOLINE, f, profils);
      if (n < 0 || n > CHOLINE) failmsg(bad, profils);
    }
  }
  dos::fclose(f);
}

// A header or cell number must fit the 16 bits of the format.
static bool fits16(long v) { return v >= -32768L && v <= 32767L; }

void readhead(dos::Stream* fptr, const char* name, dtahead* hd) {
  static const char bad[] = "Defective data file ";
  char line[HEADLINE + 2];
  int n = rdline(line, HEADLINE, fptr, name);
  if (n < 0) {
    std_putc(7);
    clrscr();
    gotoxy(10, 5);
    std_puts("Cannot add an empty data file. Press a key");
    getch();
    endit();
  }
  if (n > HEADLINE) failmsg(bad, name);
  // exactly five fields; field 2 is not read
  char* fld[5];
  int k = 0;
  fld[k++] = line;
  for (char* c = line; *c; ++c)
    if (*c == ',') {
      if (k == 5) failmsg(bad, name);
      *c = '\0';
      fld[k++] = c + 1;
    }
  if (k != 5) failmsg(bad, name);
  long v[5];
  for (int i = 0; i < 5; ++i) v[i] = numval(fld[i]);
  // skip counts responses: a negative one cannot tell whether the extra block is there
  if (!fits16(v[0]) || !fits16(v[2]) || !fits16(v[3]) || !fits16(v[4]) || v[2] < 0)
    failmsg(bad, name);
  hd->response = (short)v[0];
  hd->skip = (short)v[2];
  hd->bigtotmtch = (short)v[3];
  hd->bigtotnomtch = (short)v[4];
}

void getnumstr(dos::Stream* fptr, const char* name, char* temps1, char* temps2) {
  static const char bad[] = "Defective data file ";
  char line[CELLLINE + 2];
  int n = rdline(line, CELLLINE, fptr, name);
  if (n < 0) {
    // the file ends before its last cell: the message goes after "Please wait - creating files"
    std_putc(7);
    std_puts("Defective data file");
    getch();
    dos::fcloseall();
    dos_exit(0);
  }
  char* c = n > CELLLINE ? nullptr : std::strchr(line, ',');
  if (!c) failmsg(bad, name);
  *c = '\0';
  if (std::strlen(line) > CELLNUM || std::strlen(c + 1) > CELLNUM) failmsg(bad, name);
  std::strcpy(temps1, line);
  std::strcpy(temps2, c + 1);
}

void getcell(dos::Stream* fptr, const char* name, short* a, short* b) {
  char temps1[CELLLINE + 1], temps2[CELLLINE + 1];
  getnumstr(fptr, name, temps1, temps2);
  long x = numval(temps1), y = numval(temps2);
  if (!fits16(x) || !fits16(y)) failmsg("Defective data file ", name);
  *a = (short)x;
  *b = (short)y;
}
