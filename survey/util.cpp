// The line reader of the survey files and the texts of a failed write.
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

void setwhy(char* why, const char* text) {
  if (!why) return;
  std::strncpy(why, text, 80);
  why[80] = '\0';
}

const char* writewhy(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "the disk is full";
    case EACCES:
    case EPERM:
    case EROFS:
      return "the folder cannot be written";
    case ENOENT:
    case ENOTDIR:
      return "the folder does not exist";
    case ENXIO:
      return "the drive is not ready";
    case EISDIR:
      return "a folder has that name";
    default:
      return "the disk could not be written";
  }
}
