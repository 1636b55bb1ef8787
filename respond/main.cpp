// TLXRESP.EXE: the response program started by the shell for the Input Data commands and the
// reports.
#include "TLXRESP.h"

int main() { return tlxresp_main(); }
