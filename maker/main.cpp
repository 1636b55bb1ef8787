// TLXMAKE.EXE: the profile maker started by the shell for the File and Edit commands and for
// "Print a Survey Form".
#include "TLXMAKE.h"

int main() { return tlxmake_main(); }
