// The sample survey a user has worked in. The manual invites practice entries into DEMO: an
// installed DEMO.PRO or DEMO.DTA whose bytes are not those shipped is the user's own, and then
// both installed files stay as they are, so that the pair keeps matching (one that is missing
// is installed).
#include <cstring>

#include "INSTALL.h"
#include "dosfile.h"
#include "samefile.h"

namespace {

// 1 when `dest` is there and its bytes are not those of `srce`; a file that cannot be read to
// the end counts as the user's.
int ownfile(const char* srce, const char* dest) {
  if (dos::same_file(srce, dest) || !dos::readable(dest)) return 0;
  return !dos::same_bytes(srce, dest);
}

void joined(char* out, const char* dir, const char* name) {
  strcpy(out, dir);
  strcat(out, name);
}

}  // namespace

int keepdemo(const char* srcdrive, const char* dfds) {
  char srce[WORKLEN], dest[WORKLEN];
  for (int i = 0; i < NFILES; ++i) {
    if (!isdemo(i)) continue;
    joined(srce, srcdrive, filenms[i]);
    joined(dest, dfds, filenms[i]);
    if (ownfile(srce, dest)) return 1;
  }
  return 0;
}
