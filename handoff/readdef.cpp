// The one reader of tallix.def (HANDOFF.h).
#include "HANDOFF.h"
#include "dosfile.h"

defread defbytes(bool (*take)(int ch, void* rule), void* rule) {
  dos::Stream* f = dos::fopen(DEFFILE, "r");
  if (!f) return defread::none;
  int ch;
  while ((ch = dos::fgetc(f)) != dos::EOF_ && take(ch, rule)) {
  }
  bool failed = dos::ferror(f) != 0;
  dos::fclose(f);
  return failed ? defread::failed : defread::read;
}
