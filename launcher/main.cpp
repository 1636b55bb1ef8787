// tallix's entry: --help and --version, --folder DIR, then the subcommand named by the first word
// (none: the menu).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "TALLIX.h"
#include "about.h"
#include "dosfile.h"

namespace {

// The usage lines of --help, one a subcommand of the table: its call, then what it does below it,
// indented, broken at blanks within 79 columns.
std::string usage() {
  constexpr std::size_t INDENT = 6, WIDTH = 79;
  std::string u = "Usage:\n";
  for (const Subcmd* s = subcmds; s->name; ++s) {
    u += std::string("  tallix [--folder DIR]") + (*s->name ? " " : "") + s->name +
         (*s->words ? " " : "") + s->words + "\n";
    std::string rest = s->does;
    // A blank at index 73 or lower leaves at most 73 characters, which with the indent of 6 fill
    // 79 columns; the blank itself is dropped at the break.
    while (rest.size() > WIDTH - INDENT) {
      std::size_t cut = rest.rfind(' ', WIDTH - INDENT);
      // Without a usable blank the rest goes out as one overlong line instead of being split
      // inside a word.
      if (cut == std::string::npos || cut == 0) break;
      u += std::string(INDENT, ' ') + rest.substr(0, cut) + "\n";
      rest = rest.substr(cut + 1);
    }
    u += std::string(INDENT, ' ') + rest + "\n";
  }
  // one line, broken within 79 columns where --help prints it
  u += "\nThe package folder is C:\\WTLX as the package's programs see drive C: the folder WTLX "
       "in the home folder (or in TALLIX_DRIVE_C); --folder DIR names another. The surveys stay "
       "there: the launcher replaces only the package's own programs and documents, never a "
       "survey or another file of the user's. Its messages go to standard error.";
  return u;
}

}  // namespace

// Callers give no newline, since one is added here; the arguments must match the printf format.
void say(const char* format, ...) {
  std::fputs("tallix: ", stderr);
  va_list ap;
  va_start(ap, format);
  std::vfprintf(stderr, format, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

std::string why() {
  char w[128];
  dos::because(w, sizeof w, "it failed");
  return w;
}

int main(int argc, char** argv) {
  static const std::string started = usage();
  about::answer(argc, argv,
                {"tallix", "the launcher of TALLIX, the survey package, and its menu WTALLIX.EXE.",
                 started.c_str(), "TALLIX_DRIVE_<letter>"});

  const char* folder = nullptr;
  int i = 1;
  // Folder options count only before the subcommand, and the last one given wins; the first other
  // word ends the loop and stays at argv[i].
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0) {
      if (i + 1 == argc) {
        say("--folder needs the name of a folder");
        return 1;
      }
      folder = argv[++i];
    } else if (std::strncmp(argv[i], "--folder=", 9) == 0) {
      folder = argv[i] + 9;
    } else {
      break;
    }
  }
  // Caught here because userfolder gives an empty string for an empty name, which would bring up
  // the message about drive C: below.
  if (folder && !*folder) {
    say("--folder needs the name of a folder");
    return 1;
  }

  // With no word left, the empty name picks the table's first entry, and i stays equal to argc.
  const char* name = i < argc ? argv[i++] : "";
  const Subcmd* s = subcmds;
  while (s->name && std::strcmp(s->name, name) != 0) ++s;
  if (!s->name) {
    say("there is no command %s (tallix --help lists them)", name);
    return 1;
  }

  Launch how;
  if (!findpackage(how)) return 1;
  how.folder = userfolder(folder);
  if (how.folder.empty()) {
    say("there is no folder for the package: drive C: is not mapped (TALLIX_DRIVE_C)");
    return 1;
  }
  // For tallix --folder D report X, argc is 5 and i is now 4, so nwords is 1 and words[0] is X.
  how.nwords = argc - i;
  how.words = argv + i;
  return s->run(how);
}
