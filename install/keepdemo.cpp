// The sample survey a user has worked in. The manual invites practice entries into DEMO: an
// installed DEMO.PRO or DEMO.DTA whose bytes are not those shipped is the user's own, and then
// both installed files stay as they are, so that the pair keeps matching (one that is missing
// is installed).
#include <cstring>

#include "INSTALL.h"
#include "dosfile.h"
#include "samefile.h"

namespace {

unsigned char mine[4096], shipped[4096];

// Reads up to n bytes, as many as there are: the count, or -1 on a read error.
int fill(int handle, unsigned char* buf, int n) {
  int got = 0;
  while (got < n) {
    int r = dos::read(handle, buf + got, n - got);
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

// 1 when `dest` is there and its bytes are not those of `srce`; a file that cannot be read to
// the end counts as the user's.
int ownfile(const char* srce, const char* dest) {
  if (dos::same_file(srce, dest)) return 0;
  int mh = dos::open(dest);
  if (mh == -1) return 0;
  int sh = dos::open(srce);
  if (sh == -1) {
    dos::close(mh);
    return 1;
  }
  int own = 0;
  for (;;) {
    int m = fill(mh, mine, sizeof mine), s = fill(sh, shipped, sizeof shipped);
    if (m < 0 || s < 0 || m != s || memcmp(mine, shipped, m) != 0) {
      own = 1;
      break;
    }
    if (m == 0) break;
  }
  dos::close(mh);
  dos::close(sh);
  return own;
}

void joined(char* out, const char* dir, const char* name) {
  strcpy(out, dir);
  strcat(out, name);
}

}  // namespace

int isdemo(int i) { return strncmp(filenms[i], "DEMO.", 5) == 0; }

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
