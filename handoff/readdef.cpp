// The one reader of tallix.def (HANDOFF.h).
#include <cerrno>

#include "HANDOFF.h"
#include "dosfile.h"

defread defbytes(bool (*take)(int ch, void* rule), void* rule) {
  dos::Stream* f = dos::fopen(DEFFILE, "r");
  // a file that is there and cannot be opened could not be read (a folder is no file there)
  if (!f)
    return errno == ENOENT || errno == ENOTDIR || errno == EISDIR ? defread::none : defread::failed;
  int ch;
  while ((ch = dos::fgetc(f)) != dos::EOF_ && take(ch, rule)) {
  }
  bool failed = dos::ferror(f) != 0;
  dos::fclose(f);
  return failed ? defread::failed : defread::read;
}
