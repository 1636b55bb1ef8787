// The user's package folder brought up to date from the package: each program and document whose
// bytes differ from the package's, or that is missing, copied (its date and time kept, written
// under a work name, flushed, put in place, never through a link), unless the folder's programs
// are of a newer version. The sample survey is copied only into a folder made just now.
#include <string>

#include "INSTALL.h"
#include "TALLIX.h"
#include "about.h"
#include "dosfile.h"
#include "replace.h"
#include "samefile.h"

namespace {

unsigned char buff[65536];

}  // namespace

int workcopy(const std::string& src, const std::string& dest) {
  int in = dos::open(src.c_str());
  if (in == -1) {
    say("%s cannot be read: %s", src.c_str(), why().c_str());
    return -1;
  }
  int out = dos::creatwork(dest.c_str());
  if (out == -1) {
    say("%s cannot be written: %s", dest.c_str(), why().c_str());
    dos::close(in);
    return -1;
  }
  for (;;) {
    int n = dos::read(in, buff, sizeof buff);
    if (n == 0) break;
    if (n < 0 || dos::write(out, buff, static_cast<unsigned>(n)) != n) {
      say(n < 0 ? "%s cannot be read: %s" : "%s cannot be written: %s",
          (n < 0 ? src : dest).c_str(), why().c_str());
      dos::close(in);
      dos::close(out);  // the work file goes; the file in the folder stays as it was
      return -1;
    }
  }
  dos::ftime t;
  dos::getftime(in, &t);
  dos::setftime(out, &t);
  dos::close(in);
  return out;
}

int update(const Launch& how, bool made) {
  long long mine = about::file_source_time(how.package + "/WTALLIX.EXE");
  long long theirs = about::file_source_time(how.folder + "/WTALLIX.EXE");
  if (theirs > mine) {
    say("the programs in %s are of a newer version than this package's: nothing is copied",
        how.folder.c_str());
    return 0;
  }

  // What an interrupted update left there goes first: its work files.
  dos::sweep((how.folder + "/").c_str());
  int handles[NFILES];
  std::string names;
  int n = 0;
  for (int i = 0; i < NFILES; ++i) {
    std::string src = infolder(how.package, filenms[i]), dest = infolder(how.folder, filenms[i]);
    if (isdemo(i) ? !made || dos::readable(dest.c_str())
                  : dos::same_bytes(src.c_str(), dest.c_str()))
      continue;
    int h = workcopy(src, dest);
    if (h == -1) {
      for (int k = 0; k < n; ++k) dos::close(handles[k]);
      return 1;
    }
    handles[n++] = h;
    names += " " + plainname(filenms[i]);
  }
  if (n == 0) return 0;
  if (int bad = dos::putworks(handles, n)) {
    std::string name = names.substr(1);
    for (int k = 1; k < bad; ++k) name = name.substr(name.find(' ') + 1);
    say("%s cannot be put in %s: %s", name.substr(0, name.find(' ')).c_str(), how.folder.c_str(),
        why().c_str());
    return 1;
  }
  if (!made) say("brought up to date in %s:%s", how.folder.c_str(), names.c_str());
  return 0;
}
