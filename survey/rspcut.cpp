// The length of NAME.RSP, and NAME.RSP cut back to an earlier length: the record of a change that
// could not be finished is taken away again, so that the two files are as they were before it.
#include "SURVEY.h"
#include "commit.h"
#include "survint.h"

long rsplen(const char* path) {
  int h = dos::open(path);
  if (h < 0) return -1;
  long n = dos::filelength(h);
  dos::close(h);
  return n;
}

bool rspcut(const char* path, long len) {
  rspforget(path);
  if (len < 0) return false;
  int h = dos::openrw(path);
  if (h < 0) return false;
  // cut, then on the device before anything else is written
  bool ok = dos::chsize(h, len) == 0 && dos::commit(h) == 0;
  dos::close(h);
  return ok;
}
