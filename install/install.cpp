// The installer's main flow: ask for source, drive and path until the user confirms, make the
// target folder, copy the package, and show how to start it.
#include <cstring>

#include "INSTALL.h"
#include "dosfile.h"

void install_main() {
  char srcdrive[SRCLEN];
  char dfds[DFDSLEN];
  char path[TYPEDPATH];

  strcpy(srcdrive, "A:");  // once only: a second round starts from the last answer
  do {
    getsrc(srcdrive);
    getdrive(dfds);
    getpath(path);
    strcat(dfds, path);
  } while (!confirm(srcdrive, dfds));

  // Only the last component is made. A folder that is there already, or one that cannot be
  // made, passes silently: the first copy shows the trouble if there is one.
  if (strlen(dfds) > 2) dos::mkdir(dfds);

  copyscrn(srcdrive, dfds);
  launch();
  endprog();
}
