// TLXRESP.EXE: response entry and reports, not in this release.
#include "NOTINREL.h"

namespace {

const char* const what[3] = {
  "The response program enters and deletes responses,",
  "and shows, prints or saves reports and the cross-",
  "tabulation of two questions.",
};

}  // namespace

int main()
{
  notinrel("TLXRESP.EXE", what);
}
