// The line reader of the survey files, and the reason of a failed write put in place.
#include <cerrno>
#include <cstring>

#include "survint.h"

int rdline(char* buf, int limit, dos::Stream* f) {
  int n = dos::fgetl(buf, limit + 2, f);
  if (n < 0) return dos::ferror(f) ? RDFAIL : -1;
  if (n > 0 && buf[n - 1] == '\n') {
    buf[--n] = '\0';
  } else {
    bool more = n > limit || dos::fgetc(f) != dos::EOF_;
    if (dos::ferror(f)) return RDFAIL;
    if (more) return limit + 1;
  }
  return n;
}

defkind openfault() {
  return errno == ENOENT || errno == ENOTDIR || errno == ENXIO ? DEF_MISSING : DEF_NOREAD;
}

void setwhy(char (&why)[WHYLEN], const char* text) {
  std::strncpy(why, text, WHYLEN - 1);
  why[WHYLEN - 1] = '\0';
}
