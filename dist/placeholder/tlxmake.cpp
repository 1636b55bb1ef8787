// TLXMAKE.EXE: the survey profile maker, not in this release.
#include "NOTINREL.h"

namespace {

const char* const what[3] = {
  "The profile maker makes a new survey profile, copies",
  "one under a new name, edits its titles, questions and",
  "choices, and prints blank survey forms.",
};

}  // namespace

int main()
{
  notinrel("TLXMAKE.EXE", what);
}
