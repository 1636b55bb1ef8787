// Writing a file whole in one step, and appending with a flush to the device.
//
// TO BE REPLACED by the DOS layer's one-step replacement as soon as it is there: this is the
// library's own until then.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dirlist.h"
#include "survint.h"

// All `n` bytes written, interrupted writes resumed; false with errno on a short write.
static bool writeall(int fd, const char* p, long n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, (size_t)n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

static std::string folderof(const std::string& host) {
  std::string::size_type s = host.rfind('/');
  if (s == std::string::npos) return ".";
  return s == 0 ? "/" : host.substr(0, s);
}

static void syncfolder(const std::string& dir) {
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);
  ::close(d);
}

// Whether the open file `fd` is the one the name leads to.
static bool samefile(int fd, const std::string& name) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::stat(name.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool putwhole(const char* path, const char* bytes, long n, char* why) {
  std::string host = dos::host_path(path);
  if (host.empty()) {
    setwhy(why, "the drive is not ready");
    return false;
  }
  struct stat st;
  if (::stat(host.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      setwhy(why, "a folder has the file's name");
      return false;
    }
    if (!(st.st_mode & S_IWUSR)) {
      setwhy(why, "the file is read-only");
      return false;
    }
  }
  int moves = lockmoves(host.c_str());
  if (moves < 0) {
    setwhy(why, "the survey is in use in another window");
    return false;
  }
  std::string dir = folderof(host);
  char work[32];
  std::string tmp;
  int fd = -1;
  for (unsigned i = 0; i < 10000 && fd < 0; ++i) {
    std::snprintf(work, sizeof work, "~TX%04u.TMP", ((unsigned)::getpid() + i) % 10000);
    tmp = dir + "/" + work;
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
    // locked while it is written, so that workclean leaves it alone; one that workclean took
    // between its making and the lock is no longer ours
    if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !samefile(fd, tmp))) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    setwhy(why, writewhy(errno));
    return false;
  }
  bool ok = writeall(fd, bytes, n) && ::fsync(fd) == 0;
  int err = errno;
  bool keep = ok && moves > 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (ok && ::rename(tmp.c_str(), host.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::close(fd);
    ::unlink(tmp.c_str());
    setwhy(why, writewhy(err));
    return false;
  }
  syncfolder(dir);
  if (keep) lockmoved(fd);
  else ::close(fd);
  return true;
}

bool appendsync(const char* path, const char* bytes, long n, char* why) {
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
  int fd = ::open(host.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    setwhy(why, writewhy(errno));
    return false;
  }
  off_t end = ::lseek(fd, 0, SEEK_END);
  char last = '\n';
  if (end > 0 && ::pread(fd, &last, 1, end - 1) != 1) last = 0;
  if (end < 0 || last != '\n') {
    ::close(fd);
    setwhy(why, "the file ends in a cut-off line");
    return false;
  }
  bool ok = writeall(fd, bytes, n) && ::fsync(fd) == 0;
  int err = errno;
  // a record written only in part is taken back, so that the file ends with a whole line
  if (!ok && end >= 0 && ::ftruncate(fd, end) == 0) ::fsync(fd);
  ::close(fd);
  if (!ok) setwhy(why, writewhy(err));
  return ok;
}

bool dropcut(const char* path, char* why) {
  std::string host = dos::host_path(path);
  int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    setwhy(why, host.empty() ? "the drive is not ready" : writewhy(errno));
    return false;
  }
  // back from the end to the last line feed
  off_t end = ::lseek(fd, 0, SEEK_END), at = end;
  char buf[4096];
  bool found = false;
  while (at > 0 && !found) {
    off_t from = at > (off_t)sizeof buf ? at - (off_t)sizeof buf : 0;
    ssize_t r = ::pread(fd, buf, (size_t)(at - from), from);
    if (r != at - from) break;
    for (ssize_t i = r - 1; i >= 0 && !found; --i)
      if (buf[i] == '\n') found = true, at = from + i + 1;
    if (!found) at = from;
  }
  bool ok = (found || at == 0) && ::ftruncate(fd, at) == 0 && ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  if (!ok) setwhy(why, writewhy(err));
  return ok;
}

int setaside(const char* from, const char* to, char* why) {
  std::string hf = dos::host_path(from), ht = dos::host_path(to);
  if (hf.empty() || ht.empty()) {
    setwhy(why, "the drive is not ready");
    return -1;
  }
  if (::link(hf.c_str(), ht.c_str()) == 0) {
    if (::unlink(hf.c_str()) != 0) {
      int err = errno;
      ::unlink(ht.c_str());
      setwhy(why, writewhy(err));
      return -1;
    }
  } else if (errno == EEXIST) {
    return 0;
  } else {
    // a folder without hard links: the name is free (checked), so the rename replaces nothing
    struct stat st;
    if (::lstat(ht.c_str(), &st) == 0) return 0;
    if (::rename(hf.c_str(), ht.c_str()) != 0) {
      setwhy(why, writewhy(errno));
      return -1;
    }
  }
  syncfolder(folderof(ht));
  return 1;
}

bool there(const char* path) {
  std::string host = dos::host_path(path);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

int workclean(const char* dir) {
  std::string d = dir && *dir ? dir : ".";
  int removed = 0;
  for (const std::string& n : dos::dirlist(d, "~TX????.TMP")) {
    bool digits = n.size() == 11;
    for (int i = 3; digits && i < 7; ++i) digits = n[i] >= '0' && n[i] <= '9';
    if (!digits) continue;
    std::string host = dos::host_path(d == "." ? n : d + (d.back() == '\\' || d.back() == ':' ||
                                                               d.back() == '/' ? "" : "\\") + n);
    int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // a lock no program holds: left over
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && samefile(fd, host) && ::unlink(host.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}
