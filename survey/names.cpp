// Survey names: a legal DOS base name, and the profile of a data file.
#include <cstring>

#include "survint.h"

bool legalname(const char* name) {
  int n = 0;
  for (; name[n]; ++n) {
    char c = name[n];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              std::strchr("_-$!#%&", c);
    if (!ok || n >= 8) return false;
  }
  return n > 0;
}

void newext(char* path, const char* ext) {
  char* dot = std::strrchr(path, '.');
  char* sep = std::strrchr(path, '\\');
  char* sl = std::strrchr(path, '/');
  if (sl > sep) sep = sl;
  if (!dot || (sep && dot < sep)) dot = path + std::strlen(path);
  // the extension in the case of the name, so that a new-made name looks like its neighbours
  bool lower = dot > path && dot[-1] >= 'a' && dot[-1] <= 'z';
  std::strcpy(dot, ext);
  if (lower)
    for (char* c = dot; *c; ++c)
      if (*c >= 'A' && *c <= 'Z') *c = (char)(*c - 'A' + 'a');
}

void profileof(const char* dtapath, char (&propath)[SURVPATH]) {
  std::strcpy(propath, dtapath);
  newext(propath, ".PRO");
}
