// Writing a report's file: whole, under a work name no survey can have, then renamed into place,
// so that a failure at any point leaves the file that was there as it was. A file there that
// TALLIX did not make is written over only when the user says so (the caller asks): each kind of
// file carries its mark in its first lines.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

const char RPTMARK[] = "TALLIX report of ";
const char HTMMARK[] = "<meta name=\"generator\" content=\"TALLIX\">";
const char CSVMARK[] = "id,Q1";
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

void withext(const char* path, const char* ext, char* out) {
  std::strcpy(out, path);
  char* dot = std::strrchr(out, '.');
  char* sep = std::strrchr(out, '\\');
  if (!dot || (sep && dot < sep)) dot = out + std::strlen(out);
  *dot = '.';
  std::strcpy(dot + 1, ext);
}

// The folder part of a path: up to its last backslash or colon.
static void folderof(const char* path, char* out) {
  std::strcpy(out, path);
  int cut = 0;
  for (int k = 0; out[k]; ++k)
    if (out[k] == '\\' || out[k] == ':' || out[k] == '/') cut = k + 1;
  out[cut] = '\0';
}

static bool there(const char* path) {
  dos::Stream* f = dos::fopen(path, "r");
  if (f) dos::fclose(f);
  return f != nullptr;
}

bool putfile(const char* path, void (*body)(dos::Stream*, void*), void* ctx, char* why) {
  char dir[200], work[220];
  folderof(path, dir);
  why[0] = '\0';
  // A file there that cannot be written stays: DOS does not replace a read-only file.
  if (there(path)) {
    dos::Stream* a = dos::fopen(path, "a");
    if (!a) {
      std::strcpy(why, "the file is read-only");
      return false;
    }
    dos::fclose(a);
  }
  int k = 0;
  for (; k < 10000; ++k) {
    std::snprintf(work, sizeof work, "%s~TX%04d.TMP", dir, k);
    if (!there(work)) break;
  }
  dos::Stream* f = k < 10000 ? dos::fopen(work, "w") : nullptr;
  if (!f) {
    std::strcpy(why, "the folder cannot be written");
    return false;
  }
  body(f, ctx);
  bool bad = dos::ferror(f) != 0;
  if (dos::fclose(f) != 0) bad = true;
  if (bad) {
    dos::remove(work);
    std::strcpy(why, "the disk is full");
    return false;
  }
  if (dos::rename(work, path) != 0) {
    dos::remove(work);
    std::strcpy(why, "the file cannot be replaced");
    return false;
  }
  return true;
}
