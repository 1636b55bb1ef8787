// A file written whole in one step, through the DOS layer's work files: written under a work
// name in its folder, flushed, and renamed over the old file only when whole.
#include <cstring>

#include "SCREENS.h"
#include "replace.h"

bool putfile(const char* path, const char* bytes, long n, char* why) {
  dos::Stream* f = dos::fopenwork(path, "wb");
  bool ok = f != nullptr;
  for (long i = 0; ok && i < n; ++i) ok = dos::fputc((unsigned char)bytes[i], f) != dos::EOF_;
  if (f && !ok) dos::fclose(f);  // dropped: the old file stays
  if (ok && dos::fputwork(f) == 0) return true;
  // in the words of the survey files' writers: "the disk is full"
  std::strncpy(why, dos::cause()[0] ? dos::cause() : "The file cannot be written", 80);
  why[80] = '\0';
  if (why[0] >= 'A' && why[0] <= 'Z') why[0] = (char)(why[0] - 'A' + 'a');
  return false;
}
