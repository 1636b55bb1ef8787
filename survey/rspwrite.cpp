// The responses file written: started with its head line, and a change appended and flushed to
// the device once, a single record or a group written a block at a time. A file of version 2 is
// made version 3 before it gains a record that version 2 does not know.
#include <cstdio>
#include <cstring>

#include "commit.h"
#include "replace.h"
#include "rspint.h"

static const char HEAD[] = "TALLIX RESPONSES,";

bool rspstart(const char* rsppath, short base, unsigned long dtacrc, char (&why)[WHYLEN]) {
  rspforget(rsppath);
  if (dos::exists(rsppath)) {
    setwhy(why, "the responses file is already there");
    return false;
  }
  char head[64];
  int n = std::snprintf(head, sizeof head, "%s3,%d,%lu\r\n", HEAD, base, dtacrc & 0xFFFFFFFFUL);
  return putwhole(rsppath, head, n, why);
}

// ---- a version-2 file made version 3 ----------------------------------------------------------

static char block[1 << 18];  // a part of the bytes being written; at least two records long

// The version of the head line: 2, 3 (or any other number), 0 when it cannot be read.
static int version(const char* rsppath) {
  int h = dos::open(rsppath);
  if (h < 0) return 0;
  char head[24] = "";
  int n = dos::read(h, head, sizeof head - 1);
  dos::close(h);
  if (n < (int)sizeof HEAD || std::strncmp(head, HEAD, sizeof HEAD - 1) != 0) return 0;
  return head[sizeof HEAD - 1] - '0';
}

// The file as it is, its head line saying version 3, put in place in one step: every record and
// crc kept.
static bool upgrade(const char* rsppath, char (&why)[WHYLEN]) {
  rspforget(rsppath);
  int in = dos::open(rsppath);
  if (in < 0) {
    setwhy(why, "the file could not be read");
    return false;
  }
  int out = dos::creatwork(rsppath);
  if (out < 0) {
    dos::close(in);
    setwhy(why, dos::cause()[0] ? dos::cause() : "the file could not be written");
    return false;
  }
  bool ok = true, head = true;
  for (;;) {
    int n = dos::read(in, block, sizeof block);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (head) block[sizeof HEAD - 1] = '3';
    head = false;
    if (dos::write(out, block, (unsigned)n) != n) {
      ok = false;
      break;
    }
  }
  dos::close(in);
  if (!ok) {
    setwhy(why, dos::cause()[0] ? dos::cause() : "the file could not be copied");
    dos::close(out);  // the work file goes; the file stays as it was
    return false;
  }
  if (dos::putwork(out) != 0) {
    setwhy(why, dos::cause()[0] ? dos::cause() : "the file could not be written");
    return false;
  }
  return true;
}

// ---- a change appended -----------------------------------------------------------------------

namespace {
struct change {
  const profile* pr;
  long n;      // its records (not counting a '#')
  bool group;  // a '#n' record first
  long done;   // records written so far (-1: the '#' not yet)
  unsigned long crc;
  bool (*next)(long i, rspnew* rec, void* ctx);
  void* ctx;
};

// The next records of the change, as many as fit `room`.
long fillpart(char* buf, long room, void* p) {
  change* c = static_cast<change*>(p);
  long n = 0;
  if (c->done < 0) {
    n += std::sprintf(buf, "#%ld,%lu\r\n", c->n, c->crc & 0xFFFFFFFFUL);
    c->done = 0;
  }
  while (c->done < c->n && room - n >= RSPLINE + 2) {
    rspnew r;
    if (!c->next(c->done, &r, c->ctx)) return -1;
    bool ok = std::strchr("+-*=", r.kind) && r.kind && (r.kind != '*' || r.rs) &&
              (r.kind != '+' || (r.rs && r.rs->id > 0)) && (r.kind != '-' || r.id > 0 || r.rs);
    if (!ok) return -1;
    long id = r.kind == '+' || r.kind == '*' ? r.rs->id : r.id;
    if (id < 0 || id > MAXID || (r.kind != '-' && id == 0)) return -1;
    const response* rs = r.rs;
    n += rspformat(c->pr, r.kind, id, r.k, rs, c->crc, buf + n, r.packed);
    ++c->done;
  }
  return n;
}

bool needs3(char kind) { return kind == '*' || kind == '='; }

bool append(const char* rsppath, change* c, bool v3, char (&why)[WHYLEN]) {
  if (v3 && version(rsppath) == 2 && !upgrade(rsppath, why)) return false;
  if (!appendparts(rsppath, fillpart, c, block, sizeof block, why)) {
    if (!why[0]) setwhy(why, "the response has no number the file can hold");
    return false;
  }
  return true;
}

const rspnew* single;
bool givesingle(long, rspnew* rec, void*) {
  *rec = *single;
  return true;
}
}  // namespace

bool rspput(const char* rsppath, const profile* pr, const rspnew* rec, unsigned long crc,
            char (&why)[WHYLEN]) {
  why[0] = '\0';
  single = rec;
  change c{pr, 1, false, 0, crc, givesingle, nullptr};
  return append(rsppath, &c, needs3(rec->kind), why);
}

bool rspgroup(const char* rsppath, const profile* pr, long n,
              bool (*next)(long i, rspnew* rec, void* ctx), void* ctx, unsigned long crc,
              char (&why)[WHYLEN]) {
  why[0] = '\0';
  if (n < 1) {
    setwhy(why, "a change holds at least one record");
    return false;
  }
  change c{pr, n, true, -1, crc, next, ctx};
  return append(rsppath, &c, true, why);
}

bool rspappend(const char* rsppath, const profile* pr, const response* rs, int sign,
               unsigned long crc, char (&why)[WHYLEN]) {
  if ((sign != 1 && sign != -1) || rs->id < 0 || rs->id > MAXID || (sign > 0 && rs->id == 0)) {
    setwhy(why, "the response has no number the file can hold");
    return false;
  }
  rspnew r{sign > 0 ? '+' : '-', rs->id, 0, rs};
  return rspput(rsppath, pr, &r, crc, why);
}
