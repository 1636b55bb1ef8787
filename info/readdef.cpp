// The topic code from the hand-off file tallix.def, by TLXINFO's rule (defcode, HANDOFF.h): 0
// without the file.
#include "HANDOFF.h"
#include "TLXINFO.h"

short readdef() {
  short code;
  defcode(&code);
  return code;
}
