// The two ways tallix.def is written, with its one line (HANDOFF.h).
#include <cerrno>
#include <cstdio>

#include "HANDOFF.h"
#include "dosfile.h"
#include "replace.h"

int defline(char* line, int room, const char* name, short code, short port) {
  int n = std::snprintf(line, (std::size_t)room, "%c%s%c%c%d%c%d", '"', name, '"', ',', code, ',',
                        port);
  return n < room ? n : room - 1;
}

bool putdef(const char* name, short code, short port) {
  char line[64];
  int n = defline(line, sizeof line, name, code, port);
  return dos::putwhole(DEFFILE, line, n) == 0;
}

bool writedef(const char* name, short code, short port) {
  dos::Stream* f = dos::fopen(DEFFILE, "w");
  // A link standing there is never written through: it is replaced by the file, as the survey
  // programs replace it.
  if (!f && errno == ELOOP) return putdef(name, code, port);
  if (!f) return false;
  char line[64];
  defline(line, sizeof line, name, code, port);
  dos::fputs(line, f);
  // A write that did not reach the disk (a full disk) is as bad as a file that cannot be made.
  bool bad = dos::ferror(f) != 0;
  if (dos::fclose(f) != 0) bad = true;
  return !bad;
}
