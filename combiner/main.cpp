// TLXADD.EXE: the data-file combiner started by the shell for "&Files Combined".
#include "TLXADD.h"

int main() { return tlxadd_main(); }
