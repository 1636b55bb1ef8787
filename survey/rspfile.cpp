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
#include <sched.h>
#include <sys/stat.h>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "commit.h"
#include "rspint.h"

// ---- the file a block at a time --------------------------------------------------------------

bool rspopen(rspin* in, const char* path) {
  in->h = dos::open(path);
  in->off = 0;
  in->base = in->pos = in->len = 0;
  in->failed = false;
  in->end = false;
  in->held = -1;
  return in->h >= 0;
}

void rspclose(rspin* in) {
  if (in->h >= 0) dos::close(in->h);
  in->h = -1;
}

// The line given last made whole again: its line end back in place of the zero.
static void giveback(rspin* in) {
  if (in->held >= 0) in->buf[in->held] = in->heldbyte;
  in->held = -1;
}

// More of the file read into buf[len] onward: false at the end (or on a failed read). A Ctrl-Z
// ends a DOS text file: the bytes after it are never taken.
static bool readmore(rspin* in) {
  if (in->end || in->failed) return false;
  int n = dos::read(in->h, in->buf + in->len, (unsigned)(RSPBLOCK - in->len));
  if (n < 0) in->failed = true;
  if (n <= 0) {
    in->end = true;
    return false;
  }
  const char* z = static_cast<const char*>(std::memchr(in->buf + in->len, 0x1A, (size_t)n));
  if (z) {
    n = (int)(z - (in->buf + in->len));
    in->end = true;
  }
  in->len += n;
  return n > 0;
}

// The bytes from buf[from] on moved to the buffer's start, so that as much as can be is read
// after them.
static void keepfrom(rspin* in, int from) {
  std::memmove(in->buf, in->buf + from, (size_t)(in->len - from));
  in->off += from;
  in->len -= from;
  in->pos -= from;
  in->base = 0;
}

bool rspseek(rspin* in, long at) {
  giveback(in);
  if (at >= in->off + in->base && at < in->off + in->len) {
    in->pos = (int)(at - in->off);
    return true;
  }
  if (dos::lseek(in->h, at, SEEK_SET) != at) return false;
  in->off = at;
  in->base = in->pos = in->len = 0;
  in->end = false;
  return true;
}

int rspnext(rspin* in, char** text, long* at, bool* ended) {
  giveback(in);
  *at = in->off + in->pos;
  *ended = false;
  int scan = in->pos;  // where the line feed is looked for
  const char* nl = nullptr;
  for (;;) {
    nl = static_cast<const char*>(std::memchr(in->buf + scan, '\n', (size_t)(in->len - scan)));
    if (nl) break;
    if (in->len - in->pos > RSPLINE) break;  // too long: the rest is skipped below
    if (in->pos > 0) keepfrom(in, in->pos);
    scan = in->len;
    if (!readmore(in)) break;
  }
  int n;
  if (nl) {
    n = (int)(nl - (in->buf + in->pos));
    *ended = true;
    in->pos += n + 1;
  } else {
    n = in->len - in->pos;
    in->pos = in->len;
  }
  char* t = in->buf + in->pos - n - (*ended ? 1 : 0);
  if (n > RSPLINE) {
    // its first RSPLINE + 1 bytes kept at the buffer's start, the rest read past up to its line
    // feed; the bytes read after them stand for the file from where they were read
    if (!nl) {
      int from = (int)(t - in->buf);
      in->pos = in->len;
      if (from > 0) {
        std::memmove(in->buf, t, RSPLINE + 1);
        t = in->buf;
      }
      long next = in->off + in->len;  // the file's offset of the next byte read
      for (;;) {
        in->base = in->len = RSPLINE + 2;
        in->off = next - in->len;
        in->pos = in->len;
        if (!readmore(in)) break;
        next = in->off + in->len;
        nl = static_cast<const char*>(std::memchr(in->buf + in->base, '\n',
                                                  (size_t)(in->len - in->base)));
        if (nl) {
          *ended = true;
          in->pos = (int)(nl - in->buf) + 1;
          break;
        }
      }
    }
    n = RSPLINE + 1;
  } else if (*ended && n > 0 && t[n - 1] == '\r') {
    --n;
  }
  if (n == 0 && !*ended) return -1;
  in->held = (int)(t - in->buf) + n;
  in->heldbyte = t[n];
  t[n] = '\0';
  *text = t;
  return n;
}

int rspline(rspin* in, char (&line)[RSPLINE + 2], long* at, bool* ended) {
  char* t;
  int n = rspnext(in, &t, at, ended);
  if (n >= 0) std::memcpy(line, t, (size_t)n + 1);
  else line[0] = '\0';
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

static const char NOREC[] = "the line is not a record";
static const char NOFIT[] = "the answer does not fit its question";  // worded with its number

// The q answers of a record, each after its comma, to the end of the line: made into rs, or only
// checked (rs null), at once when the line stands in a reader's buffer (inplace) and one by one
// when that cannot tell. *q: the question whose answer does not fit (NOFIT); *t moved to where
// the reading stopped.
static const char* answers(const char** text, const profile* pr, response* rs, bool inplace,
                           int* q) {
  const char* t = *text;
  if (!rs && inplace) {
    if (const char* end = answersfit(t, pr)) {
      *text = end;
      return "";
    }
  }
  const int nq = pr->sv.q;
  const char* why = "";
  for (int j = 1; j <= nq; ++j) {
    if (*t++ != ',') {
      why = "fewer answers than questions";
      break;
    }
    bool fit = rs ? answerat(&pr->qu[j], pr->sv.choicenum[j], &t, &rs->an[j])
                  : answerfits(&pr->qu[j], pr->sv.choicenum[j], &t);
    if (!fit) {
      *q = j;
      why = NOFIT;
      break;
    }
  }
  if (!*why && *t != '\0') why = "more answers than questions";
  *text = t;
  return why;
}

// rspparse's reading, without words for a question's answer (NOFIT and *q for it): *stop, where
// it stopped (the ending zero of a record's line taken whole, unless it was read for its numbers
// alone). inplace: the line stands in a reader's buffer, with RSPPAST bytes after it. Safe on
// several threads at once.
static const char* parse(const char* t, const profile* pr, rsprec* r, bool make, bool inplace,
                         int* q, const char** stop) {
  *stop = t;
  r->kind = *t++;
  if (!std::strchr("+-*=#", r->kind) || r->kind == '\0') return NOREC;
  long long id = digits(&t, MAXID);
  if (id < 0 || *t++ != ',') return NOREC;
  long long crc = digits(&t, 0xFFFFFFFFLL);
  if (crc < 0) return NOREC;
  *stop = t;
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
      *stop = t;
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
  const char* why = answers(&t, pr, make ? &r->rs : nullptr, inplace, q);
  *stop = t;
  return why;
}

// The words of what parse found wrong.
static const char* worded(const char* why, int q) {
  if (why != NOFIT) return why;
  static char words[64];
  std::snprintf(words, sizeof words, "the answer to question %d does not fit it", q);
  return words;
}

const char* rspparse(const char* t, const profile* pr, rsprec* r, bool make) {
  int q = 0;
  const char* stop;
  return worded(parse(t, pr, r, make, false, &q, &stop), q);
}

// A record's line of n bytes (its line end dropped, a zero after it) checked into r as the one
// pass checks it: "" when it is a record; NOFIT with *q. A zero byte inside the line is found
// where the reading stops short of the line's end.
static const char ZERO[] = "the line holds a zero byte";
static const char* checkline(const char* text, int n, const profile* pr, rsprec* r, int* q) {
  const char* stop;
  const char* why = parse(text, pr, r, false, true, q, &stop);
  if (!*why && stop == text + n) return "";
  if (std::memchr(text, '\0', (size_t)n)) return ZERO;
  return why;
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

// ---- the one pass ----------------------------------------------------------------------------

static const char HEAD[] = "TALLIX RESPONSES,";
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
  char* line;
  int n = rspnext(&rd, &line, &at, &ended);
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

namespace {

// Where the pass stands.
struct pass {
  const profile* pr;
  rspsum* sm;
  void (*each)(const rsprec* r, void* ctx);
  void* ctx;
  long lineno = 1;           // the line last read
  long left = 0;             // the records of the open group still to come
  long maxid = 0;            // the highest id added
  unsigned long grpcrc = 0;  // the open group's crc
  bool ok = true;            // no defect met
  bool done = false;         // the pass ends: the file's end, a line cut off, a defect
};

}  // namespace

// What is wrong with a checked record among those before it; "" when nothing.
static const char* against(const pass* p) {
  const rsprec* r = &rec;
  if (p->sm->version < 3 && (r->kind == '*' || r->kind == '=' || r->kind == '#'))
    return "a record of version 3 in a file of version 2";
  if (p->left > 0 && r->kind == '#') return "a group inside a group";
  if (p->left > 0 && r->crc != p->grpcrc) return "a record of a group with a crc of its own";
  switch (r->kind) {
    case '+': return r->id > p->maxid ? "" : "a response number given twice or out of order";
    case '-':
      if (r->id == 0)
        return p->sm->base > 0 ? "" : "a response of the base deleted when none is left";
      return rsplive(r->id) ? "" : "a response deleted that is not there";
    case '*': return rsplive(r->id) ? "" : "a response changed that is not there";
    case '=': return rsplive(r->id) ? "" : "a response verified that is not there";
  }
  return "";
}

// The record in rec, line p->lineno at `at`, taken in: checked against those before it, then the
// change it begins or continues, the caller's `each` and the index.
static void takerecord(pass* p, long at) {
  rspsum* sm = p->sm;
  const char* why = against(p);
  if (*why) {
    p->ok = damaged(sm, p->lineno, why);
    p->done = true;
    return;
  }
  rec.line = p->lineno;
  rec.at = at;
  rec.ingroup = p->left > 0;
  if (p->left == 0) {  // a change begins
    sm->before = sm->lastcrc;
    sm->lastline = p->lineno;
    sm->lastat = at;
    sm->lastkind = rec.kind;
    sm->lastid = rec.kind == '#' ? 0 : rec.id;
    sm->lastn = rec.kind == '#' ? rec.id : 0;
    sm->lastwhole = rec.kind != '#';
    if (rec.kind == '#') p->left = rec.id, p->grpcrc = rec.crc;
  } else {
    if (rec.kind == '+') ++sm->lastid;
    if (--p->left == 0) sm->lastwhole = true;
  }
  if (p->each) p->each(&rec, p->ctx);
  long id = rec.id;
  switch (rec.kind) {
    case '+':
      p->maxid = indexed = id;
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

// One line as rspnext gives it: a record taken in, or the end of the pass (a last line cut off
// before its line end, a damaged line).
static void takeline(pass* p, char* line, int n, long at, bool ended) {
  rspsum* sm = p->sm;
  ++p->lineno;
  if (!ended) {                // the last line, cut off before its line end
    const char* t = line + 1;  // the number it names, when the cut left it whole
    long long id = digits(&t, MAXID);
    sm->cutkind = line[0];
    sm->cutid = id > 0 && *t == ',' ? (long)id : 0;
    if (p->left == 0) {
      sm->before = sm->lastcrc;
      sm->lastline = p->lineno;
      sm->lastat = at;
      sm->lastkind = line[0];
      sm->lastn = 0;
      sm->lastid = sm->lastkind == '#' ? 0 : sm->cutid;
    }
    sm->lastwhole = false;
    p->done = true;
    return;
  }
  if (n > RSPLINE) {
    p->ok = damaged(sm, p->lineno, "the line is too long for a record");
    p->done = true;
    return;
  }
  int q = 0;
  const char* why = checkline(line, n, p->pr, &rec, &q);
  if (*why) {
    p->ok = damaged(sm, p->lineno, worded(why, q));
    p->done = true;
    return;
  }
  takerecord(p, at);
}

// The lines from rd's place on, one by one, up to the first that begins at `upto` or past it (or
// to the end of the pass).
static void onebyone(pass* p, long upto) {
  while (!p->done && rd.off + rd.pos < upto) {
    char* line;
    long at;
    bool ended;
    int n = rspnext(&rd, &line, &at, &ended);
    if (n < 0) {
      p->done = true;
      return;
    }
    takeline(p, line, n, at, ended);
  }
}

// ---- a large file's lines checked on the cores -----------------------------------------------
// The main thread reads the file a block at a time, each block ending at a line end (the rest
// carried into the next). Workers check each block's lines as checkline does and keep each
// record's numbers, stopping at the first line that is not a plain record. The main thread takes
// the records in, in the file's order, as the one-by-one reading does (takerecord), and reads the
// lines of a block from where its worker stopped one by one, so that a damaged line is named with
// the same number and words. A cut-off last line, a Ctrl-Z and an overlong line at a block's end
// are left to the one-by-one reading too, from there to the end.

namespace {

constexpr long ONCORES = 1L << 21;  // the bytes of records from which the cores are used
constexpr int BLOCK = 1 << 17;      // the bytes read into a block at once
constexpr int MAXRECS = 4096;       // the records a block keeps; the lines past them one by one

struct lineres {
  long at;
  long id;
  unsigned long crc;
  short k;
  char kind;
};

struct block {
  std::unique_ptr<char[]> buf = std::make_unique_for_overwrite<char[]>(RSPLINE + 2 + BLOCK +
                                                                       RSPPAST);
  long at = 0;     // the offset of buf[0]
  int n = 0;       // its bytes, whole lines
  long stop = -1;  // the offset of the first line not checked here (-1: all are)
  std::vector<lineres> recs;
  bool checked = false;
};

// The lines of a block checked, up to the first that is not a plain record.
void checkblock(block* b, const profile* pr) {
  b->recs.clear();
  b->stop = -1;
  char* const buf = b->buf.get();
  char* t = buf;
  char* const end = buf + b->n;
  rsprec r;
  while (t < end) {
    char* nl = static_cast<char*>(std::memchr(t, '\n', (size_t)(end - t)));  // there is one
    int n = (int)(nl - t);
    if (n > 0 && n <= RSPLINE && t[n - 1] == '\r') --n;
    t[n] = '\0';
    int q = 0;
    if (n > RSPLINE || (int)b->recs.size() == MAXRECS || *checkline(t, n, pr, &r, &q)) {
      b->stop = b->at + (t - buf);
      return;
    }
    b->recs.push_back({b->at + (t - buf), r.id, r.crc, r.k, r.kind});
    t = nl + 1;
  }
}

// The cores this process may run on.
int cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return CPU_COUNT(&set);
}

}  // namespace

// The lines from `from` (a line's start) to the end of the pass, checked on `workers` threads.
static void oncores(pass* p, long from, int workers) {
  giveback(&rd);  // rd reads on from wherever the one-by-one reading is sent
  rd.off = from;
  rd.base = rd.pos = rd.len = 0;
  if (dos::lseek(rd.h, from, SEEK_SET) != from) {
    rd.failed = true;
    p->done = true;
    return;
  }
  const int slots = 2 * workers + 2;
  std::vector<block> ring(slots);
  std::mutex m;
  std::condition_variable_any cv;           // the workers wait on it for a block read
  std::condition_variable done;             // this thread waits on it for a block checked
  long filled = 0, claimed = 0, taken = 0;  // blocks read, handed to a worker, taken in
  std::vector<std::jthread> team;           // the last made: stopped and joined first
  for (int i = 0; i < workers; ++i)
    team.emplace_back([&](std::stop_token st) {
      for (;;) {
        block* b;
        {
          std::unique_lock lk(m);
          if (!cv.wait(lk, st, [&] { return claimed < filled; })) return;
          b = &ring[claimed++ % slots];
        }
        checkblock(b, p->pr);
        {
          std::lock_guard lk(m);
          b->checked = true;
        }
        done.notify_one();
      }
    });

  static char carry[RSPLINE + 2];  // the start of a line that the last block read cut
  int ncarry = 0;
  long fileat = from;  // the offset of the next byte read
  long handover = -1;  // where the one-by-one reading takes over to the end
  bool reading = true, failed = false;
  while (!p->done) {
    if (reading && filled - taken < slots) {
      block* b = &ring[filled % slots];
      char* buf = b->buf.get();
      std::memcpy(buf, carry, (size_t)ncarry);
      b->at = fileat - ncarry;
      b->checked = false;
      int got = dos::read(rd.h, buf + ncarry, BLOCK);
      reading = got > 0 && !std::memchr(buf + ncarry, 0x1A, (size_t)got);
      if (!reading) {
        failed = got < 0;
        if (got != 0 || ncarry > 0) handover = b->at;
        continue;
      }
      fileat += got;
      int len = ncarry + got;
      std::memset(buf + len, 0, RSPPAST);  // what a line's check may read past its end
      const char* nl = static_cast<const char*>(memrchr(buf, '\n', (size_t)len));
      b->n = nl ? (int)(nl + 1 - buf) : 0;
      ncarry = len - b->n;
      if (ncarry > RSPLINE + 1) {  // a line too long for a record: read one by one
        reading = false;
        handover = b->at + b->n;
      } else {
        std::memcpy(carry, buf + b->n, (size_t)ncarry);
      }
      if (b->n == 0) continue;
      {
        std::lock_guard lk(m);
        ++filled;
      }
      cv.notify_one();
      continue;
    }
    if (taken == filled) break;
    block* b = &ring[taken % slots];
    {
      std::unique_lock lk(m);
      done.wait(lk, [&] { return b->checked; });
    }
    for (const lineres& l : b->recs) {
      ++p->lineno;
      rec.kind = l.kind;
      rec.id = rec.rs.id = l.id;
      rec.crc = l.crc;
      rec.k = l.k;
      takerecord(p, l.at);
      if (p->done) break;
    }
    if (!p->done && b->stop >= 0) {  // the rest of the block one by one, then on from its end
      if (!rspseek(&rd, b->stop)) rd.failed = p->done = true;
      onebyone(p, b->at + b->n);
      giveback(&rd);
      rd.off = fileat;
      rd.base = rd.pos = rd.len = 0;
      if (!p->done && dos::lseek(rd.h, fileat, SEEK_SET) != fileat) rd.failed = p->done = true;
    }
    ++taken;
  }
  if (p->done) return;
  if (failed) rd.failed = p->done = true;
  else if (handover < 0) p->done = true;  // the file's end
  else if (!rspseek(&rd, handover)) rd.failed = p->done = true;
  else onebyone(p, LONG_MAX);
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
  pass p{pr, sm, each, ctx};
  p.ok = readhead(sm);
  p.done = !p.ok;
  if (!p.done) {
    long from = rd.off + rd.pos;
    int workers = cores() < 8 ? cores() : 8;
    if (known && before.size - from >= ONCORES && workers > 1) oncores(&p, from, workers);
    else onebyone(&p, LONG_MAX);
  }
  bool ok = p.ok;
  if (ok && p.left > 0) sm->lastwhole = false;  // a group short of records at the end
  if (rd.failed) {
    sm->noread = true;
    ok = false;
  }
  rspclose(&rd);
  sm->nextid = p.maxid + 1;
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
  char* line;
  long got;
  bool ended;
  return rspseek(&back, at) && rspnext(&back, &line, &got, &ended) >= 0 && ended &&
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
    char* text;
    long got;
    bool ended;
    int n = rspseek(&back, where[id]) ? rspnext(&back, &text, &got, &ended) : -1;
    if (n < 0 || !ended || !each(text, n, id, ctx)) {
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
