// Two DOS paths of one file; two files of the same bytes.
#include "samefile.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "dosfile.h"

namespace dos {

// Maps both DOS paths to host paths and compares their device and inode numbers; a failed lookup
// or an exception gives false.
bool same_file(const char* a, const char* b) {
  if (!a || !b) return false;
  try {
    std::string ha = host_path(a), hb = host_path(b);
    if (ha.empty() || hb.empty()) return false;
    struct stat sa, sb;
    // lstat sees a link at `b` itself; stat would follow it, perhaps to `a`, and give true.
    if (::lstat(hb.c_str(), &sb) != 0 || S_ISLNK(sb.st_mode)) return false;
    if (::stat(ha.c_str(), &sa) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  } catch (...) {
    return false;
  }
}

namespace {

// Up to n bytes, as many as there are: the count, or -1 on a read error.
int fill(int handle, unsigned char* buf, int n) {
  int got = 0;
  while (got < n) {
    int r = read(handle, buf + got, n - got);
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

// Closes a handle of the DOS layer on every way out.
struct Handle {
  int h;
  explicit Handle(int handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h != -1) close(h);
  }
};

}  // namespace

bool same_bytes(const char* a, const char* b) {
  static unsigned char ba[65536], bb[65536];
  Handle ha(open(a));
  if (ha.h == -1) return false;
  Handle hb(open(b));
  if (hb.h == -1) return false;
  for (;;) {
    int m = fill(ha.h, ba, sizeof ba), n = fill(hb.h, bb, sizeof bb);
    if (m < 0 || n < 0 || m != n || std::memcmp(ba, bb, static_cast<std::size_t>(m)) != 0)
      return false;
    if (m == 0) return true;
  }
}

}  // namespace dos
