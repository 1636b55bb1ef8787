// Two DOS paths of one file.
#include "samefile.h"

#include <sys/stat.h>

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

}  // namespace dos
