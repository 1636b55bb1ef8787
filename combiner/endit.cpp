// The combiner's one way of ending: the package's end of a program (files closed, light grey on
// black, cursor shown, status 0).
#include "MYENDLIB.h"
#include "TLXADD.h"

void endit() { progend(); }
