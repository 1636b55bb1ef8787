// One survey, one writer: an exclusive lock (flock) on NAME.PRO for as long as a program works
// on the survey.
//
// A profile replaced in one step is a new file under the old name: the lock moves to it before
// the rename (see putwhole), so that there is no moment at which NAME.PRO is not locked. A
// program that locked the old file just before the rename finds that the name now leads to
// another file and tries again.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "survint.h"

static int lockfd = -1;
static std::string lockhost;  // the locked profile's host path, made absolute
static bool held;             // the last survlock that failed met another program's lock

static std::string absolute(const std::string& host) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(host, ec);
  return ec ? host : p.lexically_normal().string();
}

bool survlock(const char* propath) {
  survunlock();
  held = false;
  std::string host = dos::host_path(propath);
  if (host.empty()) return false;
  for (int tries = 0; tries < 100; ++tries) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      // no profile yet (a survey being made): the lock is taken when it is first written
      if (errno != ENOENT) return false;
      lockhost = absolute(host);
      return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      held = errno == EWOULDBLOCK;
      ::close(fd);
      return false;
    }
    struct stat a, b;
    if (::fstat(fd, &a) == 0 && ::stat(host.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino) {
      lockfd = fd;
      lockhost = absolute(host);
      return true;
    }
    ::close(fd);  // replaced meanwhile: the lock is on a file that no longer has the name
  }
  return false;
}

bool survheld() { return held; }

void survunlock() {
  if (lockfd >= 0) ::close(lockfd);
  lockfd = -1;
  lockhost.clear();
}

int lockmoves(const char* host) {
  if (lockhost.empty() || absolute(host) != lockhost) return 0;
  if (lockfd >= 0) return 1;
  // locked before the profile was there: one that another program has made since is its own
  int fd = ::open(host, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  bool mine = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return mine ? 1 : -1;
}

void lockmoved(int fd) {
  if (lockfd >= 0) ::close(lockfd);
  lockfd = fd;
}
