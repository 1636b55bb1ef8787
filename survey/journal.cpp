// The journal NAME.EDT: an edit of NAME.PRO carried to NAME.DTA and NAME.RSP as one change, and
// its check at a program's start (edtcheck).
//
// NAME.EDT, a DOS text file put in place in one step before the first of the three files is
// replaced, and removed after the last:
//   TALLIX EDIT,1
//   edit,kind,qn,ch,droppair,nchoice      the edit (RESHAPE.h)
//   type                                  ADDQ: the new question's type, text, summary, note and
//   text / summary / note                 its nchoice choice titles; ADDCH: "-", three empty
//   choice titles                         lines and the new choice's title; else "-" and three
//                                         empty lines
//   file,EXT,crc                          one line for each file the edit replaces, in the order
//                                         they are replaced (DTA, RSP, PRO), with the CRC-32 of
//                                         its bytes before the edit, in decimal
//   profile,n                             then the n lines of the old NAME.PRO, as they were
//   end
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "JOURNAL.h"
#include "replace.h"
#include "survint.h"

constexpr int PATHMAX = SURVPATH;

static bool fail(char (&why)[WHYLEN], const char* text) {
  std::snprintf(why, sizeof why, "%s", text);
  return false;
}

// The file of the same base name with another extension: DEMO.PRO -> DEMO.DTA.
static void sibling(const char* propath, const char* ext, char* out) {
  size_t n = strnlen(propath, PATHMAX - 5);  // room for the new extension
  std::memcpy(out, propath, n);
  out[n] = '\0';
  newext(out, ext);
}

// ---- the edit in memory ----------------------------------------------------------------------

static profile op, np;   // the profile before and after the edit
static datafile od, nd;  // the data file before and after
static profedit ped;     // the edit
static char ppath[PATHMAX], dpath[PATHMAX], rpath[PATHMAX], epath[PATHMAX];
static bool pdta, prsp, pdtaread, prepared;  // NAME.DTA, NAME.RSP there; NAME.DTA read
static defectfn pbad;

static void paths(const char* propath) {
  std::snprintf(ppath, PATHMAX, "%s", propath);
  sibling(propath, ".DTA", dpath);
  sibling(propath, ".RSP", rpath);
  sibling(propath, ".EDT", epath);
}

// The new counts of the edit, from the data file and profile read into od and op.
static bool newcounts(char (&why)[WHYLEN], defectfn bad) {
  if (!editneedsrsp(&op, &ped)) return editcells(&op, &od, &ped, &np, &nd, why);
  if (!prsp) {
    const char* t =
        op.qu[ped.qn].type == 'A'
            ? "Only totals are kept, and the compared pair's counts need every response"
            : "Only totals are kept, and a B, C or D choice needs every response one by one";
    return fail(why, t);
  }
  return editretally(rpath, &op, &od, &ped, &np, &nd, why, bad);
}

// The survey read and the edit worked out; the files untouched.
static bool workout(const profedit* ed, char (&why)[WHYLEN], defectfn bad, bool rspagrees,
                    const editknown* known) {
  ped = *ed;
  pdta = dos::exists(dpath);
  prsp = dos::exists(rpath);
  if (known && known->pr) op = *known->pr;
  else readprofile(ppath, &op, bad);
  if (!editprofile(&op, &ped, &np, why)) return false;
  if (prsp && !pdta)
    return fail(why, "Its responses file (.RSP) has no data file (.DTA) beside it");
  if (!pdta) return true;
  // a data file outside the format is said to be, before its responses file is judged by it
  if (known && known->df) od = *known->df;
  else readdata(dpath, &op.sv, &od, bad);
  rspstate rs = prsp && !rspagrees ? rspcheck(rpath, dpath, &op, bad) : RSP_NONE;
  if (rs == RSP_FOREIGN)
    return fail(why, "Its responses file (.RSP) does not belong to its data file (.DTA)");
  if (rs == RSP_DAMAGED) {
    std::snprintf(why, sizeof why, "Its responses file (.RSP) is damaged at %s", rspnote());
    return false;
  }
  if (rs == RSP_FINISHED) readdata(dpath, &op.sv, &od, bad);
  pdtaread = true;
  return newcounts(why, bad);
}

bool editprepare(const char* propath, const profedit* ed, editinfo* info, char (&why)[WHYLEN],
                 defectfn bad, bool rspagrees, const editknown* known) {
  why[0] = '\0';
  prepared = pdtaread = false;
  pbad = bad;
  paths(propath);
  bool ok = workout(ed, why, bad, rspagrees, known);
  info->hasdta = pdta;
  info->hasrsp = prsp;
  info->responses = pdtaread ? od.hd.response : 0;
  info->touch = pdtaread ? edittouch(&op, &od, ed) : 0;
  prepared = ok;
  return ok;
}

// ---- the new files ---------------------------------------------------------------------------

static char dbytes[MAXDTABYTES];  // the new NAME.DTA's bytes
static unsigned long dcrc;        // their CRC, which the new NAME.RSP's records carry
static bool dput;                 // NAME.DTA put in place by this run of the edit: dcrc is its CRC

// NAME.DTA made once as bytes: their CRC kept for NAME.RSP, and its work file written.
static bool makedta(replacing* r, char (&why)[WHYLEN]) {
  long n = databytes(&np.sv, &nd, dbytes, sizeof dbytes);
  if (n < 0 || nd.ncell != cellcount(&np.sv, nd.hd.skip))
    return fail(why, "the counts do not fit the profile");
  if (!replacebegin(r, dpath, dbytes, n, why)) return false;
  dcrc = crc32(dbytes, n);
  dput = true;
  return true;
}

static bool makersp(replacing* r, char (&why)[WHYLEN]) {
  unsigned long crc = dcrc;
  if (!dput && !filecrc(dpath, &crc)) return fail(why, "the data file (.DTA) could not be read");
  if (!replacebegin(r, rpath, nullptr, 0, why))
    return fail(why, "the responses file (.RSP) cannot be written");
  if (!editrsp(rpath, r->h, &op, &ped, &np, crc, why, pbad)) {
    replacedrop(r);  // the work file goes; NAME.RSP stays as it was
    return false;
  }
  return true;
}

static bool makepro(replacing* r, char (&why)[WHYLEN]) {
  const char* bytes;
  long n = profilebytes(&np, &bytes);
  return replacebegin(r, ppath, bytes, n, why);
}

// ---- NAME.EDT --------------------------------------------------------------------------------

// The files of a journal, in the order they are replaced.
struct edtfile {
  char ext[5];  // ".DTA", ".RSP", ".PRO"
  unsigned long oldcrc;
};
struct journal {
  profedit ed;
  int nfile;
  edtfile f[3];
};
static journal jn;

static void putedit(dos::Stream* f, const profedit* ed) {
  dos::fprintf(f, "edit,%d,%d,%d,%d,%d\n", ed->kind, ed->qn, ed->ch, ed->droppair ? 1 : 0,
               ed->kind == ADDQ    ? ed->nchoice
               : ed->kind == ADDCH ? 1
                                   : 0);
  if (ed->kind == ADDQ) {
    dos::fprintf(f, "%c\n%s\n%s\n%s\n", ed->nq.type, ed->nq.text, ed->nq.summary, ed->nq.note);
    for (int c = 1; c <= ed->nchoice; ++c) dos::fprintf(f, "%s\n", ed->nq.choice[c]);
  } else {
    dos::fprintf(f, "-\n\n\n\n");
    if (ed->kind == ADDCH) dos::fprintf(f, "%s\n", ed->nq.choice[1]);
  }
}

static char eline[PROLINE * 4];

// The next line of a file without its line end; false at its end or on a line too long.
static bool getln(dos::Stream* f) {
  if (!dos::fgets(eline, sizeof eline, f)) return false;
  char* nl = std::strchr(eline, '\n');
  if (!nl) return false;
  *nl = '\0';
  return true;
}

// The old profile's lines copied in after their count.
static bool putprofile(dos::Stream* f) {
  long n = 0;
  dos::Stream* p = dos::fopen(ppath, "r");
  if (!p) return false;
  while (getln(p)) ++n;
  bool readok = !dos::ferror(p);
  dos::fclose(p);
  if (!readok) return false;
  p = dos::fopen(ppath, "r");
  if (!p) return false;
  dos::fprintf(f, "profile,%ld\n", n);
  long i = 0;
  for (; i < n && getln(p); ++i) dos::fprintf(f, "%s\n", eline);
  dos::fclose(p);
  return i == n;
}

static bool writeedt(const journal* j, char (&why)[WHYLEN]) {
  dos::Stream* f = dos::fopenwork(epath, "w");
  if (!f) return fail(why, "its journal (.EDT) cannot be written");
  dos::fprintf(f, "TALLIX EDIT,1\n");
  putedit(f, &j->ed);
  for (int i = 0; i < j->nfile; ++i)
    dos::fprintf(f, "file,%s,%lu\n", j->f[i].ext + 1, j->f[i].oldcrc);
  bool ok = putprofile(f);
  dos::fprintf(f, "end\n");
  if (!ok) {
    dos::fclose(f);
    return fail(why, "the profile cannot be read");
  }
  if (dos::fputwork(f) != 0) return fail(why, "its journal (.EDT) cannot be written");
  return true;
}

static void field(const char*& p, char* out, int cap) {
  int n = 0;
  while (*p && *p != ',') {
    if (n < cap - 1) out[n++] = *p;
    ++p;
  }
  out[n] = '\0';
  if (*p == ',') ++p;
}

static bool linetext(dos::Stream* f, char* out, int max) {
  if (!getln(f) || (int)std::strlen(eline) > max) return false;
  std::strcpy(out, eline);
  return true;
}

// NAME.EDT read into `j`; false when it is not a whole journal, or with `*unread` when it cannot
// be read.
static bool readedt(const char* path, journal* j, bool* unread) {
  dos::Stream* f = dos::fopen(path, "r");
  *unread = !f;
  if (!f) return false;
  bool ok = getln(f) && std::strcmp(eline, "TALLIX EDIT,1") == 0 && getln(f) &&
            std::strncmp(eline, "edit,", 5) == 0;
  std::memset(&j->ed, 0, sizeof j->ed);
  if (ok) {
    const char* p = eline + 5;
    char t[16];
    field(p, t, sizeof t);
    j->ed.kind = (short)numval(t);
    field(p, t, sizeof t);
    j->ed.qn = (short)numval(t);
    field(p, t, sizeof t);
    j->ed.ch = (short)numval(t);
    field(p, t, sizeof t);
    j->ed.droppair = numval(t) != 0;
    field(p, t, sizeof t);
    int nch = (int)numval(t);
    ok = nch >= 0 && nch <= MAXCHOICE && getln(f);
    if (ok) j->ed.nq.type = eline[0];
    ok = ok && linetext(f, j->ed.nq.text, PROLINE) && linetext(f, j->ed.nq.summary, PROLINE) &&
         linetext(f, j->ed.nq.note, PROLINE);
    for (int c = 1; ok && c <= nch; ++c) ok = linetext(f, j->ed.nq.choice[c], CHOLINE);
    if (j->ed.kind == ADDQ) j->ed.nchoice = (short)nch;
  }
  j->nfile = 0;
  while (ok && (ok = getln(f)) && std::strncmp(eline, "file,", 5) == 0) {
    if (j->nfile >= 3) {
      ok = false;
      break;
    }
    edtfile* e = &j->f[j->nfile++];
    const char* p = eline + 5;
    char x[4], t[24];
    field(p, x, sizeof x);
    e->ext[0] = '.';
    std::memcpy(e->ext + 1, x, sizeof x);
    field(p, t, sizeof t);
    e->oldcrc = std::strtoul(t, nullptr, 10);
    ok = std::strcmp(e->ext, ".DTA") == 0 || std::strcmp(e->ext, ".RSP") == 0 ||
         std::strcmp(e->ext, ".PRO") == 0;
  }
  // eline holds "profile,n": the old profile's lines follow, then "end"
  long n = ok && std::strncmp(eline, "profile,", 8) == 0 ? numval(eline + 8) : -1;
  ok = ok && n >= 0;
  for (long i = 0; ok && i < n; ++i) ok = getln(f);
  ok = ok && getln(f) && std::strcmp(eline, "end") == 0;
  *unread = dos::ferror(f) != 0;
  dos::fclose(f);
  return ok && !*unread;
}

// ---- putting the edit in place ---------------------------------------------------------------

// Whether the file of a journal line still holds the bytes it had before the edit: BEFORE,
// REPLACED, or UNREAD when it cannot be read (and so is neither taken as replaced nor as before).
enum { BEFORE, REPLACED, UNREAD };
static int asbefore(const edtfile* e) {
  char target[PATHMAX];
  sibling(ppath, e->ext, target);
  unsigned long crc;
  if (!filecrc(target, &crc)) return UNREAD;
  return crc == e->oldcrc ? BEFORE : REPLACED;
}

static bool unread(const edtfile* e, char (&why)[WHYLEN]) {
  const char* t = std::strcmp(e->ext, ".DTA") == 0   ? "the data file (.DTA) could not be read"
                  : std::strcmp(e->ext, ".RSP") == 0 ? "the responses file (.RSP) could not be read"
                                                     : "the profile could not be read";
  return fail(why, t);
}

// The edit of the journal worked out again from the files still as they were (NAME.PRO comes
// last, so it is the old profile whenever another file is still to be replaced).
static bool rework(const journal* j, char (&why)[WHYLEN]) {
  ped = j->ed;
  pdta = prsp = false;
  for (int i = 0; i < j->nfile; ++i) {
    if (std::strcmp(j->f[i].ext, ".DTA") == 0) pdta = true;
    if (std::strcmp(j->f[i].ext, ".RSP") == 0) prsp = true;
  }
  readprofile(ppath, &op, pbad);
  if (!editprofile(&op, &ped, &np, why)) return false;
  for (int i = 0; i < j->nfile; ++i)
    if (std::strcmp(j->f[i].ext, ".DTA") == 0 && asbefore(&j->f[i]) == BEFORE) {
      readdata(dpath, &op.sv, &od, pbad);
      return newcounts(why, pbad);
    }
  return true;
}

// Every file of the journal still as it was replaced, in order; then the journal removed.
// `worked` says whether the new files are in memory already: so they are when the edit has just
// been worked out under the lock and the journal's CRCs taken of the files as they stand, and
// every file is then still as it was.
static bool finish(const journal* j, bool worked, char (&why)[WHYLEN]) {
  const bool fresh = worked;
  dput = false;
  // the new files written under work names, then put in place in their order at once
  replacing r[3];
  int n = 0;
  bool ok = true;
  for (int i = 0; ok && i < j->nfile; ++i) {
    const edtfile* e = &j->f[i];
    if (!fresh) {  // replaced already, or not to be read
      int was = asbefore(e);
      if (was == UNREAD) {
        ok = unread(e, why);
        break;
      }
      if (was == REPLACED) continue;
    }
    if (!worked) {
      if (!(ok = rework(j, why))) break;
      worked = true;
    }
    ok = std::strcmp(e->ext, ".DTA") == 0   ? makedta(&r[n], why)
         : std::strcmp(e->ext, ".RSP") == 0 ? makersp(&r[n], why)
                                            : makepro(&r[n], why);
    if (ok) ++n;
  }
  if (!ok) {
    for (int i = 0; i < n; ++i) replacedrop(&r[i]);
    return false;
  }
  if (n > 0 && replaceall(r, n, why) != n) return false;
  if (dos::remove(epath) != 0) return fail(why, "its journal (.EDT) cannot be removed");
  return true;
}

// Whether a file of the journal may have been replaced (one that cannot be read may have).
static bool anyreplaced(const journal* j) {
  for (int i = 0; i < j->nfile; ++i)
    if (asbefore(&j->f[i]) != BEFORE) return true;
  return false;
}

// A file of the edit entered in the journal with the CRC of its bytes; false when it cannot be
// read, since a journal with a wrong CRC would take the file as replaced already.
static bool addfile(journal* j, const char* ext) {
  edtfile* e = &j->f[j->nfile++];
  std::snprintf(e->ext, sizeof e->ext, "%s", ext);
  char target[PATHMAX];
  sibling(ppath, ext, target);
  return filecrc(target, &e->oldcrc);
}

bool editcommit(char (&why)[WHYLEN]) {
  why[0] = '\0';
  if (!prepared) return fail(why, "There is no edit to put in place");
  prepared = false;
  jn.ed = ped;
  jn.nfile = 0;
  bool read = (!pdta || addfile(&jn, ".DTA")) && (!prsp || addfile(&jn, ".RSP")) &&
              addfile(&jn, ".PRO");
  if (!read) return unread(&jn.f[jn.nfile - 1], why);
  if (!writeedt(&jn, why)) return false;
  if (finish(&jn, true, why)) return true;
  // stopped before anything was replaced (the first write failed): the edit is taken back
  if (!anyreplaced(&jn) && dos::remove(epath) == 0) return false;
  char t[81];
  std::snprintf(t, sizeof t, "%s; it is finished at the next start", why);
  std::strcpy(why, t);
  return false;
}

// ---- the check at a program's start ----------------------------------------------------------

// The work files an interrupted edit left beside the survey, once its journal is finished or
// undone: whatever program finishes it leaves none behind (the sweep takes only work files no
// program holds).
static void sweepfolder(const char* propath) {
  char folder[PATHMAX];
  std::snprintf(folder, sizeof folder, "%s", propath);
  char* end = folder;
  for (char* c = folder; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') end = c + 1;
  *end = '\0';
  dos::sweep(folder);
}

edtstate edtcheck(const char* propath, defectfn bad) {
  paths(propath);
  if (!dos::exists(epath)) return EDT_NONE;
  pbad = bad;
  prepared = false;
  bool noread;
  if (!readedt(epath, &jn, &noread)) bad(epath, noread ? DEF_NOREAD : DEF_JOURNAL);
  char why[WHYLEN] = "";
  if (finish(&jn, false, why)) {
    sweepfolder(propath);
    return EDT_FINISHED;
  }
  if (!anyreplaced(&jn) && dos::remove(epath) == 0) {
    sweepfolder(propath);
    return EDT_UNDONE;
  }
  bad(epath, {DEF_UNFINISHED, why});
  return EDT_NONE;
}
