// The Edit commands (codes 11 to 18) are not in this release: the stand-in screen says so. Built
// only while the Edit commands are not there (maker/edit.cmake).
#include "NOTINREL.h"
#include "TLXMAKE.h"

void editcmd(task*, char*) {
  static const char* const what[3] = {
      "The Edit commands change a survey's title, summary",
      "statements, choice titles and question texts, and",
      "add or remove its questions and choices.",
  };
  notinrel("TLXMAKE.EXE", what);
}
