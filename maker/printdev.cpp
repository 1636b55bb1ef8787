// WAITING for the printer device of the DOS layer: until it is merged, there is no printer.
#include "TLXMAKE.h"

int printpages(const char*, long, char*) { return 0; }
