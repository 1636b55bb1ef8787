// From the build tree: the surveys that earlier `make run`s kept in build/pkg/ copied into the
// package folder once, before its first update. The package's own files stay behind (the sample
// survey too, unless either of its files differs from the one shipped); nothing is copied over a file of the
// folder; then build/pkg/ is renamed build/pkg.moved/, so that nothing is copied twice. Nothing
// is deleted.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "INSTALL.h"
#include "TALLIX.h"
#include "dosname.h"
#include "replace.h"
#include "samefile.h"

namespace {

// The entry of the package table that `name` is, any case, or -1.
int ownfile(const char* name) {
  for (int i = 0; i < NFILES; ++i)
    if (dos::same_name(name, plainname(filenms[i]))) return i;
  return -1;
}

}  // namespace

void moveold(const Launch& how) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(how.oldpkg.c_str()), ::closedir);
  if (!d) {
    say("%s cannot be read: %s; it stays as it is", how.oldpkg.c_str(), std::strerror(errno));
    return;
  }
  // The sample survey goes as a pair, when either of its files is not the one shipped.
  bool owndemo = false;
  for (int i = 0; i < NFILES; ++i) {
    std::string old = infolder(how.oldpkg, filenms[i]);
    if (isdemo(i) && dos::readable(old.c_str()) &&
        !dos::same_bytes(old.c_str(), infolder(how.package, filenms[i]).c_str()))
      owndemo = true;
  }
  int copied = 0, failed = 0;
  while (const dirent* e = ::readdir(d.get())) {
    std::string name = e->d_name, src = how.oldpkg + "/" + name, dest = how.folder + "/" + name;
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || dos::isworknm(name.c_str()))
      continue;
    int i = ownfile(name.c_str());
    if (i >= 0 && !isdemo(i)) continue;
    if (i >= 0 && !owndemo) continue;
    if (::lstat(dest.c_str(), &st) == 0) {
      say("%s stays in %s.moved: %s has a file of that name", name.c_str(), how.oldpkg.c_str(),
          how.folder.c_str());
      continue;
    }
    int h = workcopy(src, dest);
    if (h == -1 || dos::putwork(h) != 0) {
      if (h != -1)
        say("%s cannot be put in %s: %s", name.c_str(), how.folder.c_str(), why().c_str());
      ++failed;
      continue;
    }
    ++copied;
  }
  if (failed) {
    say("%s stays as it is, to be copied from again at the next start", how.oldpkg.c_str());
    return;
  }
  std::string moved = how.oldpkg + ".moved";
  if (::rename(how.oldpkg.c_str(), moved.c_str()) != 0) {
    say("%s cannot be renamed %s: %s", how.oldpkg.c_str(), moved.c_str(), std::strerror(errno));
    return;
  }
  say("%d files of the earlier package folder %s copied into %s; that folder is now %s", copied,
      how.oldpkg.c_str(), how.folder.c_str(), moved.c_str());
}
