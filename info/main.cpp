// TLXINFO.EXE: started by the shell's Help/Tutorial menu.
#include "TLXINFO.h"

int main() { return tlxinfo_main(); }
