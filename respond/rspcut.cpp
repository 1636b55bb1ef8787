// The length of NAME.RSP, and NAME.RSP cut back to an earlier length: the record of a change that
// could not be finished is taken away again, so that the two files are as they were before it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TLXRESP.h"

long rsplen(const char* path) {
  std::string h = dos::host_path(path);
  struct stat st;
  if (h.empty() || ::stat(h.c_str(), &st) != 0) return -1;
  return (long)st.st_size;
}

bool rspcut(const char* path, long len) {
  std::string h = dos::host_path(path);
  if (h.empty() || len < 0) return false;
  int fd = ::open(h.c_str(), O_WRONLY);
  if (fd < 0) return false;
  // cut, then on the device before anything else is written
  bool ok = ::ftruncate(fd, (off_t)len) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
