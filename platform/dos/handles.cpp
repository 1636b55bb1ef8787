// Raw file handles: bytes pass unchanged. A file's date and time, and making a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "dosfile.h"
#include "hostfile.h"
#include "seams.h"

namespace dos {

namespace {

// The most one call moves, so that a count always fits the int that reports it.
constexpr unsigned most = 0x7FFFF000u;

// The DOS date and time fields of a host time: local time, to two seconds. DOS dates run from
// 1980 to 2107; a time outside them is given as the nearest end.
struct Fields {
  unsigned tsec, min, hour, day, month, year;
  bool operator==(const Fields&) const = default;
};

Fields fields_of(time_t secs) {
  struct tm tm;
  if (!::localtime_r(&secs, &tm)) return {0, 0, 0, 1, 1, 0};
  int year = tm.tm_year + 1900 - 1980;
  if (year < 0) return {0, 0, 0, 1, 1, 0};
  if (year > 127) return {29, 59, 23, 31, 12, 127};
  return {static_cast<unsigned>(tm.tm_sec / 2), static_cast<unsigned>(tm.tm_min),
          static_cast<unsigned>(tm.tm_hour),    static_cast<unsigned>(tm.tm_mday),
          static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(year)};
}

Fields fields_of(const ftime& t) {
  return {t.ft_tsec, t.ft_min, t.ft_hour, t.ft_day, t.ft_month, t.ft_year};
}

}  // namespace

int open(const char* path) {
  if (!path) return -1;
  try {
    return hostfile::open_reading(host_path(path));
  } catch (...) {
    return -1;
  }
}

int creat(const char* path) {
  if (!path) return -1;
  try {
    return hostfile::open_writing(host_path(path), false);
  } catch (...) {
    return -1;
  }
}

int read(int handle, void* buf, unsigned n) {
  if (!buf && n > 0) return -1;
  long r = hostfile::read_some(handle, buf, std::min(n, most));
  return r < 0 ? -1 : static_cast<int>(r);
}

int write(int handle, const void* buf, unsigned n) {
  if (!buf && n > 0) return -1;
  return static_cast<int>(hostfile::write_all(handle, buf, std::min(n, most)));
}

int close(int handle) { return work::close(handle) == 0 ? 0 : -1; }

int getftime(int handle, ftime* t) {
  if (!t) return -1;
  struct stat st;
  if (::fstat(handle, &st) != 0) return -1;
  Fields f = fields_of(st.st_mtim.tv_sec);
  t->ft_tsec = f.tsec;
  t->ft_min = f.min;
  t->ft_hour = f.hour;
  t->ft_day = f.day;
  t->ft_month = f.month;
  t->ft_year = f.year;
  t->host_time = st.st_mtim;
  t->host_mode = st.st_mode & 07777;
  return 0;
}

// The host time is used when it is set and the date and time fields are still the ones it gives;
// fields changed by the caller, or given without a host time, count to the two seconds DOS keeps.
// The permission bits, when known, are given to the file, which stays writable for its owner (a
// copy is an ordinary file, as DOS makes it, even from a read-only diskette) and takes no
// set-user or set-group bits.
int setftime(int handle, const ftime* t) {
  if (!t) return -1;
  struct timespec when;
  const bool host_set = t->host_time.tv_sec != 0 || t->host_time.tv_nsec != 0;
  if (host_set && t->host_time.tv_nsec >= 0 && t->host_time.tv_nsec < 1000000000L &&
      fields_of(t->host_time.tv_sec) == fields_of(*t)) {
    when = t->host_time;
  } else {
    struct tm tm {};
    tm.tm_year = static_cast<int>(t->ft_year) + 80;
    tm.tm_mon = static_cast<int>(t->ft_month) - 1;
    tm.tm_mday = static_cast<int>(t->ft_day);
    tm.tm_hour = static_cast<int>(t->ft_hour);
    tm.tm_min = static_cast<int>(t->ft_min);
    tm.tm_sec = static_cast<int>(t->ft_tsec) * 2;
    tm.tm_isdst = -1;
    time_t secs = ::mktime(&tm);
    if (secs == static_cast<time_t>(-1)) return -1;
    when = {secs, 0};
  }
  int r = 0;
  if (t->host_mode != 0 && ::fchmod(handle, (t->host_mode & 0777) | S_IWUSR) != 0) r = -1;
  const struct timespec times[2] = {{0, UTIME_OMIT}, when};
  if (::futimens(handle, times) != 0) r = -1;
  return r;
}

int mkdir(const char* path) {
  if (!path) return -1;
  try {
    std::string host = hostfile::ready_path(path);
    if (host.empty()) return -1;
    return ::mkdir(host.c_str(), 0777) == 0 ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

}  // namespace dos
