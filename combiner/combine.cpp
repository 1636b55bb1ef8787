// The combination: two data files of one profile added header field by header field and cell by
// cell into COMBINED.DTA, with the profile copied to combined.pro.
//
// All three inputs are read and checked to the last cell before a file is written, so the
// profile may be combined.pro itself and a data file may be COMBINED.DTA. The sums and the
// profile's copy go to work files under work names (~TX00000.TMP), which no survey can have, so
// that nothing of the user's is emptied; both are put in place together once complete, and
// dropped on any failure.
#include <cstring>

#include "TLXADD.h"
#include "conio.h"
#include "replace.h"
#include "samefile.h"

// The combined file: the summed header and cells, at most MAXCELLS of them, and its text a part
// at a time (a quarter of the largest file), so that the whole of it is never held.
static datafile comb;
static char combpart[131072 + 1];

static void opendta(dos::Stream** f, const char* name, const char* msg) {
  *f = dos::fopen(name, "r");
  if (!*f) {
    dos::fcloseall();
    std_putc(7);
    clrscr();
    gotoxy(5, 5);
    cputs(msg);
    getch();
    endit();
  }
}

// Sums that the format cannot hold are refused before anything is written.
static short addhd(long a, long b, const char* combofil) {
  long v = a + b;
  if (v < -32768L || v > 32767L) failmsg("The totals are too large for ", combofil);
  return (short)v;
}

// A cell sum must be a number that a cell can hold again: 16 bits and at most 5 characters.
static short addcell(long a, long b, const char* combofil) {
  long v = a + b;
  if (v < -9999L || v > 32767L) failmsg("The totals are too large for ", combofil);
  return (short)v;
}

// A file of the pair that cannot be begun, written or put in place: the message names it and says
// why; the work files go with the files closed, and the old pair stays as it was.
[[noreturn]] static void wrfail(const char* text, const char* name) {
  const char* why = dos::cause();
  failmsg(text, name, "", why);
}

// A work file that cannot be made for a file of the pair.
[[noreturn]] static void mkfail(const char* name) {
  wrfail(dos::taken(name) ? "Can't replace " : "Can't create ", name);
}

void combine(const char* dfds, const char* profils, const char* dtafil1s, const char* dtafil2s) {
  char combofil[ADDPATHLEN], combopro[ADDPATHLEN];
  std::strcpy(combofil, dfds);
  std::strcat(combofil, "COMBINED.DTA");
  std::strcpy(combopro, dfds);
  std::strcat(combopro, "combined.pro");

  // COMBINED is a survey like any other: one program writes it at a time. A lock that cannot be
  // taken because the folder is not there (a drive letter that leads nowhere) is no other
  // window's: the profile that cannot be found is named instead.
  survey sv;
  if (!survlock(combopro)) {
    readpro(profils, &sv);
    failmsg("", "COMBINED", " is in use in another window");
  }

  // What an interrupted run left in the directory goes first: a replacement of the pair that got
  // as far as its list is finished, so that COMBINED.DTA is read as a whole, and its work files
  // are removed.
  dos::sweep(dfds);

  // ---- read and check everything ----
  readpro(profils, &sv);

  dos::Stream *f1, *f2;
  dtahead h1, h2;
  opendta(&f1, dtafil1s, "Can't find first data file. Press a key");
  readhead(f1, dtafil1s, &h1);
  opendta(&f2, dtafil2s, "Can't find second data file. Press a key");
  readhead(f2, dtafil2s, &h2);

  // The file that alone carries the extra leading block; both or neither line up as they are.
  // With one demographic group or none there is no extra block, whatever skip says.
  bool bigdemog1 = h1.skip > 0, bigdemog2 = h2.skip > 0;
  if ((bigdemog1 && bigdemog2) || sv.demog <= 1) bigdemog1 = bigdemog2 = false;

  short response2 = addhd(h1.response, h2.response, combofil);
  short skip2 = addhd(h1.skip, h2.skip, combofil);
  short bigtotmtch2 = addhd(h1.bigtotmtch, h2.bigtotmtch, combofil);
  short bigtotnomtch2 = addhd(h1.bigtotnomtch, h2.bigtotnomtch, combofil);

  // Where the groups' blocks begin in the combined file (survey's layout of counts): after the
  // extra leading block, which only one of the two files then carries.
  long groups = bigdemog1 || bigdemog2 ? cellof(&sv, skip2, 1, 0, 0) : 0;
  long max = cellcount(&sv, skip2);
  for (long j = 0; j < max; ++j) {
    short a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (!bigdemog2 || j >= groups) getcell(f1, dtafil1s, &a1, &b1);
    if (!bigdemog1 || j >= groups) getcell(f2, dtafil2s, &a2, &b2);
    comb.c[j].a = addcell(a1, a2, combofil);
    comb.c[j].b = addcell(b1, b2, combofil);
  }
  comb.hd = {response2, skip2, bigtotmtch2, bigtotnomtch2};
  comb.ncell = max;
  dos::fcloseall();

  // ---- write the work files ----
  // Each file of the pair is written under a work name beside it; a failure drops them both.
  dos::Stream* pair[2];
  int n = 0;
  bool copypro = !dos::same_file(profils, combopro);  // combined.pro chosen: it holds the profile
  if (copypro) {
    dos::Stream* out = dos::fopenwork(combopro, "w");
    if (!out) mkfail(combopro);
    pair[n++] = out;
    dos::Stream* in = dos::fopen(profils, "r");
    if (!in) failmsg("Can't find ", profils, " in this directory");
    bool ok = true;
    for (int ch; ok && (ch = dos::fgetc(in)) != dos::EOF_;) ok = dos::fputc(ch, out) != dos::EOF_;
    if (dos::ferror(in)) failmsg("", profils, " could not be read");
    dos::fclose(in);
    if (!ok || dos::fflush(out) != 0) wrfail("Can't write ", combopro);
  }

  // the data file's lines as every program writes them (SURVDATA.h), field 2 the profile's q
  dos::Stream* out = dos::fopenwork(combofil, "wb");
  if (!out) mkfail(combofil);
  pair[n++] = out;
  for (long done = 0; done <= comb.ncell;) {
    long nb = datapart(&sv, &comb, &done, combpart, sizeof combpart - 1);
    combpart[nb] = '\0';
    if (dos::fputs(combpart, out) != 0) wrfail("Can't write ", combofil);
  }
  if (dos::fflush(out) != 0) wrfail("Can't write ", combofil);

  // ---- put the pair in place, together ----
  // After an interruption at any moment both are the old ones or both the new ones, or the next
  // run's sweep makes both the new ones.
  int bad = dos::fputworks(pair, n);
  if (bad) wrfail("Can't replace ", bad == n ? combofil : combopro);
  survunlock();
}
