// The hand-off file tallix.def as TLXADD takes it: the quoted name alone, its data directory, by
// the combiner's rule (defname, HANDOFF.h).
#include "HANDOFF.h"
#include "SCREENS.h"
#include "TLXADD.h"

void readdef(char (&dirs)[ADDDIRS]) {
  defread got = defname(dirs);
  if (got == defread::none) {
    startfromwin();
    endit();
  }
  if (got == defread::failed) failmsg("", "tallix.def", " could not be read");
}
