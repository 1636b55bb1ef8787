// Files changed where they stand: opened for update, their place moved, cut back, committed to
// the device; a new name that replaces nothing.
#include "commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "dosfile.h"
#include "hostfile.h"
#include "seams.h"

namespace dos {

namespace {

using hostfile::Cause;
using hostfile::note;

std::string folder_of(const std::string& host) {
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : host.substr(0, slash);
}

}  // namespace

int openrw(const char* path) {
  if (!path) return -1;
  try {
    std::string host = hostfile::ready_path(path);
    if (host.empty()) return -1;
    if (hostfile::read_only(host)) {
      errno = EACCES;
      note(Cause::file_readonly);
      return -1;
    }
    // a symbolic link is never written through (ELOOP: Cause::is_link)
    return hostfile::sys_open(host.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  } catch (...) {
    return -1;
  }
}

long lseek(int handle, long offset, int whence) {
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  off_t r = ::lseek(handle, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<long>(r);
}

long filelength(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

int chsize(int handle, long size) {
  if (size < 0) return -1;
  if (int e = hostfile::fault(hostfile::Step::write)) {
    errno = e;
    note(hostfile::cause_of(e));
    return -1;
  }
  int r;
  do r = ::ftruncate(handle, static_cast<off_t>(size));
  while (r != 0 && errno == EINTR);
  if (r != 0) note(hostfile::cause_of(errno));
  return r == 0 ? 0 : -1;
}

int commit(int handle) { return hostfile::sys_fsync(handle) == 0 ? 0 : -1; }

int startflush(int handle) {
  return handle >= 0 && ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : -1;
}

int renamenew(const char* from, const char* to) {
  if (!from || !to) return -1;
  try {
    std::string hf = hostfile::ready_path(from);
    if (hf.empty()) return -1;
    std::string ht = hostfile::ready_path(to);
    if (ht.empty()) return -1;
    int e = hostfile::fault(hostfile::Step::rename);
    if (e == 0 && ::link(hf.c_str(), ht.c_str()) == 0) {
      // Both names stand: the old one goes.
      if (hostfile::sys_unlink(hf.c_str()) != 0) {
        // The new name is taken back; the failure is the one told.
        int err = errno;
        Cause why = hostfile::last_cause();
        hostfile::sys_unlink(ht.c_str());
        note(why);
        errno = err;
        return -1;
      }
    } else {
      if (e != 0) {
        errno = e;
        note(hostfile::cause_of(e));
        return -1;
      }
      if (errno == EEXIST) return 1;
      // A folder without hard links: the name was seen free, so the rename replaces nothing.
      struct stat st;
      if (::lstat(ht.c_str(), &st) == 0) return 1;
      if (hostfile::sys_rename(hf.c_str(), ht.c_str()) != 0) return -1;
    }
    work::sync_folder(folder_of(ht));
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace dos
