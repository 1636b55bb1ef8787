// The way out of every screen, and the bell.
#include "INSTALL.h"
#include "MYENDLIB.h"
#include "conio.h"

void endprog() { progend(); }

void bell() { std_putc(7); }
