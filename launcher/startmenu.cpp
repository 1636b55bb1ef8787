// The launcher without a subcommand: the package folder made or brought up to date, then the menu
// WTALLIX.EXE started there in the launcher's place (a window with a display, the terminal
// without).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "TALLIX.h"

int startmenu(const Launch& how) {
  bool made = false;
  struct stat st;
  if (::stat(how.folder.c_str(), &st) != 0) {
    if (::mkdir(how.folder.c_str(), 0777) != 0) {
      say("the folder %s cannot be made: %s", how.folder.c_str(), std::strerror(errno));
      return 1;
    }
    made = true;
  } else if (!S_ISDIR(st.st_mode)) {
    say("%s is not a folder", how.folder.c_str());
    return 1;
  }
  if (!how.oldpkg.empty()) moveold(how);
  if (update(how, made) != 0) return 1;
  if (made)
    say("the package folder is %s: the menu's programs and your surveys are kept there",
        how.folder.c_str());

  std::string menu = how.folder + "/WTALLIX.EXE";
  if (::chdir(how.folder.c_str()) == 0) {
    char* argv[] = {const_cast<char*>("WTALLIX.EXE"), nullptr};
    ::execv(menu.c_str(), argv);
  }
  say("%s cannot be started: %s", menu.c_str(), std::strerror(errno));
  return 1;
}
