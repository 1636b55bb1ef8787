// Where the launcher finds its package and the user's package folder.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "TALLIX.h"
#include "dosfile.h"

namespace {

bool isfile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder of the running launcher, as /proc/self/exe names it.
std::string ownfolder() {
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string e(exe, static_cast<std::size_t>(n));
  std::size_t slash = e.rfind('/');
  return slash == std::string::npos ? "" : e.substr(0, slash);
}

std::string resolved(const std::string& p) {
  char r[PATH_MAX];
  return ::realpath(p.c_str(), r) ? std::string(r) : p;
}

}  // namespace

std::string infolder(const std::string& folder, const char* name) {
  return folder + "/" + plainname(name);
}

std::string plainname(const char* padded) {
  std::string n = padded;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

// Installed, the package lies in ../lib/tallix beside bin/tallix; in the build tree the launcher
// is build/bin/tallix and the package build/dist/, and build/pkg/ is where earlier `make run`s
// kept theirs.
bool findpackage(Launch& how) {
  std::string own = ownfolder();
  std::string installed = own + "/../lib/tallix", built = own + "/../dist";
  if (!own.empty() && isfile(installed + "/WTALLIX.EXE")) {
    how.package = resolved(installed);
    return true;
  }
  if (!own.empty() && isfile(built + "/WTALLIX.EXE")) {
    how.package = resolved(built);
    std::string old = own + "/../pkg";
    struct stat st;
    if (::lstat(old.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) how.oldpkg = resolved(old);
    return true;
  }
  say("the package is not where it was installed: there is no %s",
      (installed + "/WTALLIX.EXE").c_str());
  return false;
}

std::string userfolder(const char* given) {
  std::string f = given ? std::string(given) : dos::host_path("C:\\WTLX");
  if (f.empty()) return "";
  if (f[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return "";
    f = std::string(cwd) + "/" + f;
  }
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}
