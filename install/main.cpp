// INSTALL.EXE: the package's installer.
#include "INSTALL.h"

int main() { install_main(); }
