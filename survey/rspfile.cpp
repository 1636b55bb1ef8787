// The responses file NAME.RSP read: a block at a time, line by line, each record checked against
// the format and against the records before it, in one pass that keeps an index of where every
// response's last answers stand, and the readers built on that pass.
//
//   TALLIX RESPONSES,v,base,crc     v: 2 or 3; base: the responses NAME.DTA held when the file
//                                   was started; crc: NAME.DTA's then (or when last rewritten)
//   +id,crc,a1,...,aq               a response added (ids from 1, each given once, ascending)
//   -id,crc                         response id deleted
//   -0,crc,a1,...,aq                a response of the base deleted (base one less)
//   *id,crc,a1,...,aq               response id changed (version 3)
//   =id,crc,k                       response id verified, k differences (version 3)
//   #n,crc                          the next n records are one change with it (version 3)
//
// crc: NAME.DTA's CRC-32 once the record's change is applied. The answers are in the text forms
// of answers.cpp.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "commit.h"
#include "rspint.h"

// ---- the file a block at a time --------------------------------------------------------------

bool rspopen(rspin* in, const char* path) {
  in->h = dos::open(path);
  in->off = 0;
  in->pos = in->len = 0;
  in->failed = false;
  in->end = false;
  in->sum = in->ctrlz = false;
  in->crc = 0;
  return in->h >= 0;
}

void rspclose(rspin* in) {
  if (in->h >= 0) dos::close(in->h);
  in->h = -1;
}

// More bytes into the buffer: false at the end (or on a failed read).
static bool refill(rspin* in) {
  if (in->end || in->failed) return false;
  in->off += in->len;
  in->pos = in->len = 0;
  int n = dos::read(in->h, in->buf, sizeof in->buf);
  if (n < 0) in->failed = true;
  if (n <= 0) {
    in->end = true;
    return false;
  }
  // a Ctrl-Z ends a DOS text file
  const char* z = static_cast<const char*>(std::memchr(in->buf, 0x1A, (size_t)n));
  if (z) {
    n = (int)(z - in->buf);
    in->end = in->ctrlz = true;
  }
  if (in->sum) in->crc = crc32(in->buf, n, in->crc);
  in->len = n;
  return n > 0;
}

bool rspseek(rspin* in, long at) {
  if (at >= in->off && at < in->off + in->len) {
    in->pos = (int)(at - in->off);
    return true;
  }
  if (dos::lseek(in->h, at, SEEK_SET) != at) return false;
  in->off = at;
  in->pos = in->len = 0;
  in->end = false;
  return true;
}

int rspline(rspin* in, char (&line)[RSPLINE + 2], long* at, bool* ended) {
  int n = 0;
  *at = in->off + in->pos;
  *ended = false;
  for (;;) {
    if (in->pos >= in->len && !refill(in)) break;
    const char* from = in->buf + in->pos;
    int room = in->len - in->pos;
    const char* nl = static_cast<const char*>(std::memchr(from, '\n', (size_t)room));
    int take = nl ? (int)(nl - from) : room;
    int copy = take < RSPLINE + 1 - n ? take : RSPLINE + 1 - n;
    if (copy > 0) std::memcpy(line + n, from, (size_t)copy);
    n += copy;
    in->pos += take + (nl ? 1 : 0);
    if (nl) {
      *ended = true;
      break;
    }
  }
  if (!*ended && n == 0) return -1;
  if (n > RSPLINE) n = RSPLINE + 1;
  else if (*ended && n > 0 && line[n - 1] == '\r') --n;
  line[n] = '\0';
  return n;
}

// ---- one record ------------------------------------------------------------------------------

// Plain digits at *t up to `max`: the number, *t moved past; -1 when none or too large.
static long long digits(const char** t, long long max) {
  const char* p = *t;
  long long v = 0;
  if (*p < '0' || *p > '9') return -1;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > max) return -1;
  }
  *t = p;
  return v;
}

// The q answers of a record, each after its comma, to the end of the line: made into rs, or only
// checked (rs null).
static const char* answers(const char* t, const profile* pr, response* rs) {
  for (int j = 1; j <= pr->sv.q; ++j) {
    if (*t++ != ',') return "fewer answers than questions";
    bool fit = rs ? answerat(&pr->qu[j], pr->sv.choicenum[j], &t, &rs->an[j])
                  : answerfits(&pr->qu[j], pr->sv.choicenum[j], &t);
    if (!fit) {
      static char why[64];
      std::snprintf(why, sizeof why, "the answer to question %d does not fit it", j);
      return why;
    }
  }
  return *t == '\0' ? "" : "more answers than questions";
}

const char* rspparse(const char* t, const profile* pr, rsprec* r, bool make) {
  static const char NOREC[] = "the line is not a record";
  r->kind = *t++;
  if (!std::strchr("+-*=#", r->kind) || r->kind == '\0') return NOREC;
  long long id = digits(&t, MAXID);
  if (id < 0 || *t++ != ',') return NOREC;
  long long crc = digits(&t, 0xFFFFFFFFLL);
  if (crc < 0) return NOREC;
  r->id = (long)id;
  r->crc = (unsigned long)crc;
  r->k = 0;
  r->rs.id = r->id;
  switch (r->kind) {
    case '#':
      if (id == 0) return "a group of no records";
      return *t ? NOREC : "";
    case '=': {
      if (id == 0 || *t++ != ',') return NOREC;
      long long k = digits(&t, MAXQ);
      if (k < 0 || *t) return NOREC;
      r->k = (short)k;
      return "";
    }
    case '-':
      if (id > 0) return *t ? NOREC : "";
      break;
    default:
      if (id == 0) return "a record of response 0";
  }
  if (!pr) return *t == ',' ? "" : NOREC;  // read for its numbers alone
  return answers(t, pr, make ? &r->rs : nullptr);
}

int rspformat(const profile* pr, char kind, long id, short k, const response* rs, unsigned long crc,
              char* out, const short* packed) {
  char* p = out;
  p += std::sprintf(p, "%c%ld,%lu", kind, id, crc & 0xFFFFFFFFUL);
  if (kind == '=') p += std::sprintf(p, ",%d", k);
  if (kind == '+' && packed)
    for (int j = 1; j <= pr->sv.q; ++j) {
      *p++ = ',';
      p = packedtext(pr->qu[j].type, &packed, p);
    }
  else if (kind == '+' || kind == '*' || (kind == '-' && id == 0))
    for (int j = 1; j <= pr->sv.q; ++j) {
      *p++ = ',';
      answertext(&pr->qu[j], pr->sv.choicenum[j], &rs->an[j], p);
      p += std::strlen(p);
    }
  *p++ = '\r';
  *p++ = '\n';
  *p = '\0';
  return (int)(p - out);
}

// ---- the index -------------------------------------------------------------------------------

enum : unsigned char { ADDED = 1, LIVE = 2, VERIFIED = 4 };
static long where[MAXID + 1];           // the offset of each response's last + or * record
static unsigned char state[MAXID + 1];  // ADDED, LIVE, VERIFIED
static short diffs[MAXID + 1];          // the k of its last = record
static long indexed;                    // the highest id the index holds (cleared up to it)
static char readpath[SURVPATH];

static long readings;  // the whole readings made

long rspreading() { return readings; }
long rspwhere(long id) { return id > 0 && id <= indexed ? where[id] : 0; }
void rspsetwhere(long id, long at) {
  if (id > 0 && id <= MAXID) where[id] = at;
}
const char* rspreadpath() { return readpath; }
bool rsplive(long id) { return id > 0 && id <= indexed && (state[id] & LIVE); }
bool rspverified(long id) { return rsplive(id) && (state[id] & VERIFIED); }
short rspdiffs(long id) { return rspverified(id) ? diffs[id] : 0; }

// ---- the last reading kept ------------------------------------------------------------------
// A whole reading stands for the file, and rspread gives it again without reading, while the file
// is the one read: the same device and inode, size and times of change, taken before and after
// the reading. Each writer of a survey's files forgets it as it writes that file (rspforget), so that a
// change this program makes within one tick of the file system's clock is never taken for none.

namespace {

struct fileid {
  dev_t dev;
  ino_t ino;
  off_t size;
  long msec, mnsec, csec, cnsec;
};

bool identify(const char* path, fileid* id) {
  struct stat st;
  if (::stat(dos::host_path(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *id = {st.st_dev,          st.st_ino,
         st.st_size,         (long)st.st_mtim.tv_sec,
         st.st_mtim.tv_nsec, (long)st.st_ctim.tv_sec,
         st.st_ctim.tv_nsec};
  return true;
}

bool same(const fileid* a, const fileid* b) {
  return a->dev == b->dev && a->ino == b->ino && a->size == b->size && a->msec == b->msec &&
         a->mnsec == b->mnsec && a->csec == b->csec && a->cnsec == b->cnsec;
}

// What of the profile the answers were checked against: the number of questions and each one's
// type and choices, as a CRC (0: read for the numbers alone).
unsigned long profilecrc(const profile* pr) {
  if (!pr) return 0;
  char shape[2 * (MAXQ + 1)];
  int n = pr->sv.q;
  if (n < 0 || n > MAXQ) n = n < 0 ? 0 : MAXQ;
  shape[0] = (char)n;
  shape[1] = 0;
  for (int j = 1; j <= n; ++j) {
    shape[2 * j] = pr->qu[j].type;
    shape[2 * j + 1] = (char)pr->sv.choicenum[j];
  }
  return crc32(shape, 2 * (n + 1)) | 1;
}

struct keptread {
  bool valid;
  char path[SURVPATH];
  fileid id;
  unsigned long prcrc;
  bool crcknown;  // the reading went through every byte of the file: crc is the file's
  unsigned long crc;
  rspsum sm;
} kept;

// Whether the kept reading stands for `path` as it is now.
bool stillkept(const char* path) {
  fileid now;
  return kept.valid && std::strcmp(kept.path, path) == 0 && identify(path, &now) &&
         same(&now, &kept.id);
}

}  // namespace

void rspforget(const char* path) {
  fileid now;
  if (kept.valid && (std::strcmp(path, kept.path) == 0 ||
                     (identify(path, &now) && now.dev == kept.id.dev && now.ino == kept.id.ino)))
    kept.valid = false;
}

bool rspkeptcrc(const char* path, unsigned long* crc) {
  if (!kept.crcknown || !stillkept(path)) return false;
  *crc = kept.crc;
  return true;
}

// ---- the one pass ----------------------------------------------------------------------------

static const char HEAD[] = "TALLIX RESPONSES,";
static char line[RSPLINE + 2];
static rsprec rec;
static rspin rd;

static bool damaged(rspsum* sm, long lineno, const char* what) {
  std::snprintf(sm->damage, sizeof sm->damage, "line %ld: %s", lineno, what);
  return false;
}

// The head line into sm; false when it is not one (sm says why).
static bool readhead(rspsum* sm) {
  long at;
  bool ended;
  int n = rspline(&rd, line, &at, &ended);
  if (n < 0 || std::strncmp(line, HEAD, sizeof HEAD - 1) != 0)
    return damaged(sm, 1, "the head line is not that of a responses file");
  const char* t = line + sizeof HEAD - 1;
  long long v = digits(&t, 999);
  if (v > 3) {
    sm->newer = true;
    return false;
  }
  long long base = v < 2 || *t++ != ',' ? -1 : digits(&t, MAXCOUNT);
  long long crc = base < 0 || *t++ != ',' ? -1 : digits(&t, 0xFFFFFFFFLL);
  if (crc < 0 || *t || !ended)
    return damaged(sm, 1, "the head line is not that of a responses file");
  sm->version = (short)v;
  sm->headbase = sm->base = (short)base;
  sm->headcrc = sm->before = sm->lastcrc = (unsigned long)crc;
  sm->lastat = rd.off + rd.pos;
  return true;
}

// What is wrong with a checked record among those before it; "" when nothing.
static const char* against(const rspsum* sm, long left, unsigned long grpcrc, long maxid) {
  const rsprec* r = &rec;
  if (sm->version < 3 && (r->kind == '*' || r->kind == '=' || r->kind == '#'))
    return "a record of version 3 in a file of version 2";
  if (left > 0 && r->kind == '#') return "a group inside a group";
  if (left > 0 && r->crc != grpcrc) return "a record of a group with a crc of its own";
  switch (r->kind) {
    case '+': return r->id > maxid ? "" : "a response number given twice or out of order";
    case '-':
      if (r->id == 0) return sm->base > 0 ? "" : "a response of the base deleted when none is left";
      return rsplive(r->id) ? "" : "a response deleted that is not there";
    case '*': return rsplive(r->id) ? "" : "a response changed that is not there";
    case '=': return rsplive(r->id) ? "" : "a response verified that is not there";
  }
  return "";
}

bool rspread(const char* rsppath, const profile* pr, rspsum* sm,
             void (*each)(const rsprec* r, void* ctx), void* ctx) {
  // A reading whose answers were checked against this profile (or any, when none is given)
  // serves again; one that hands on its records reads them.
  unsigned long prcrc = profilecrc(pr);
  if (!each && (!pr || kept.prcrc == prcrc) && stillkept(rsppath)) {
    *sm = kept.sm;
    return true;
  }
  kept.valid = false;
  ++readings;
  fileid before;
  bool known = identify(rsppath, &before);
  for (long id = 1; id <= indexed; ++id) where[id] = 0, state[id] = 0, diffs[id] = 0;
  indexed = 0;
  std::memset(sm, 0, sizeof *sm);
  sm->nextid = 1;
  sm->lastwhole = true;
  std::snprintf(readpath, sizeof readpath, "%s", rsppath);
  if (!rspopen(&rd, rsppath)) {
    sm->noread = true;
    return false;
  }
  rd.sum = true;
  bool ok = readhead(sm);
  long lineno = 1, left = 0, maxid = 0;
  unsigned long grpcrc = 0;
  while (ok) {
    long at;
    bool ended;
    int n = rspline(&rd, line, &at, &ended);
    if (n < 0) break;
    ++lineno;
    if (!ended) {                // the last line, cut off before its line end
      const char* t = line + 1;  // the number it names, when the cut left it whole
      long long id = digits(&t, MAXID);
      sm->cutkind = line[0];
      sm->cutid = id > 0 && *t == ',' ? (long)id : 0;
      if (left == 0) {
        sm->before = sm->lastcrc;
        sm->lastline = lineno;
        sm->lastat = at;
        sm->lastkind = line[0];
        sm->lastn = 0;
        sm->lastid = sm->lastkind == '#' ? 0 : sm->cutid;
      }
      sm->lastwhole = false;
      break;
    }
    if (n > RSPLINE) {
      ok = damaged(sm, lineno, "the line is too long for a record");
      break;
    }
    if ((int)std::strlen(line) != n) {
      ok = damaged(sm, lineno, "the line holds a zero byte");
      break;
    }
    const char* why = rspparse(line, pr, &rec, false);
    if (!*why) why = against(sm, left, grpcrc, maxid);
    if (*why) {
      ok = damaged(sm, lineno, why);
      break;
    }
    rec.line = lineno;
    rec.at = at;
    rec.ingroup = left > 0;
    if (left == 0) {  // a change begins
      sm->before = sm->lastcrc;
      sm->lastline = lineno;
      sm->lastat = at;
      sm->lastkind = rec.kind;
      sm->lastid = rec.kind == '#' ? 0 : rec.id;
      sm->lastn = rec.kind == '#' ? rec.id : 0;
      sm->lastwhole = rec.kind != '#';
      if (rec.kind == '#') left = rec.id, grpcrc = rec.crc;
    } else {
      if (rec.kind == '+') ++sm->lastid;
      if (--left == 0) sm->lastwhole = true;
    }
    if (each) each(&rec, ctx);
    long id = rec.id;
    switch (rec.kind) {
      case '+':
        maxid = indexed = id;
        where[id] = at;
        state[id] = ADDED | LIVE;
        break;
      case '*':
        where[id] = at;
        state[id] = (unsigned char)(state[id] & ~VERIFIED);
        break;
      case '=':
        state[id] |= VERIFIED;
        diffs[id] = rec.k;
        break;
      case '-':
        if (id == 0) sm->base = (short)(sm->base - 1);
        else state[id] = (unsigned char)(state[id] & ~(LIVE | VERIFIED));
        break;
    }
    sm->lastcrc = rec.crc;
  }
  if (ok && left > 0) sm->lastwhole = false;  // a group short of records at the end
  if (rd.failed) {
    sm->noread = true;
    ok = false;
  }
  bool whole = ok && rd.end && !rd.ctrlz;
  rspclose(&rd);
  sm->nextid = maxid + 1;
  for (long id = 1; id <= indexed; ++id)
    if (state[id] & LIVE) {
      ++sm->kept;
      if (state[id] & VERIFIED) ++sm->verified, sm->diffs += diffs[id];
    }
  fileid after;
  if (ok && known && identify(rsppath, &after) && same(&before, &after)) {
    kept.valid = true;
    std::snprintf(kept.path, sizeof kept.path, "%s", rsppath);
    kept.id = after;
    kept.prcrc = prcrc;
    kept.crcknown = whole;
    kept.crc = rd.crc;
    kept.sm = *sm;
  }
  return ok;
}

defect rspfault(const rspsum* sm) {
  if (sm->newer) return DEF_NEWER;
  if (sm->noread) return DEF_NOREAD;
  return {DEF_DAMAGED, sm->damage};
}

// ---- a response's last answers ---------------------------------------------------------------

static rspin back;  // the file read again at the places the index names
static rsprec brec;

// The record at `at` parsed into brec.
static bool recordat(const profile* pr, long at) {
  long got;
  bool ended;
  return rspseek(&back, at) && rspline(&back, line, &got, &ended) >= 0 && ended &&
         !*rspparse(line, pr, &brec);
}

bool rspanswersat(const profile* pr, long at, response* rs) {
  if (at <= 0 || !rspopen(&back, readpath)) return false;
  bool ok = recordat(pr, at);
  rspclose(&back);
  if (ok) *rs = brec.rs;
  return ok;
}

bool rsplast(const profile* pr, long id, response* rs) {
  if (!rspanswersat(pr, rspwhere(id), rs)) return false;
  rs->id = id;
  return true;
}

long rspvisitlines(bool (*each)(const char* line, int len, long id, void* ctx), void* ctx) {
  if (!rspopen(&back, readpath)) return -1;
  long count = 0;
  for (long id = 1; id <= indexed; ++id) {
    if (!(state[id] & LIVE)) continue;
    long got;
    bool ended;
    int n = rspseek(&back, where[id]) ? rspline(&back, line, &got, &ended) : -1;
    if (n < 0 || !ended || !each(line, n, id, ctx)) {
      rspclose(&back);
      return -1;
    }
    ++count;
  }
  rspclose(&back);
  return count;
}

namespace {
struct visit {
  const profile* pr;
  void (*each)(const response* rs, void* ctx);
  void* ctx;
};
bool parsed(const char* text, int, long id, void* p) {
  visit* v = static_cast<visit*>(p);
  if (*rspparse(text, v->pr, &brec)) return false;
  brec.rs.id = id;
  v->each(&brec.rs, v->ctx);
  return true;
}
}  // namespace

long rspvisit(const profile* pr, void (*each)(const response* rs, void* ctx), void* ctx) {
  visit v{pr, each, ctx};
  return rspvisitlines(parsed, &v);
}

// ---- the plain readers -----------------------------------------------------------------------

static rspsum sum;

// One reading; its failure to `bad`.
static bool readall(const char* rsppath, const profile* pr, defectfn bad) {
  if (rspread(rsppath, pr, &sum, nullptr, nullptr)) return true;
  bad(rsppath, sum.noread && !dos::exists(rsppath) ? DEF_MISSING : rspfault(&sum));
  return false;
}

long rspkept(const char* rsppath, const profile* pr, defectfn bad) {
  return readall(rsppath, pr, bad) ? sum.kept : 0;
}

void rspinfo(const char* rsppath, short* base, long* nextid, defectfn bad) {
  *base = 0;
  *nextid = 1;
  if (!readall(rsppath, nullptr, bad)) return;
  *base = sum.base;
  *nextid = sum.nextid;
}

long rspeachline(const char* rsppath, const profile* pr,
                 bool (*each)(const char* line, int len, long id, void* ctx), void* ctx,
                 defectfn bad) {
  if (!readall(rsppath, pr, bad)) return 0;
  long n = rspvisitlines(each, ctx);
  if (n < 0) {
    bad(rsppath, DEF_NOREAD);
    return 0;
  }
  return n;
}

long rspeach(const char* rsppath, const profile* pr, void (*each)(const response* rs, void* ctx),
             void* ctx, defectfn bad) {
  visit v{pr, each, ctx};
  return rspeachline(rsppath, pr, parsed, &v, bad);
}

bool rspfind(const char* rsppath, const profile* pr, long id, response* rs, defectfn bad) {
  if (!readall(rsppath, pr, bad) || !rsplive(id)) return false;
  if (!rsplast(pr, id, rs)) {
    bad(rsppath, DEF_NOREAD);
    return false;
  }
  return true;
}
