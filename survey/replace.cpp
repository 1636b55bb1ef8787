// Writing a file whole in one step (through the DOS layer's work files), appending with a flush
// to the device, taking back a cut-off last line, and a new name that replaces nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "replace.h"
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

// The DOS layer's reason for its last failure, in the words of `why`.
static void causewhy(char* why) {
  char t[81];
  std::snprintf(t, sizeof t, "%s", dos::cause()[0] ? dos::cause() : "The disk could not be written");
  if (t[0] >= 'A' && t[0] <= 'Z') t[0] = (char)(t[0] - 'A' + 'a');
  setwhy(why, t);
}

bool putwhole(const char* path, const char* bytes, long n, char* why) {
  std::string host = dos::host_path(path);
  int moves = host.empty() ? 0 : lockmoves(host.c_str());
  if (moves < 0) {
    setwhy(why, "the survey is in use in another window");
    return false;
  }
  int h = dos::creatwork(path);
  if (h < 0) {
    causewhy(why);
    return false;
  }
  for (long at = 0; at < n;) {
    unsigned part = (unsigned)(n - at > 0x10000000L ? 0x10000000L : n - at);
    if (dos::write(h, bytes + at, part) != (int)part) {
      causewhy(why);
      dos::close(h);  // the work file goes; the old file stays
      return false;
    }
    at += part;
  }
  // The locked profile: the work file is locked while it is written, and a second descriptor of
  // it keeps that lock once it has the profile's name, so that the name is never unlocked.
  int keep = moves > 0 ? ::fcntl(h, F_DUPFD_CLOEXEC, 0) : -1;
  if (dos::putwork(h) != 0) {
    causewhy(why);
    if (keep >= 0) ::close(keep);
    return false;
  }
  if (keep >= 0) lockmoved(keep);
  return true;
}

bool appendsync(const char* path, const char* bytes, long n, char* why) {
  std::string host = dos::host_path(path);
  if (host.empty()) {
    setwhy(why, writewhy(ENXIO));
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
    setwhy(why, writewhy(host.empty() ? ENXIO : errno));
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
    setwhy(why, writewhy(ENXIO));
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
