// The combination: two data files of one profile added header field by header field and cell by
// cell into COMBINED.DTA, with the profile copied to combined.pro.
//
// All three inputs are read and checked to the last cell before a file is written, so the
// profile may be combined.pro itself and a data file may be temps.dta or COMBINED.DTA. The sums
// go to work files under names that no file has, so that nothing there is emptied; each is
// renamed over its old file in one step once it is complete, and removed on any failure.
#include <cstring>

#include "TLXADD.h"
#include "conio.h"

// The summed cells, first and second counts, at most MAXCELLS of them.
static short sum1[MAXCELLS], sum2[MAXCELLS];

static bool sameci(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = (char)(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = (char)(y - 'a' + 'A');
    if (x != y) return false;
  }
  return *a == *b;
}

// Two DOS names of one file: the same host path, letter case aside (DOS names ignore case).
bool samefile(const char* a, const char* b) {
  std::string ha = dos::host_path(a), hb = dos::host_path(b);
  if (ha.empty() || hb.empty()) return sameci(a, b);
  return sameci(ha.c_str(), hb.c_str());
}

static bool exists(const char* path) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return false;
  dos::fclose(f);
  return true;
}

void tempnm(char* out, const char* dfds, const char* stem, const char* ext) {
  for (int i = 0; i <= 9; ++i) {
    std::strcpy(out, dfds);
    std::strcat(out, stem);
    if (i > 0) {
      char d[2] = {(char)('0' + i), '\0'};
      std::strcat(out, d);
    }
    std::strcat(out, ext);
    if (!exists(out)) return;
  }
  out[0] = '\0';
}

// An existing file that may be written over: a read-only one (the DOS attribute) is kept as it
// is, so it is neither set aside nor replaced. Opening it for appending writes nothing.
static bool writable(const char* path) {
  dos::Stream* f = dos::fopen(path, "a");
  if (!f) return false;
  dos::fclose(f);
  return true;
}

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

// Removes the scratch files (those named) and shows the failure.
[[noreturn]] static void wrfail(const char* text, const char* name, const char* t1,
                                const char* t2) {
  dos::fcloseall();
  if (t1 && t1[0]) dos::remove(t1);
  if (t2 && t2[0]) dos::remove(t2);
  failmsg(text, name);
}

void combine(const char* dfds, const char* profils, const char* dtafil1s, const char* dtafil2s) {
  char combofil[PATHLEN], combopro[PATHLEN], combotemp[PATHLEN], protemp[PATHLEN];
  std::strcpy(combofil, dfds);
  std::strcat(combofil, "COMBINED.DTA");
  std::strcpy(combopro, dfds);
  std::strcat(combopro, "combined.pro");

  // ---- read and check everything ----
  survey sv;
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

  long by = bypass(&sv);
  long max = cellcount(&sv, skip2);
  for (long j = 1; j <= max; ++j) {
    short a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (!bigdemog2 || j > by) getcell(f1, dtafil1s, &a1, &b1);
    if (!bigdemog1 || j > by) getcell(f2, dtafil2s, &a2, &b2);
    sum1[j - 1] = addcell(a1, a2, combofil);
    sum2[j - 1] = addcell(b1, b2, combofil);
  }
  dos::fcloseall();

  // ---- write the scratch files ----
  bool copypro = !samefile(profils, combopro);  // combined.pro chosen: it holds the profile
  protemp[0] = '\0';
  if (copypro) {
    tempnm(protemp, dfds, "temps", ".pro");
    if (!protemp[0]) failmsg("Can't create a work file for ", combopro);
    dos::Stream* in = dos::fopen(profils, "r");
    if (!in) failmsg("Can't find ", profils, " in this directory");
    dos::Stream* out = dos::fopen(protemp, "w");
    if (!out) wrfail("Can't create ", protemp, nullptr, nullptr);
    bool ok = true;
    for (int ch; ok && (ch = dos::fgetc(in)) != dos::EOF_;)
      ok = dos::fputc(ch, out) != dos::EOF_;
    dos::fclose(in);
    if (dos::fclose(out) != 0) ok = false;
    if (!ok) wrfail("Can't write ", protemp, protemp, nullptr);
  }

  tempnm(combotemp, dfds, "temps", ".dta");
  if (!combotemp[0]) wrfail("Can't create a work file for ", combofil, protemp, nullptr);
  dos::Stream* out = dos::fopen(combotemp, "w");
  if (!out) wrfail("Can't create ", combotemp, protemp, nullptr);
  bool ok = dos::fprintf(out, "%d%c%d%c%d%c%d%c%d%c", response2, ',', sv.q, ',', skip2, ',',
                         bigtotmtch2, ',', bigtotnomtch2, '\n') > 0;
  for (long j = 0; ok && j < max; ++j)
    ok = dos::fprintf(out, "%d%c%d%c", sum1[j], ',', sum2[j], '\n') > 0;
  if (dos::ferror(out)) ok = false;
  if (dos::fclose(out) != 0) ok = false;
  if (!ok) wrfail("Can't write ", combotemp, protemp, combotemp);

  // ---- replace the old files, each in one step ----
  // An older combined.pro is set aside first, so that it can be put back if COMBINED.DTA cannot
  // be replaced: the pair on disk is then the old one, as it was.
  char probak[PATHLEN] = "";
  if (copypro) {
    if (exists(combopro)) {
      if (!writable(combopro)) wrfail("Can't replace ", combopro, protemp, combotemp);
      tempnm(probak, dfds, "temps", ".bak");
      if (!probak[0] || dos::rename(combopro, probak) != 0)
        wrfail("Can't replace ", combopro, protemp, combotemp);
    }
    if (dos::rename(protemp, combopro) != 0) {
      if (probak[0]) dos::rename(probak, combopro);
      wrfail("Can't replace ", combopro, protemp, combotemp);
    }
  }
  if (dos::rename(combotemp, combofil) != 0) {
    if (probak[0]) dos::rename(probak, combopro);
    else if (copypro) dos::remove(combopro);
    wrfail("Can't replace ", combofil, nullptr, combotemp);
  }
  if (probak[0]) dos::remove(probak);
}
