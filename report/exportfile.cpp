// Writing a report's file: whole, under a work name no survey can have, then put in place in one
// step (the DOS layer's replacement), so that a failure at any point leaves the file that was
// there as it was. A file there that
// TALLIX did not make is written over only when the user says so (the caller asks): each kind of
// file carries its mark in its first lines.
#include <cstdio>
#include <cstring>

#include "REPORT.h"
#include "replace.h"

const char RPTMARK[] = "TALLIX report of ";
const char HTMMARK[] = "<meta name=\"generator\" content=\"TALLIX\">";
const char CSVMARK[] = "id,verified,Q1";
const char SPSMARK[] = "* TALLIX syntax ";
const char XTBMARK[] = "TALLIX cross-tabulation of ";

bool ourfile(const char* path, const char* mark) {
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return true;
  char line[512];
  bool ours = false;
  for (int k = 0; k < 8 && !ours && dos::fgets(line, sizeof line, f); ++k)
    ours = std::strstr(line, mark) != nullptr;
  dos::fclose(f);
  return ours;
}

void withext(const char* path, const char* ext, char (&out)[EXPPATH]) {
  char dotext[8];
  std::snprintf(dotext, sizeof dotext, ".%s", ext);
  // the path cut to leave room for the extension added where there is none
  std::snprintf(out, sizeof out, "%.*s", (int)(sizeof out - sizeof dotext), path);
  newext(out, dotext);
}

// The cause of the last failure, as the rest of a sentence: "the disk is full".
void because(char (&why)[WHYLEN]) {
  dos::because(why, sizeof why, "the file could not be written");
}

bool putfile(const char* path, bool (*body)(dos::Stream*, void*), void* ctx, char (&why)[WHYLEN]) {
  why[0] = '\0';
  dos::Stream* f = dos::fopenwork(path, "w");
  if (!f) {
    because(why);
    return false;
  }
  if (!body(f, ctx)) {  // the body gave the work file up (closed, so gone)
    std::snprintf(why, sizeof why, "%s", "what it rests on could not be read");
    return false;
  }
  if (dos::fputwork(f) != 0) {
    because(why);
    return false;
  }
  return true;
}
