// A file read and written back through the DOS file layer alone, as a whole process, for the
// benchmark beside cat and cp: dos_copy MODE FROM TO, where MODE is
//   lines  text lines read with fgets and written with fputs,
//   chars  text read with fgetc and written with fputc (as the combiner copies a profile),
//   cells  body lines "a,b" read with fgets and written back with fprintf("%d%c%d%c"),
//   raw    raw handles, 4096 bytes a read and a write (as the installer copies a file),
//   work   lines as above, written under a work name and put in place flushed (fopenwork).
// Exit status 0 when the copy was made.
#include <cstdlib>
#include <cstring>

#include "dosfile.h"
#include "replace.h"

namespace {

int text_copy(const char* mode, const char* from, const char* to) {
  dos::Stream* in = dos::fopen(from, "r");
  const bool work = std::strcmp(mode, "work") == 0;
  dos::Stream* out = work ? dos::fopenwork(to, "w") : dos::fopen(to, "w");
  if (!in || !out) return 1;
  char line[128];
  if (std::strcmp(mode, "chars") == 0) {
    for (int ch; (ch = dos::fgetc(in)) != dos::EOF_;)
      if (dos::fputc(ch, out) == dos::EOF_) return 1;
  } else if (std::strcmp(mode, "cells") == 0) {
    while (dos::fgets(line, sizeof line, in)) {
      const char* comma = std::strchr(line, ',');
      int a = std::atoi(line), b = comma ? std::atoi(comma + 1) : 0;
      if (dos::fprintf(out, "%d%c%d%c", a, ',', b, '\n') < 0) return 1;
    }
  } else {
    while (dos::fgets(line, sizeof line, in))
      if (dos::fputs(line, out) == dos::EOF_) return 1;
  }
  if (dos::ferror(in)) return 1;
  dos::fclose(in);
  if (work) return dos::fputwork(out) == 0 ? 0 : 1;
  return dos::fclose(out) == 0 ? 0 : 1;
}

int raw_copy(const char* from, const char* to) {
  static char buff[4096];
  int in = dos::open(from), out = dos::creat(to);
  if (in < 0 || out < 0) return 1;
  for (int n; (n = dos::read(in, buff, sizeof buff)) != 0;)
    if (n < 0 || dos::write(out, buff, static_cast<unsigned>(n)) != n) return 1;
  dos::close(in);
  return dos::close(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  if (std::strcmp(argv[1], "raw") == 0) return raw_copy(argv[2], argv[3]);
  return text_copy(argv[1], argv[2], argv[3]);
}
