// The surveys of a folder with their titles, for the survey list.
#include <dirent.h>

#include <cstring>
#include <string>

#include "SCREENS.h"
#include "dirlist.h"
#include "dosname.h"
#include "dosfile.h"

namespace {

// The base name of `file` in capitals when it is NAME.<ext> (any case) and NAME a survey's name.
bool survname(const char* file, const char* ext, char* name) {
  const char* dot = std::strrchr(file, '.');
  if (!dot) return false;
  int n = (int)(dot - file);
  if (n < 1 || n > BASELEN - 1 || !dos::same_name(dot + 1, ext)) return false;
  for (int i = 0; i < n; ++i) {
    if (!namechar((unsigned char)file[i])) return false;
    name[i] = dos::upper(file[i]);
  }
  name[n] = '\0';
  return true;
}

// The title of a survey: the head line's text after its second comma (the profile's own
// limits aside: a list shows what it finds). Empty when there is no profile of that name.
void protitle(const char* dfds, const char* name, char* title) {
  title[0] = '\0';
  char path[DIRLEN + BASELEN + 4];
  std::strcpy(path, dfds);
  std::strcat(path, name);
  std::strcat(path, ".PRO");
  dos::Stream* f = dos::fopen(path, "r");
  if (!f) return;
  char line[128];
  if (dos::fgets(line, sizeof line, f)) {
    char* c = std::strchr(line, ',');
    if (c) c = std::strchr(c + 1, ',');
    if (c) {
      int n = 0;
      for (++c; *c && *c != '\n' && n < TITLESHOWN; ++c) title[n++] = *c;
      title[n] = '\0';
    }
  }
  dos::fclose(f);
}

}  // namespace

bool isfolder(const char* dfds) {
  std::string dir = dfds[0] ? dos::host_path(dfds) : std::string(".");
  if (dir.empty()) return false;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  ::closedir(d);
  return true;
}

int survfiles(const char* dfds, const char* ext, char (*names)[BASELEN],
              char (*titles)[TITLESHOWN + 1], int cap) {
  if (!isfolder(dfds)) return -1;
  std::string pattern = std::string("*.") + ext;
  int n = 0;
  // in name order, the case of the letters aside; a name found twice (in two cases) is listed once
  for (const std::string& f : dos::dirlist(dfds, pattern)) {
    char nm[BASELEN];
    if (n == cap) break;
    if (!survname(f.c_str(), ext, nm)) continue;
    if (n > 0 && std::strcmp(names[n - 1], nm) == 0) continue;
    std::strcpy(names[n++], nm);
  }
  for (int i = 0; i < n; ++i) protitle(dfds, names[i], titles[i]);
  return n;
}
