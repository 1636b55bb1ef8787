// I in More Data Added's box: responses from a file. The import itself (its file, its checks and
// its group of records) is the one function here, called from the box.
#include "TLXRESP.h"

void importcmd() {
  tell(true, "Responses from a file cannot be taken in this version of TLXRESP.",
       "Nothing has been read or changed.");
}
