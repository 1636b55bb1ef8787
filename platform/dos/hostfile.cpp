// Opening and writing host files the way DOS opens them; the counted host calls, the cause of the
// last failure, and the fault hook of the tests.
#include "hostfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dosfile.h"

namespace dos::hostfile {

namespace {

bool owner_may_write(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

Cause last = Cause::none;

// ---- the fault hook ----

struct Fault {
  bool parsed = false;
  bool armed = false;
  bool any = false;  // counts every kind
  Step kind = Step::open;
  unsigned long at = 0;  // the call that fails, counted from 1
  bool onward = false;   // and every later one of its kind ("<n>+")
  unsigned long seen = 0;
  enum { kill, fail, full } action = kill;
};

// The host calls of each kind made so far, and the file that receives their numbers as the
// process ends (TALLIX_FAULT_COUNT).
unsigned long counted[7];
struct CountWriter {
  ~CountWriter() {
    const char* to = std::getenv("TALLIX_FAULT_COUNT");
    if (!to || !*to) return;
    int fd = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    static const char* const names[] = {"open",   "read",   "write", "sync",
                                        "rename", "remove", "close"};
    for (int k = 0; k < 7; ++k) {
      char line[48];
      int n = std::snprintf(line, sizeof line, "%s %lu\n", names[k], counted[k]);
      if (::write(fd, line, (std::size_t)n) != n) break;
    }
    ::close(fd);
  }
} count_writer;

Fault& the_fault() {
  static Fault f;
  return f;
}

void parse(Fault& f) {
  f = Fault{};
  f.parsed = true;
  const char* v = std::getenv("TALLIX_FAULT");
  if (!v || !*v) return;
  std::string_view s = v;
  std::size_t c1 = s.find(':'), c2 = c1 == s.npos ? s.npos : s.find(':', c1 + 1);
  if (c2 == s.npos) return;
  std::string_view kind = s.substr(0, c1), num = s.substr(c1 + 1, c2 - c1 - 1),
                   act = s.substr(c2 + 1);
  static const struct {
    std::string_view name;
    Step step;
  } kinds[] = {{"open", Step::open},  {"read", Step::read},     {"write", Step::write},
               {"sync", Step::sync},  {"rename", Step::rename}, {"remove", Step::remove},
               {"close", Step::close}};
  if (kind == "step") {
    f.any = true;
  } else {
    bool found = false;
    for (const auto& k : kinds)
      if (k.name == kind) {
        f.kind = k.step;
        found = true;
      }
    if (!found) return;
  }
  if (!num.empty() && num.back() == '+') {
    f.onward = true;
    num.remove_suffix(1);
  }
  unsigned long n = 0;
  for (char ch : num) {
    if (ch < '0' || ch > '9') return;
    n = n * 10 + static_cast<unsigned long>(ch - '0');
  }
  if (n == 0) return;
  f.at = n;
  if (act == "kill") f.action = Fault::kill;
  else if (act == "fail") f.action = Fault::fail;
  else if (act == "full") f.action = Fault::full;
  else return;
  f.armed = true;
}

// The result of a call: r, with its failure noted.
template <typename T>
T noted(T r, Cause c) {
  if (r < 0) note(c);
  return r;
}

}  // namespace

int fault(Step s) {
  ++counted[static_cast<int>(s)];
  Fault& f = the_fault();
  if (!f.parsed) parse(f);
  if (!f.armed || (!f.any && f.kind != s)) return 0;
  if (++f.seen != f.at && !(f.onward && f.seen > f.at)) return 0;
  switch (f.action) {
    case Fault::kill: ::kill(::getpid(), SIGKILL); ::_exit(137);  // not reached
    case Fault::fail: return EIO;
    case Fault::full: return ENOSPC;
  }
  return 0;
}

void fault_restart() {
  parse(the_fault());
  for (unsigned long& n : counted) n = 0;
}

unsigned long calls(Step s) { return counted[static_cast<int>(s)]; }

void note(Cause c) { last = c; }
Cause last_cause() { return last; }

Cause cause_of(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Cause::full;
    case EACCES:
    case EPERM:
    case EROFS: return Cause::folder_readonly;
    case EISDIR: return Cause::is_folder;
    case ELOOP: return Cause::is_link;
    case ENXIO: return Cause::not_ready;
    case ENOENT:
    case ENOTDIR: return Cause::no_folder;
    default: return Cause::unwritable;
  }
}

// ---- the host calls ----

int sys_open(const char* path, int flags, mode_t mode) {
  if (int e = fault(Step::open)) {
    errno = e;
    note(cause_of(e));
    return -1;
  }
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) note((flags & O_ACCMODE) == O_RDONLY ? Cause::unreadable : cause_of(errno));
  return fd;
}

ssize_t sys_read(int fd, void* buf, std::size_t n) {
  if (int e = fault(Step::read)) {
    errno = e;
    note(Cause::unreadable);
    return -1;
  }
  return noted(::read(fd, buf, n), Cause::unreadable);
}

ssize_t sys_write(int fd, const void* buf, std::size_t n) {
  if (int e = fault(Step::write)) {
    errno = e;
    note(cause_of(e));
    return -1;
  }
  ssize_t w = ::write(fd, buf, n);
  if (w < 0) note(cause_of(errno));
  return w;
}

int sys_fsync(int fd) {
  if (int e = fault(Step::sync)) {
    errno = e;
    note(cause_of(e));
    return -1;
  }
  int r;
  do r = ::fsync(fd);
  while (r < 0 && errno == EINTR);
  // A folder or a device that cannot be flushed is no failure of the data.
  if (r < 0 && (errno == EINVAL || errno == EROFS)) return 0;
  if (r < 0) note(cause_of(errno));
  return r;
}

int sys_rename(const char* from, const char* to) {
  if (int e = fault(Step::rename)) {
    errno = e;
    note(cause_of(e));
    return -1;
  }
  int r = ::rename(from, to);
  if (r < 0) note(cause_of(errno));
  return r;
}

int sys_unlink(const char* path) {
  if (int e = fault(Step::remove)) {
    errno = e;
    note(cause_of(e));
    return -1;
  }
  int r = ::unlink(path);
  if (r < 0) note(cause_of(errno));
  return r;
}

// The descriptor is given back whatever the result: a failed close is not retried.
int sys_close(int fd) {
  if (int e = fault(Step::close)) {
    ::close(fd);
    errno = e;
    note(cause_of(e));
    return -1;
  }
  int r = ::close(fd);
  if (r < 0 && errno == EINTR) r = 0;  // the descriptor is closed on Linux
  if (r < 0) note(cause_of(errno));
  return r;
}

// ---- opening as DOS opens ----

std::string ready_path(const std::string& dospath) {
  std::string host = host_path(dospath);
  if (host.empty()) {
    errno = ENXIO;
    note(Cause::not_ready);
  }
  return host;
}

int open_reading(const std::string& host) {
  if (host.empty()) {
    errno = ENOENT;
    return -1;
  }
  int fd = sys_open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    note(Cause::is_folder);
    return -1;
  }
  return fd;
}

int open_writing(const std::string& host, bool append) {
  if (host.empty()) {
    errno = ENOENT;
    return -1;
  }
  // A symbolic link is never written through (O_NOFOLLOW): whatever it leads to, outside the
  // folder too, stays as it is, and the file is refused as one that is a link.
  const int extra = O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : 0);
  // The file is first opened as it stands, so that its attribute can be seen before anything is
  // cut; only when it is missing is it made, and made new (O_EXCL), so that a file appearing in
  // between is not emptied unseen.
  for (int tries = 0; tries < 4; ++tries) {
    int fd = sys_open(host.c_str(), O_WRONLY | extra);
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
          note(Cause::file_readonly);
          return -1;
        }
        if (!append && ::ftruncate(fd, 0) != 0) {
          note(cause_of(errno));
          ::close(fd);
          return -1;
        }
      }
      return fd;
    }
    if (errno != ENOENT) return -1;
    fd = sys_open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | extra, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool read_only(const std::string& host) {
  struct stat st;
  return !host.empty() && ::lstat(host.c_str(), &st) == 0 && read_only(st);
}

bool read_only(const struct stat& st) { return S_ISREG(st.st_mode) && !owner_may_write(st); }

long write_all(int fd, const void* buf, std::size_t n) {
  const char* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = sys_write(fd, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (w == 0) {
      errno = ENOSPC;
      note(Cause::full);
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  // A full disk or a file grown to its limit gives the count that fitted, 0 included, as DOS
  // gives it; any other failure with nothing written is an error.
  if (n > 0 && done == 0 && errno != ENOSPC && errno != EFBIG && errno != EDQUOT) return -1;
  return static_cast<long>(done);
}

long read_some(int fd, void* buf, std::size_t n) {
  ssize_t r;
  do r = sys_read(fd, buf, n);
  while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace dos::hostfile
