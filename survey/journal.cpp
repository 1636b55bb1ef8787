// The journal NAME.EDT: an edit of NAME.PRO carried to NAME.DTA and NAME.RSP as one change, and
// its check at a program's start (edtcheck).
//
// NAME.EDT, a DOS text file put in place in one step, twice: "begun" before the work files are
// written (naming them, so that an interruption then leaves nothing behind), "ready" once they
// are all written and flushed (with their CRCs):
//   TALLIX EDIT,1,begun|ready
//   edit,kind,qn,ch,droppair,nchoice      the edit (RESHAPE.h)
//   type                                  ADDQ: the new question's type, text, summary, note and
//   text / summary / note                 its nchoice choice titles; ADDCH: "-", three empty
//   choice titles                         lines and the new choice's title; else "-" and three
//                                         empty lines
//   file,EXT,work,oldcrc,newcrc           one line for each file the edit replaces, in the order
//                                         they are renamed: DTA, RSP, PRO (the CRC-32 of the
//                                         file's bytes before and after, in decimal; newcrc 0
//                                         while begun)
//   profile,n                             then the n lines of the old NAME.PRO, as they were
//   end
//
// The write steps, numbered for edtstep: 1 the journal begun, 2 to 4 the work files of NAME.DTA,
// NAME.RSP and NAME.PRO (a step for each, whether or not the survey has the file), 5 the journal
// ready, then one step for each rename in the order above, then the journal's removal.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>

#include "JOURNAL.h"
#include "survint.h"

constexpr int PATHMAX = 160;

void (*edtstep)(int step) = nullptr;
static int stepno;
static void step() {
  ++stepno;
  if (edtstep) edtstep(stepno);
}

// A text formatted into `cap` places, cut to fit.
static void say(char* out, int cap, const char* format, ...) __attribute__((format(printf, 3, 4)));
static void say(char* out, int cap, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(out, (size_t)cap, format, ap);
  va_end(ap);
}

static bool fail(char* why, const char* text) {
  std::snprintf(why, 81, "%s", text);
  return false;
}

// ---- names and the folder --------------------------------------------------------------------

// The folder part of a DOS path, its separator included ("" for a bare name).
static void folder(const char* path, char* out) {
  int cut = 0;
  for (int i = 0; path[i]; ++i)
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') cut = i + 1;
  std::snprintf(out, PATHMAX, "%.*s", cut, path);
}

// The file of the same base name with another extension: DEMO.PRO -> DEMO.DTA.
static void sibling(const char* propath, const char* ext, char* out) {
  std::snprintf(out, PATHMAX, "%s", propath);
  char e[8];
  std::snprintf(e, sizeof e, ".%s", ext);
  newext(out, e);
}

static const char* basenm(const char* path) {
  const char* b = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') b = p + 1;
  return b;
}

static bool exists(const char* path) { return there(path); }

// A work name no file has, beside `path`: ~TXnnnn.TMP.
static void worknm(const char* path, char* out) {
  static unsigned seq = 0;
  if (seq == 0) seq = (unsigned)getpid() * 7919u + 1u;
  char dir[PATHMAX];
  folder(path, dir);
  for (int i = 0; i < 10000; ++i) {
    say(out, PATHMAX, "%s~TX%04u.TMP", dir, seq++ % 10000u);
    if (!exists(out)) return;
  }
}

// A file's bytes, or the names of a folder, to the device.
static bool synchost(const std::string& host, int flags) {
  int fd = ::open(host.empty() ? "." : host.c_str(), flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
static bool syncfile(const char* path) { return synchost(dos::host_path(path), O_RDONLY); }
static bool syncdir(const char* path) {
  char dir[PATHMAX];
  folder(path, dir);
  return synchost(dir[0] ? dos::host_path(dir) : std::string("."), O_RDONLY | O_DIRECTORY);
}

// A work file renamed over its target, the folder flushed. A profile that is locked hands its lock
// to the work file first, so that the survey is never without it.
static bool renameinto(const char* work, const char* target) {
  step();
  std::string hw = dos::host_path(work), ht = dos::host_path(target);
  if (hw.empty() || ht.empty()) return false;
  int moves = lockmoves(ht.c_str());
  int fd = -1;
  if (moves > 0) {
    fd = ::open(hw.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (fd >= 0) ::close(fd);
      return false;
    }
  }
  if (moves < 0 || ::rename(hw.c_str(), ht.c_str()) != 0) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  syncdir(target);
  if (fd >= 0) lockmoved(fd);
  return true;
}

// ---- the edit in memory ----------------------------------------------------------------------

static profile op, np;          // the profile before and after the edit
static datafile od, nd;         // the data file before and after
static profedit ped;            // the edit
static char ppath[PATHMAX], dpath[PATHMAX], rpath[PATHMAX], epath[PATHMAX];
static bool pdta, prsp, pdtaread, prepared;  // NAME.DTA, NAME.RSP there; NAME.DTA read
static defectfn pbad;

// The files of a journal, in the order they are renamed.
struct edtfile {
  char ext[4];
  char work[PATHMAX];             // the work file, its folder included
  unsigned long oldcrc, newcrc;
};
struct journal {
  bool ready;                     // false: begun, the work files not all written yet
  profedit ed;
  int nfile;
  edtfile f[3];
};
static journal jn;

// The survey of `path` read and the edit worked out; the files untouched.
static bool workout(const char* path, const profedit* ed, char* why, defectfn bad) {
  std::snprintf(ppath, PATHMAX, "%s", path);
  sibling(path, "DTA", dpath);
  sibling(path, "RSP", rpath);
  sibling(path, "EDT", epath);
  ped = *ed;
  pdta = exists(dpath);
  prsp = exists(rpath);
  readprofile(ppath, &op, bad);
  if (!editprofile(&op, &ped, &np, why)) return false;
  if (prsp && !pdta)
    return fail(why, "Its responses file (.RSP) has no data file (.DTA) beside it");
  if (!pdta) return true;
  if (prsp && rspcheck(rpath, dpath, &op, bad) == RSP_FOREIGN)
    return fail(why, "Its responses file (.RSP) does not belong to its data file (.DTA)");
  readdata(dpath, &op.sv, &od, bad);
  pdtaread = true;
  if (!editneedsrsp(&op, &ped)) return editcells(&op, &od, &ped, &np, &nd, why);
  if (!prsp) {
    const char* t = op.qu[ped.qn].type == 'A'
                        ? "The compared pair's counts need every response, and only totals are kept"
                        : "Its counts need every response, and the data file keeps only totals";
    return fail(why, t);
  }
  return editretally(rpath, &op, &od, &ped, &np, &nd, why, bad);
}

bool editprepare(const char* propath, const profedit* ed, long* touch, bool* hasdta, char* why,
                 defectfn bad) {
  why[0] = '\0';
  prepared = false;
  pbad = bad;
  pdtaread = false;
  bool ok = workout(propath, ed, why, bad);
  *touch = pdtaread ? edittouch(&op, &od, ed) : 0;
  *hasdta = pdta;
  if (!ok) return false;
  prepared = true;
  return true;
}

// ---- writing and reading NAME.EDT ------------------------------------------------------------

// NAME.EDT's text, built whole: at most the edit and a profile of 100 questions of 40 choices.
static char ebuf[8 * 1024 + (MAXQ * (4 * (PROLINE + 2) + MAXCHOICE * (CHOLINE + 2)) + 2 * PROLINE)];
static long elen;

static void put(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void put(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  long room = (long)sizeof ebuf - elen;
  int n = std::vsnprintf(ebuf + elen, (size_t)(room > 0 ? room : 0), format, ap);
  va_end(ap);
  elen += n < room ? n : room;
}

static void putedit(const profedit* ed) {
  put("edit,%d,%d,%d,%d,%d\r\n", ed->kind, ed->qn, ed->ch, ed->droppair ? 1 : 0,
      ed->kind == ADDQ ? ed->nchoice : ed->kind == ADDCH ? 1 : 0);
  if (ed->kind == ADDQ) {
    put("%c\r\n%s\r\n%s\r\n%s\r\n", ed->nq.type, ed->nq.text, ed->nq.summary, ed->nq.note);
    for (int c = 1; c <= ed->nchoice; ++c) put("%s\r\n", ed->nq.choice[c]);
  } else {
    put("-\r\n\r\n\r\n\r\n");
    if (ed->kind == ADDCH) put("%s\r\n", ed->nq.choice[1]);
  }
}

// The old profile's lines copied in after their count: the lines the profile reader takes.
static bool putprofile(const char* propath) {
  static char line[PROLINE + 2];
  dos::Stream* p = dos::fopen(propath, "r");
  if (!p) return false;
  long n = 0, at = elen;
  put("profile,%8ld\r\n", 0L);
  while (dos::fgets(line, sizeof line, p)) {
    char* nl = std::strchr(line, '\n');
    if (nl) *nl = '\0';
    put("%s\r\n", line);
    ++n;
  }
  dos::fclose(p);
  char count[40];
  say(count, sizeof count, "profile,%8ld", n);
  std::memcpy(ebuf + at, count, std::strlen(count));
  return true;
}

static bool writeedt(const journal* j, char* why) {
  step();
  elen = 0;
  put("TALLIX EDIT,1,%s\r\n", j->ready ? "ready" : "begun");
  putedit(&j->ed);
  for (int i = 0; i < j->nfile; ++i)
    put("file,%s,%s,%lu,%lu\r\n", j->f[i].ext, basenm(j->f[i].work), j->f[i].oldcrc,
        j->f[i].newcrc);
  if (!putprofile(ppath)) return fail(why, "the profile cannot be read");
  put("end\r\n");
  if (elen >= (long)sizeof ebuf) return fail(why, "the profile is too long for its journal");
  return putwhole(epath, ebuf, elen, why);
}

static char eline[PROLINE * 4];

// The next line of the journal without its line end; false at its end or on a line too long.
static bool getln(dos::Stream* f) {
  if (!dos::fgets(eline, sizeof eline, f)) return false;
  char* nl = std::strchr(eline, '\n');
  if (!nl) return false;
  *nl = '\0';
  return true;
}

static bool field(const char*& p, char* out, int cap) {
  int n = 0;
  while (*p && *p != ',') {
    if (n < cap - 1) out[n++] = *p;
    ++p;
  }
  out[n] = '\0';
  if (*p == ',') ++p;
  return true;
}

static bool linetext(dos::Stream* f, char* out, int max) {
  if (!getln(f) || (int)std::strlen(eline) > max) return false;
  std::strcpy(out, eline);
  return true;
}

// NAME.EDT read into `j`; false when it is not a whole journal.
static bool readedt(const char* path, journal* j) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return false;
  bool ok = getln(f) && std::strncmp(eline, "TALLIX EDIT,1,", 14) == 0;
  j->ready = ok && std::strcmp(eline + 14, "ready") == 0;
  ok = ok && (j->ready || std::strcmp(eline + 14, "begun") == 0) && getln(f) &&
       std::strncmp(eline, "edit,", 5) == 0;
  if (ok) {
    const char* p = eline + 5;
    char t[16];
    std::memset(&j->ed, 0, sizeof j->ed);
    field(p, t, sizeof t); j->ed.kind = (short)numval(t);
    field(p, t, sizeof t); j->ed.qn = (short)numval(t);
    field(p, t, sizeof t); j->ed.ch = (short)numval(t);
    field(p, t, sizeof t); j->ed.droppair = numval(t) != 0;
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
    if (j->nfile >= 3) { ok = false; break; }
    edtfile* e = &j->f[j->nfile++];
    const char* p = eline + 5;
    char t[24], w[16];
    field(p, e->ext, sizeof e->ext);
    field(p, w, sizeof w);
    char dir[PATHMAX];
    folder(path, dir);
    say(e->work, PATHMAX, "%s%s", dir, w);
    field(p, t, sizeof t); e->oldcrc = std::strtoul(t, nullptr, 10);
    field(p, t, sizeof t); e->newcrc = std::strtoul(t, nullptr, 10);
  }
  // eline now holds "profile,n": the old profile's lines, then "end".
  long n = ok && std::strncmp(eline, "profile,", 8) == 0 ? numval(eline + 8) : -1;
  ok = ok && n >= 0;
  for (long i = 0; ok && i < n; ++i) ok = getln(f);
  ok = ok && getln(f) && std::strcmp(eline, "end") == 0;
  dos::fclose(f);
  return ok;
}

// The old profile held in NAME.EDT, copied out to a work file and read.
static bool oldprofile(const char* path, profile* pr, defectfn bad) {
  char work[PATHMAX];
  worknm(path, work);
  dos::Stream* f = dos::fopen(path, "r");
  dos::Stream* w = f ? dos::fopen(work, "w") : nullptr;
  bool ok = f && w;
  while (ok && getln(f) && std::strncmp(eline, "profile,", 8) != 0) {}
  long n = ok ? numval(eline + 8) : 0;
  for (long i = 0; ok && i < n; ++i) {
    ok = getln(f);
    if (ok) dos::fprintf(w, "%s\n", eline);
  }
  if (f) dos::fclose(f);
  if (w && dos::fclose(w) != 0) ok = false;
  if (ok) readprofile(work, pr, bad);
  dos::remove(work);
  return ok;
}

// ---- putting the edit in place ---------------------------------------------------------------

static void dropworks(const journal* j) {
  for (int i = 0; i < j->nfile; ++i)
    if (exists(j->f[i].work)) dos::remove(j->f[i].work);
}

// The new file of one journal line worked out again from the old one (which is still in place)
// into its work file.
static bool rework(const journal* j, int i, char* why) {
  const edtfile* e = &j->f[i];
  if (!oldprofile(epath, &op, pbad)) return fail(why, "its journal cannot be read");
  ped = j->ed;
  if (!editprofile(&op, &ped, &np, why)) return false;
  bool ok;
  if (std::strcmp(e->ext, "PRO") == 0) {
    ok = writeprofile(e->work, &np, why);
  } else if (std::strcmp(e->ext, "DTA") == 0) {
    readdata(dpath, &op.sv, &od, pbad);
    ok = editneedsrsp(&op, &ped) ? editretally(rpath, &op, &od, &ped, &np, &nd, why, pbad)
                                 : editcells(&op, &od, &ped, &np, &nd, why);
    ok = ok && writedata(e->work, &np.sv, &nd, why);
  } else {
    unsigned long dtacrc = 0;
    for (int k = 0; k < j->nfile; ++k)
      if (std::strcmp(j->f[k].ext, "DTA") == 0) dtacrc = j->f[k].newcrc;
    ok = editrsp(rpath, e->work, &op, &ped, &np, dtacrc, why, pbad) && syncfile(e->work);
  }
  if (ok && filecrc(e->work) != e->newcrc) {
    dos::remove(e->work);
    return fail(why, "the edit worked out again differs from the one begun");
  }
  return ok;
}

// Every file of the journal brought to its new state, then the journal removed.
static bool finish(const journal* j, char* why) {
  for (int i = 0; i < j->nfile; ++i) {
    const edtfile* e = &j->f[i];
    char target[PATHMAX];
    sibling(ppath, e->ext, target);
    unsigned long cur = filecrc(target);
    if (cur == e->newcrc) {
      if (exists(e->work)) dos::remove(e->work);
      continue;
    }
    if (cur != e->oldcrc) {
      say(why, 81, "%s was changed while its survey was edited", basenm(target));
      return false;
    }
    if (!(exists(e->work) && filecrc(e->work) == e->newcrc)) {
      if (exists(e->work)) dos::remove(e->work);
      if (!rework(j, i, why)) return false;
    }
    if (!renameinto(e->work, target)) {
      std::snprintf(why, 81, "%s cannot be replaced", basenm(target));
      return false;
    }
  }
  step();
  if (dos::remove(epath) != 0) return fail(why, "its journal (.EDT) cannot be removed");
  syncdir(epath);
  return true;
}

static bool anyreplaced(const journal* j) {
  for (int i = 0; i < j->nfile; ++i) {
    char target[PATHMAX];
    sibling(ppath, j->f[i].ext, target);
    if (j->f[i].newcrc != j->f[i].oldcrc && filecrc(target) == j->f[i].newcrc) return true;
  }
  return false;
}

static edtfile* addwork(journal* j, const char* ext, const char* target) {
  edtfile* e = &j->f[j->nfile++];
  std::snprintf(e->ext, sizeof e->ext, "%s", ext);
  worknm(target, e->work);
  e->oldcrc = filecrc(target);
  e->newcrc = 0;
  return e;
}

// The edit taken back before any file was replaced: its work files and the journal removed.
static bool undo(const journal* j) {
  dropworks(j);
  if (dos::remove(epath) != 0) return false;
  syncdir(epath);
  return true;
}

bool editcommit(char* why) {
  why[0] = '\0';
  if (!prepared) return fail(why, "There is no edit to put in place");
  prepared = false;
  stepno = 0;
  jn.ready = false;
  jn.ed = ped;
  jn.nfile = 0;
  edtfile *dta = nullptr, *rsp = nullptr, *pro;
  if (pdta) dta = addwork(&jn, "DTA", dpath);
  if (prsp) rsp = addwork(&jn, "RSP", rpath);
  pro = addwork(&jn, "PRO", ppath);
  if (!writeedt(&jn, why)) return false;  // begun: the work files are named
  step();
  bool ok = !dta || writedata(dta->work, &np.sv, &nd, why);
  if (ok && dta) dta->newcrc = filecrc(dta->work);
  step();
  ok = ok && (!rsp || (editrsp(rpath, rsp->work, &op, &ped, &np, dta->newcrc, why, pbad) &&
                       syncfile(rsp->work)));
  if (ok && rsp) rsp->newcrc = filecrc(rsp->work);
  step();
  ok = ok && writeprofile(pro->work, &np, why);
  if (ok) pro->newcrc = filecrc(pro->work);
  jn.ready = true;
  if (!ok || !writeedt(&jn, why)) {
    undo(&jn);
    return false;
  }
  if (finish(&jn, why)) return true;
  char t[81];
  std::snprintf(t, sizeof t, "%s; it is finished at the next start", why);
  std::strcpy(why, t);
  return false;
}

// ---- the check at a program's start ----------------------------------------------------------

edtstate edtcheck(const char* propath, defectfn bad) {
  std::snprintf(ppath, PATHMAX, "%s", propath);
  sibling(propath, "DTA", dpath);
  sibling(propath, "RSP", rpath);
  sibling(propath, "EDT", epath);
  if (!exists(epath)) return EDT_NONE;
  pbad = bad;
  prepared = false;
  stepno = 0;
  if (!readedt(epath, &jn)) bad(epath, "is not a whole edit journal");
  char why[81] = "";
  if (!jn.ready) {  // stopped while its work files were written: nothing was replaced
    if (undo(&jn)) return EDT_UNDONE;
    bad(epath, "cannot be removed");
  }
  if (finish(&jn, why)) return EDT_FINISHED;
  if (!anyreplaced(&jn) && undo(&jn)) return EDT_UNDONE;
  char t[81];
  std::snprintf(t, sizeof t, "could not be finished: %s", why);
  bad(epath, t);
  return EDT_NONE;
}
