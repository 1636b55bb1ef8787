// Writing a file whole in one step (through the DOS layer's work files), appending with a flush
// to the device, taking back a cut-off last line, and a new name that replaces nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "commit.h"
#include "replace.h"
#include "survint.h"

// The DOS layer's reason for its last failure, in the words of `why`.
static void causewhy(char (&why)[WHYLEN]) {
  dos::because(why, sizeof why, "The disk could not be written");
}

bool replacebegin(replacing* r, const char* path, const char* bytes, long n, char (&why)[WHYLEN]) {
  r->path = path;
  r->h = r->keep = -1;
  std::string host = dos::host_path(path);
  int moves = host.empty() ? 0 : lockmoves(host.c_str());
  if (moves < 0) {
    setwhy(why, "the survey is in use in another window");
    return false;
  }
  r->h = bytes ? dos::creatwhole(path, bytes, n) : dos::creatwork(path);
  if (r->h < 0) {
    causewhy(why);  // the work file is gone; the old file stays
    return false;
  }
  // The locked profile: the work file is locked while it is written, and a second descriptor of
  // it keeps that lock once it has the profile's name, so that the name is never unlocked.
  r->keep = moves > 0 ? ::fcntl(r->h, F_DUPFD_CLOEXEC, 0) : -1;
  return true;
}

void replacedrop(replacing* r) {
  if (r->h >= 0) dos::close(r->h);
  if (r->keep >= 0) ::close(r->keep);
  r->h = r->keep = -1;
}

int replaceall(replacing* r, int n, char (&why)[WHYLEN]) {
  int h[4];
  if (n < 1 || n > 4) return 0;
  for (int i = 0; i < n; ++i) {
    rspforget(r[i].path);
    h[i] = r[i].h;
  }
  int failed = n == 1 ? (dos::putwork(h[0]) == 0 ? 0 : 1) : dos::putworks(h, n);
  int placed = failed ? failed - 1 : n;
  if (failed) causewhy(why);
  for (int i = 0; i < n; ++i) {
    if (r[i].keep >= 0) {
      if (i < placed) lockmoved(r[i].keep);
      else ::close(r[i].keep);
    }
    r[i].h = r[i].keep = -1;
  }
  return placed;
}

bool putwhole(const char* path, const char* bytes, long n, char (&why)[WHYLEN]) {
  replacing r;
  return replacebegin(&r, path, bytes, n, why) && replaceall(&r, 1, why) == 1;
}

bool appendparts(const char* path, long (*part)(char* buf, long room, void* ctx), void* ctx,
                 char* buf, long room, char (&why)[WHYLEN]) {
  rspforget(path);
  int h = dos::openrw(path);
  if (h < 0) {
    causewhy(why);
    return false;
  }
  long end = dos::filelength(h);
  char last = '\n';
  if (end > 0 && (dos::lseek(h, end - 1, SEEK_SET) != end - 1 || dos::read(h, &last, 1) != 1))
    last = 0;
  if (end < 0 || last != '\n' || dos::lseek(h, 0, SEEK_END) != end) {
    dos::close(h);
    setwhy(why, "the file ends in a cut-off line");
    return false;
  }
  bool ok = true;
  for (;;) {
    long n = part(buf, room, ctx);
    if (n < 0) {
      setwhy(why, "the records could not be made");
      ok = false;
      break;
    }
    if (n == 0) break;
    for (long at = 0; ok && at < n;) {
      unsigned piece = (unsigned)(n - at > 0x10000000L ? 0x10000000L : n - at);
      ok = dos::write(h, buf + at, piece) == (int)piece;
      at += piece;
    }
    if (!ok) {
      causewhy(why);
      break;
    }
  }
  if (ok && dos::commit(h) != 0) {
    causewhy(why);
    ok = false;
  }
  // records written only in part are taken back, so that the file ends as it did
  if (!ok && dos::chsize(h, end) == 0) dos::commit(h);
  dos::close(h);
  return ok;
}

namespace {
struct onepart {
  const char* bytes;
  long n;
};
long givepart(char* buf, long, void* ctx) {
  onepart* p = static_cast<onepart*>(ctx);
  long n = p->n;
  p->n = 0;
  if (n > 0) std::memcpy(buf, p->bytes, (size_t)n);
  return n;
}
}  // namespace

bool appendsync(const char* path, const char* bytes, long n, char (&why)[WHYLEN]) {
  rspforget(path);
  static char buf[1 << 16];
  if (n > (long)sizeof buf) {
    setwhy(why, "the record is too long");
    return false;
  }
  onepart p{bytes, n};
  return appendparts(path, givepart, &p, buf, sizeof buf, why);
}

bool cutback(const char* path, long len, char (&why)[WHYLEN]) {
  rspforget(path);
  int h = dos::openrw(path);
  if (h < 0) {
    causewhy(why);
    return false;
  }
  bool ok = dos::chsize(h, len) == 0 && dos::commit(h) == 0;
  if (!ok) causewhy(why);
  dos::close(h);
  return ok;
}

bool dropcut(const char* path, char (&why)[WHYLEN]) {
  rspforget(path);
  int h = dos::openrw(path);
  if (h < 0) {
    causewhy(why);
    return false;
  }
  // back from the end to the last line feed
  long at = dos::filelength(h);
  char buf[4096];
  bool found = false, readok = at >= 0;
  while (readok && at > 0 && !found) {
    long from = at > (long)sizeof buf ? at - (long)sizeof buf : 0;
    readok = dos::lseek(h, from, SEEK_SET) == from &&
             dos::read(h, buf, (unsigned)(at - from)) == at - from;
    for (long i = at - from - 1; readok && i >= 0 && !found; --i)
      if (buf[i] == '\n') found = true, at = from + i + 1;
    if (readok && !found) at = from;
  }
  bool ok = readok && dos::chsize(h, at) == 0 && dos::commit(h) == 0;
  if (!ok) causewhy(why);
  dos::close(h);
  return ok;
}

int setaside(const char* from, const char* to, char (&why)[WHYLEN]) {
  rspforget(from);
  rspforget(to);
  int r = dos::renamenew(from, to);
  if (r < 0) {
    causewhy(why);
    return -1;
  }
  return r == 0 ? 1 : 0;
}
