// Listing a folder's files by a DOS pattern.
#include "dirlist.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "dosfile.h"
#include "dosname.h"

namespace dos {

namespace {

// "*" any run, "?" any one character, letters in any case.
bool wild(std::string_view s, std::string_view p) {
  // `star` is the place of the last "*" in the pattern and `mark` the place in the name where the
  // text after it is being tried. On a mismatch the star takes one character more: "ABAC" against
  // "*AC" fails at B, retries from B, then matches from the second A.
  std::size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || upper(p[pi]) == upper(s[si]))) {
      ++si;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // The name is used up, so only stars may be left over: "A" matches "A*" but not "A?".
  return pi == p.size();
}

bool less_ci(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared unsigned, so bytes from 0x80 up sort after ASCII.
    unsigned char x = static_cast<unsigned char>(upper(a[i]));
    unsigned char y = static_cast<unsigned char>(upper(b[i]));
    if (x != y) return x < y;
  }
  // Names differing only in case fall back to byte order, "README" before "readme", so the sorted
  // order never depends on the folder's.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

}  // namespace

bool dosmatch(const std::string& name, const std::string& pattern) {
  std::size_t pdot = pattern.rfind('.');
  if (pdot == std::string::npos) return wild(name, pattern);
  // "A.B.TXT" splits into "A.B" and "TXT". "MAKEFILE" has an empty extension, which "*" accepts,
  // so "*.*" matches it too.
  std::size_t ndot = name.rfind('.');
  std::string_view base = ndot == std::string::npos ? std::string_view(name)
                                                    : std::string_view(name).substr(0, ndot);
  std::string_view ext = ndot == std::string::npos ? std::string_view()
                                                   : std::string_view(name).substr(ndot + 1);
  std::string_view pv = pattern;
  return wild(base, pv.substr(0, pdot)) && wild(ext, pv.substr(pdot + 1));
}

std::vector<std::string> dirlist(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> out;
  try {
    // An empty path is caught here because host_path would answer it with an empty result, which
    // below means a drive that is not ready.
    std::string host = dir.empty() || dir == "." ? "." : host_path(dir);
    if (host.empty()) return out;
    // "C:" alone is the drive's folder; a DOS folder may end in its separator or not
    std::string folder = host;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(folder.c_str()), ::closedir);
    if (!d) return out;
    while (const dirent* e = ::readdir(d.get())) {
      std::string n = e->d_name;
      if (n == "." || n == ".." || !dosmatch(n, pattern)) continue;
      struct stat st;
      std::string full = folder.back() == '/' ? folder + n : folder + "/" + n;
      // stat follows symbolic links, so a link to an ordinary file is listed; an entry that cannot
      // be examined is passed over.
      if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      out.push_back(std::move(n));
    }
    std::sort(out.begin(), out.end(), less_ci);
  } catch (...) {
    // A listing cut short by an exception comes back empty, not partial.
    out.clear();
  }
  return out;
}

}  // namespace dos
