// The responses file NAME.RSP: a head line, then one record a line, only ever appended to.
//
//   TALLIX RESPONSES,2,base,crc     base: the responses NAME.DTA held when the file was started
//   +id,crc,a1,...,aq               a response added (ids from 1, each given once, ascending)
//   -id,crc                         response id deleted
//   -0,crc,a1,...,aq                a response of the base deleted (base one less)
//
// crc: NAME.DTA's CRC-32 once the record is applied. The answers are in the text forms of
// answers.cpp.
#include <cstdio>
#include <cstring>

#include "rspint.h"

static const char HEAD[] = "TALLIX RESPONSES,2,";
static char line[RSPLINE + 2];
static rsprec rec;
static unsigned char livebits[MAXID / 8 + 1];

bool live(long id) { return id > 0 && id <= MAXID && (livebits[id >> 3] >> (id & 7) & 1); }
static void setlive(long id, bool on) {
  if (on) livebits[id >> 3] |= (unsigned char)(1 << (id & 7));
  else livebits[id >> 3] &= (unsigned char)~(1 << (id & 7));
}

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

// The q answers of a record, each after its comma, to the end of the line.
static bool answers(const char* t, const profile* pr, response* rs) {
  char field[RSPLINE + 2];
  for (int j = 1; j <= pr->sv.q; ++j) {
    if (*t++ != ',') return false;
    int k = 0;
    while (*t && *t != ',') field[k++] = *t++;
    field[k] = '\0';
    if (!textanswer(&pr->qu[j], pr->sv.choicenum[j], field, &rs->an[j])) return false;
  }
  return *t == '\0';
}

// One record's line into rec; false when it is not one.
static bool record(const char* t, const profile* pr) {
  rec.sign = *t++;
  if (rec.sign != '+' && rec.sign != '-') return false;
  long long id = digits(&t, MAXID);
  if (id < 0 || *t++ != ',') return false;
  long long crc = digits(&t, 0xFFFFFFFFLL);
  if (crc < 0) return false;
  rec.id = (long)id;
  rec.crc = (unsigned long)crc;
  rec.rs.id = rec.id;
  if (rec.sign == '-' && id > 0) return *t == '\0';
  if (rec.sign == '+' && id == 0) return false;
  if (!pr) return *t == ',';  // read for its numbers alone: the answers are not looked at
  return answers(t, pr, &rec.rs);
}

bool rspscan(const char* path, const profile* pr, rsphead* hd,
             void (*each)(const rsprec* r, void* ctx), void* ctx, defectfn bad) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) {
    bad(path, openfault());
    return false;
  }
  std::memset(livebits, 0, sizeof livebits);
  bool ok = dos::fgets(line, sizeof line, f) != nullptr;
  int n = ok ? (int)std::strlen(line) : 0;
  ok = ok && n > 0 && line[n - 1] == '\n' && std::strncmp(line, HEAD, sizeof HEAD - 1) == 0;
  if (ok) {
    line[n - 1] = '\0';
    const char* t = line + sizeof HEAD - 1;
    long long base = digits(&t, MAXCOUNT);
    long long crc = base < 0 || *t++ != ',' ? -1 : digits(&t, 0xFFFFFFFFLL);
    ok = crc >= 0 && *t == '\0';
    hd->base = (short)base;
    hd->crc = (unsigned long)crc;
  }
  hd->records = 0;
  hd->maxid = 0;
  while (ok && dos::fgets(line, sizeof line, f)) {
    n = (int)std::strlen(line);
    if (n == 0) {  // a zero byte at the start of a line: no line of the format
      ok = false;
      break;
    }
    if (line[n - 1] != '\n') {
      // no line end: the file's cut-off last line, or a line too long (or holding a zero byte)
      ok = n < RSPLINE && dos::fgetc(f) == dos::EOF_;
      if (!ok) break;
      rec.whole = false;
      if (each) each(&rec, ctx);
      break;
    }
    line[n - 1] = '\0';
    rec.whole = true;
    if (!record(line, pr)) ok = false;
    else if (rec.sign == '+') {
      ok = rec.id > hd->maxid;  // ids ascend and are never given twice
      hd->maxid = rec.id;
      setlive(rec.id, true);
    } else if (rec.id > 0) {
      ok = live(rec.id);  // only a live response is deleted
      setlive(rec.id, false);
    } else {
      ok = hd->base > 0;
      hd->base = (short)(hd->base - 1);
    }
    if (ok) {
      ++hd->records;
      if (each) each(&rec, ctx);
    }
  }
  bool failed = dos::ferror(f) != 0;  // the device failed a read: not the file's fault
  dos::fclose(f);
  if (failed) bad(path, DEF_NOREAD);
  else if (!ok) bad(path, DEF_RSP);
  return ok && !failed;
}

bool rspstart(const char* rsppath, short base, unsigned long dtacrc, char* why) {
  if (there(rsppath)) {
    setwhy(why, "the responses file is already there");
    return false;
  }
  char head[64];
  int n = std::snprintf(head, sizeof head, "%s%d,%lu\r\n", HEAD, base, dtacrc & 0xFFFFFFFFUL);
  return putwhole(rsppath, head, n, why);
}

bool rspappend(const char* rsppath, const profile* pr, const response* rs, int sign,
               unsigned long crc, char* why) {
  if ((sign != 1 && sign != -1) || rs->id < 0 || rs->id > MAXID || (sign > 0 && rs->id == 0)) {
    setwhy(why, "the response has no number the file can hold");
    return false;
  }
  char* p = line;
  p += std::sprintf(p, "%c%ld,%lu", sign > 0 ? '+' : '-', rs->id, crc & 0xFFFFFFFFUL);
  if (sign > 0 || rs->id == 0)
    for (int j = 1; j <= pr->sv.q; ++j) {
      *p++ = ',';
      answertext(&pr->qu[j], pr->sv.choicenum[j], &rs->an[j], p);
      p += std::strlen(p);
    }
  *p++ = '\r';
  *p++ = '\n';
  return appendsync(rsppath, line, p - line, why);
}

void rspinfo(const char* rsppath, short* base, long* nextid, defectfn bad) {
  rsphead hd;
  *base = 0;
  *nextid = 1;
  if (!rspscan(rsppath, nullptr, &hd, nullptr, nullptr, bad)) return;
  *base = hd.base;
  *nextid = hd.maxid + 1;
}

// rspeach reads the file twice: once for which responses are live at its end, once to hand them
// on in the order entered. The first reading's marks are kept here.
static unsigned char livemarks[sizeof livebits];

struct eachctx {
  void (*each)(const response* rs, void* ctx);
  void* ctx;
  long count;
};

static void eachlive(const rsprec* r, void* c) {
  eachctx* e = static_cast<eachctx*>(c);
  if (r->whole && r->sign == '+' && (livemarks[r->id >> 3] >> (r->id & 7) & 1)) {
    ++e->count;
    e->each(&r->rs, e->ctx);
  }
}

long rspeach(const char* rsppath, const profile* pr, void (*each)(const response* rs, void* ctx),
             void* ctx, defectfn bad) {
  rsphead hd;
  if (!rspscan(rsppath, pr, &hd, nullptr, nullptr, bad)) return 0;
  std::memcpy(livemarks, livebits, sizeof livemarks);
  eachctx e{each, ctx, 0};
  if (!rspscan(rsppath, pr, &hd, eachlive, &e, bad)) return 0;
  return e.count;
}

struct findctx {
  long id;
  response* rs;
  bool found;
};

static void findone(const rsprec* r, void* c) {
  findctx* x = static_cast<findctx*>(c);
  if (r->whole && r->sign == '+' && r->id == x->id) {
    *x->rs = r->rs;
    x->found = true;
  }
}

bool rspadded(const char* rsppath, const profile* pr, long id, response* rs, defectfn bad) {
  rsphead hd;
  findctx x{id, rs, false};
  return rspscan(rsppath, pr, &hd, findone, &x, bad) && x.found;
}

bool rspfind(const char* rsppath, const profile* pr, long id, response* rs, defectfn bad) {
  return rspadded(rsppath, pr, id, rs, bad) && live(id);
}
