// Opening and writing host files the way DOS opens them.
#include "hostfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dosfile.h"

namespace dos::hostfile {

namespace {

bool owner_may_write(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

}  // namespace

std::string ready_path(const std::string& dospath) {
  std::string host = host_path(dospath);
  if (host.empty()) errno = ENXIO;
  return host;
}

int open_reading(const std::string& host) {
  if (host.empty()) {
    errno = ENOENT;
    return -1;
  }
  int fd;
  do fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int open_writing(const std::string& host, bool append) {
  if (host.empty()) {
    errno = ENOENT;
    return -1;
  }
  const int extra = O_CLOEXEC | (append ? O_APPEND : 0);
  // The file is first opened as it stands, so that its attribute can be seen before anything is
  // cut; only when it is missing is it made, and made new (O_EXCL), so that a file appearing in
  // between is not emptied unseen.
  for (int tries = 0; tries < 4; ++tries) {
    int fd = ::open(host.c_str(), O_WRONLY | extra);
    if (fd >= 0) {
      struct stat st;
      if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
      }
      if (S_ISREG(st.st_mode)) {
        if (!owner_may_write(st)) {
          ::close(fd);
          errno = EACCES;
          return -1;
        }
        if (!append && ::ftruncate(fd, 0) != 0) {
          ::close(fd);
          return -1;
        }
      }
      return fd;
    }
    if (errno == EINTR) continue;
    if (errno != ENOENT) return -1;
    fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | extra, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

bool read_only(const std::string& host) {
  struct stat st;
  return !host.empty() && ::lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         !owner_may_write(st);
}

long write_all(int fd, const void* buf, std::size_t n) {
  const char* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (w == 0) {
      errno = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // A full disk or a file grown to its limit gives the count that fitted, 0 included, as DOS
  // gives it; any other failure with nothing written is an error.
  if (n > 0 && done == 0 && errno != ENOSPC && errno != EFBIG && errno != EDQUOT) return -1;
  return static_cast<long>(done);
}

}  // namespace dos::hostfile
