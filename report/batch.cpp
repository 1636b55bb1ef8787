// The survey taken without screens, and the check and the report of BATCH.h. A defect of a survey
// file, which the survey library hands to its routine, ends the command on that survey: the
// routine throws it to the command, which gives it as its line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BATCH.h"
#include "dirlist.h"
#include "dosname.h"
#include "replace.h"

namespace {

struct refusal {
  char text[BATCHLINE];
};

// The survey a command works on: its name, its files, what was read of them. Each command keeps
// its own (the profile and the data file are large) and hands it down.
struct batchsv {
  char nm[BASELEN];
  char pro[SURVPATH], dta[SURVPATH], rsp[SURVPATH];
  profile pr;
  datafile df;
};

using dos::bare;

// A defect of a survey file, as the survey library hands it: the file and what is wrong, thrown
// to the command, which puts the survey's name in front.
[[noreturn]] void thrown(const char* file, const defect& what) {
  char w[128];
  defectline(what, w, sizeof w);
  refusal d;
  std::snprintf(d.text, sizeof d.text, "%s %s", bare(file), w);
  throw d;
}

// The line of a defect thrown: "NAME: NAME.RSP is damaged ...".
void refusedline(const batchsv* bs, const refusal& d, char (&line)[BATCHLINE]) {
  std::snprintf(line, sizeof line, "%s: %s", bs->nm, d.text);
}

void paths(batchsv* bs, const char* dir, const char* name) {
  std::snprintf(bs->nm, sizeof bs->nm, "%s", name);
  for (char* p = bs->nm; *p; ++p) *p = dos::upper(*p);
  std::snprintf(bs->dta, sizeof bs->dta, "%s%s.DTA", dir, bs->nm);
  std::snprintf(bs->rsp, sizeof bs->rsp, "%s%s.RSP", dir, bs->nm);
  profileof(bs->dta, bs->pro);
}

// What taking the survey found, for its line.
struct taken {
  int status;            // 0 well or mended, 1 not
  char said[BATCHLINE];  // "NAME: ..." what was found or put right
  bool havedta, haversp;
};

void add(char* line, const char* text) {
  size_t n = std::strlen(line);
  std::snprintf(line + n, BATCHLINE - n, "%s%s", n ? "; " : "", text);
}

// The survey taken: locked, its edit journal checked, the folder swept, the profile read, and
// NAME.DTA and NAME.RSP told apart, an interrupted change finished or dropped. The lock is held
// on return with status 0 (and for a foreign NAME.RSP, status 1); otherwise let go.
taken take(batchsv* bs, const char* dir, const char* name) {
  taken t{};
  char t1[BATCHLINE];
  paths(bs, dir, name);
  if (!legalname(bs->nm)) {
    std::snprintf(t.said, sizeof t.said, "%s is not the name of a survey", name);
    t.status = 1;
    return t;
  }
  if (!dos::readable(bs->pro) && !dos::readable(bs->dta)) {
    std::snprintf(t.said, sizeof t.said, "%s: there is no such survey (no %s)", bs->nm,
                  bare(bs->pro));
    t.status = 1;
    return t;
  }
  if (!survlock(bs->pro)) {
    if (survheld()) std::snprintf(t.said, sizeof t.said, "%s is in use in another window", bs->nm);
    else std::snprintf(t.said, sizeof t.said, "%s could not be read", bare(bs->pro));
    t.status = 1;
    return t;
  }
  try {
    switch (edtcheck(bs->pro, thrown)) {
      case EDT_FINISHED:
        std::snprintf(t.said, sizeof t.said, "an edit of the profile broken off was finished");
        break;
      case EDT_UNDONE:
        std::snprintf(t.said, sizeof t.said, "an edit of the profile broken off was undone");
        break;
      default: break;
    }
    dos::sweep(dir);
    readprofile(bs->pro, &bs->pr, thrown);
    t.havedta = dos::readable(bs->dta);
    if (t.havedta) {
      readdata(bs->dta, &bs->pr.sv, &bs->df, thrown);
      t.haversp = true;
      switch (rspcheck(bs->rsp, bs->dta, &bs->pr, thrown)) {
        case RSP_NONE: t.haversp = false; break;
        case RSP_FINISHED:
          std::snprintf(t1, sizeof t1,
                        "the last change was broken off after %s had it: %s now holds it too",
                        bare(bs->rsp), bare(bs->dta));
          add(t.said, t1);
          readdata(bs->dta, &bs->pr.sv, &bs->df, thrown);
          break;
        case RSP_DROPPED:
          std::snprintf(t1, sizeof t1,
                        "the last change (%s) was broken off before it reached %s: it has been "
                        "taken out of %s",
                        rspnote(), bare(bs->dta), bare(bs->rsp));
          add(t.said, t1);
          break;
        case RSP_FOREIGN:
          std::snprintf(t1, sizeof t1,
                        "%s is not the data file that %s was kept for: start TLXRESP to set %s "
                        "aside",
                        bare(bs->dta), bare(bs->rsp), bare(bs->rsp));
          add(t.said, t1);
          t.status = 1;
          break;
        case RSP_DAMAGED:
          std::snprintf(t1, sizeof t1, "%s is damaged at %s: start TLXRESP to set it aside",
                        bare(bs->rsp), rspnote());
          add(t.said, t1);
          t.status = 1;
          break;
        default: break;
      }
    } else if (dos::readable(bs->rsp)) {
      std::snprintf(t1, sizeof t1,
                    "%s is not there, but %s is: start TLXRESP's \"Add Data 1st Time\" to make it "
                    "anew",
                    bare(bs->dta), bare(bs->rsp));
      add(t.said, t1);
      t.status = 1;
    }
  } catch (const refusal& d) {
    survunlock();
    refusedline(bs, d, t.said);
    t.status = 1;
    return t;
  }
  // the line begins with the survey's name
  std::snprintf(t1, sizeof t1, "%s: %s", bs->nm, t.said);
  std::snprintf(t.said, sizeof t.said, "%s", t1);
  return t;
}

// The line of a survey that is well: what it holds.
void wellline(const batchsv* bs, const taken& t, char* line) {
  char what[200];
  if (!t.havedta) {
    std::snprintf(what, sizeof what, "well: a profile without data");
  } else if (!t.haversp) {
    std::snprintf(what, sizeof what, "well: %d responses, none kept one by one",
                  bs->df.hd.response);
  } else {
    long kept = 0;
    try {
      kept = rspkept(bs->rsp, &bs->pr, thrown);
    } catch (const refusal&) {  // the count left at 0: take() has read the file whole already
    }
    std::snprintf(what, sizeof what, "well: %d responses, %ld of them kept one by one",
                  bs->df.hd.response, kept);
  }
  const char* colon = std::strchr(t.said, ':');
  bool more = colon && colon[1] && colon[2];
  if (more) std::snprintf(line, BATCHLINE, "%s; %s", t.said, what);
  else std::snprintf(line, BATCHLINE, "%s: %s", bs->nm, what);
}

}  // namespace

int batchcheck(const char* dir, const char* name, void (*each)(const char* line, void* ctx),
               void* ctx, char (&err)[BATCHLINE]) {
  err[0] = '\0';
  std::vector<std::string> names;
  if (name) {
    names.push_back(name);
  } else {
    // every survey of the folder: its profiles and data files, each name once
    for (const char* pat : {"*.PRO", "*.DTA"})
      for (const std::string& f : dos::dirlist(dir, pat)) {
        std::string base = f.substr(0, f.rfind('.'));
        for (char& c : base) c = dos::upper(c);
        bool seen = false;
        for (const std::string& n : names) seen = seen || n == base;
        if (!seen && legalname(base.c_str())) names.push_back(base);
      }
    std::sort(names.begin(), names.end());
    if (names.empty()) dos::sweep(dir);
  }
  static batchsv bs;
  int bad = 0;
  char line[BATCHLINE], first[BATCHLINE] = "";
  if (names.empty()) each("there is no survey in the folder", ctx);
  for (const std::string& n : names) {
    taken t = take(&bs, dir, n.c_str());
    if (t.status == 0) wellline(&bs, t, line);
    else std::snprintf(line, sizeof line, "%s", t.said);
    survunlock();
    if (t.status) {
      if (!bad) std::snprintf(first, sizeof first, "%s", line);
      ++bad;
    }
    each(line, ctx);
  }
  if (bad == 1) std::snprintf(err, sizeof err, "%s", first);
  else if (bad > 1)
    std::snprintf(err, sizeof err, "%d of %d surveys are not well; the first: %s", bad,
                  static_cast<int>(names.size()), first);
  return bad ? 1 : 0;
}

int batchreport(const char* dir, const char* name, bool force,
                void (*each)(const char* line, void* ctx), void* ctx, char (&err)[BATCHLINE]) {
  err[0] = '\0';
  static batchsv bs;
  taken t = take(&bs, dir, name);
  if (t.status == 0 && !t.havedta) {
    std::snprintf(t.said, sizeof t.said, "%s: there is no data file %s to report", bs.nm,
                  bare(bs.dta));
    t.status = 1;
  }
  if (t.status) {
    survunlock();
    std::snprintf(err, sizeof err, "%s", t.said);
    return 1;
  }
  // As TLXRESP's report commands: a data file without responses, or whose counts break a rule of
  // a tally, is not reported.
  char why[WHYLEN];
  if (bs.df.hd.response == 0) {
    survunlock();
    std::snprintf(err, sizeof err, "%s: %s holds no responses yet: there is nothing to report",
                  bs.nm, bare(bs.dta));
    return 1;
  }
  if (!tabcheck(&bs.pr, &bs.df, why)) {
    survunlock();
    std::snprintf(err, sizeof err, "%s: %s is defective: %s; nothing has been written", bs.nm,
                  bare(bs.dta), why);
    return 1;
  }
  static exports ex;
  exportpaths(bs.dta, &ex);
  if (!force)
    for (int k = 0; k < NEXPORT; ++k)
      if (!exportours(&ex, k)) {
        survunlock();
        std::snprintf(err, sizeof err,
                      "%s: %s is there, and TALLIX did not make it: nothing written (--force "
                      "writes over it)",
                      bs.nm, bare(ex.path[k]));
        return 1;
      }
  int status = 0;
  try {
    if (t.haversp) {
      rspsum sm;
      if (!rspread(bs.rsp, nullptr, &sm, nullptr, nullptr)) thrown(bs.rsp, rspfault(&sm));
      rptverify(sm.kept, sm.verified, sm.diffs);
    }
    rptlayout(&bs.pr, &bs.df, bare(bs.dta));
    exportwrite(t.haversp ? bs.rsp : "", thrown, &ex);
  } catch (const refusal& d) {
    survunlock();
    refusedline(&bs, d, err);
    return 1;
  }
  survunlock();
  // what was put right, said even when all is then well
  const char* colon = std::strchr(t.said, ':');
  if (colon && colon[1] && colon[2]) std::snprintf(err, sizeof err, "%s", t.said);
  char line[BATCHLINE];
  for (int k = 0; k < NEXPORT; ++k) {
    if (ex.ok[k]) {
      std::string h = dos::host_path(ex.path[k]);
      each(h.c_str(), ctx);
    } else if (!status) {
      std::snprintf(line, sizeof line, "%s: %s not written: %s", bs.nm, bare(ex.path[k]),
                    ex.why[k]);
      std::snprintf(err, sizeof err, "%s", line);
      status = 1;
    }
  }
  return status;
}

int batchimport(const char* dir, const char* name, const char* file, bool goodrows,
                void (*refused)(const char* line, void* ctx), void* ctx, char (&out)[BATCHLINE],
                char (&err)[BATCHLINE]) {
  out[0] = err[0] = '\0';
  static batchsv bs;
  taken t = take(&bs, dir, name);
  if (t.status) {
    survunlock();
    std::snprintf(err, sizeof err, "%s", t.said);
    return 1;
  }
  const char* colon = std::strchr(t.said, ':');
  if (colon && colon[1] && colon[2]) std::snprintf(err, sizeof err, "%s", t.said);
  if (!t.havedta) {
    bs.df.hd = dtahead{};
    bs.df.ncell = cellcount(&bs.pr.sv, 0);
    std::memset(bs.df.c, 0, sizeof(cell) * bs.df.ncell);
  }
  static impfound fd;
  int status = 1;
  char line[BATCHLINE];
  try {
    impread(file, &bs.pr, &bs.df, &fd);
    if (!fd.fileok) {
      std::snprintf(err, sizeof err, "%s: %s: %s", bs.nm, file, fd.why);
    } else {
      for (int k = 0; k < fd.listed; ++k) {
        impline(&fd.list[k], line, sizeof line);
        refused(line, ctx);
      }
      if (fd.refused > fd.listed) {
        std::snprintf(line, sizeof line, "and %ld more rows refused", fd.refused - fd.listed);
        refused(line, ctx);
      }
      if (fd.rows == 0) {
        std::snprintf(out, sizeof out, "%s: %s holds no rows: nothing added", bs.nm, file);
        status = 0;
      } else if (fd.taken == 0) {
        std::snprintf(err, sizeof err, "%s: every row of %s refused: nothing added", bs.nm, file);
      } else if (fd.refused && !goodrows) {
        std::snprintf(err, sizeof err,
                      "%s: %ld of the %ld rows of %s refused: nothing added (--good-rows adds the "
                      "%ld others)",
                      bs.nm, fd.refused, fd.rows, file, fd.taken);
      } else {
        short base = 0;
        long nextid = 1;
        if (t.haversp) rspinfo(bs.rsp, &base, &nextid, thrown);
        char why[IMPRULE];
        if (!impadd(bs.rsp, bs.dta, &bs.pr, t.havedta, t.haversp, nextid, why)) {
          if (impkept()) std::snprintf(err, sizeof err, "%s: %s", bs.nm, why);
          else std::snprintf(err, sizeof err, "%s: %s; nothing added", bs.nm, why);
        } else {
          std::snprintf(out, sizeof out, "%s: %ld responses added from %s, numbered %ld to %ld%s",
                        bs.nm, fd.taken, file, nextid, nextid + fd.taken - 1,
                        fd.refused ? " (the refused rows left out)" : "");
          status = 0;
        }
      }
    }
  } catch (const refusal& d) {
    refusedline(&bs, d, err);
    status = 1;
  }
  survunlock();
  return status;
}
