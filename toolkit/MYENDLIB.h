// The end of a DOS program of the package: every file closed, light grey on black, the whole
// screen cleared (a smaller text window is dropped), the cursor shown, exit status 0.
#pragma once

[[noreturn]] void progend();
