// A file written whole in one step: under a work name ~TXnnnn.TMP in its folder, flushed to the
// device, renamed over the old file, the folder flushed. On a failure the old file is as it was
// and no work file is left. (The survey programs' own until the DOS layer has its one-step
// replacement; then that one is used.)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "SCREENS.h"
#include "dosfile.h"

namespace {

void setwhy(char* why, const char* t) {
  std::strncpy(why, t, 80);
  why[80] = '\0';
}

const char* errwhy(int err) {
  if (err == ENOSPC || err == EFBIG || err == EDQUOT) return "the disk is full";
  if (err == EROFS || err == EACCES || err == EPERM || err == ENOENT)
    return "the folder cannot be written";
  return "the device failed";
}

}  // namespace

bool putfile(const char* path, const char* bytes, long n, char* why) {
  std::string host = dos::host_path(path);
  if (host.empty()) {
    setwhy(why, "the drive is not ready");
    return false;
  }
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) {
    setwhy(why, "the file is read-only");
    return false;
  }
  std::string::size_type sl = host.rfind('/');
  std::string dir = sl == std::string::npos ? "." : sl == 0 ? "/" : host.substr(0, sl);
  std::string work;
  int fd = -1;
  for (int i = 1; i <= 9999 && fd < 0; ++i) {
    char nm[16];
    std::snprintf(nm, sizeof nm, "~TX%04d.TMP", i);
    work = dir + "/" + nm;
    fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
    // locked while it is written, so that a program clearing left-over work files (workclean)
    // leaves it alone; one taken by such a program between its making and the lock is not ours
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    setwhy(why, errwhy(errno));
    return false;
  }
  bool ok = true;
  int err = 0;
  for (long at = 0; ok && at < n;) {
    ssize_t w = ::write(fd, bytes + at, (size_t)(n - at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      err = w == 0 ? ENOSPC : errno;
      ok = false;
    } else {
      at += w;
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  if (ok && ::rename(work.c_str(), host.c_str()) != 0) ok = false, err = errno;
  if (!ok) ::unlink(work.c_str());
  ::close(fd);
  if (!ok) {
    setwhy(why, errwhy(err));
    return false;
  }
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return true;
}
