// Edited input fields at the cursor. inpstr reads up to `max` characters (at most 80) and gives
// the text typed, in a static buffer that the next call reuses; inpnum reads up to `max` digits
// (at most 7) and gives their value in 16 bits. Esc ends the program with status 0.
#pragma once

char* inpstr(short max);
short inpnum(short max);
