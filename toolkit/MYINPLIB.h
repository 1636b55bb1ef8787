// Edited input fields at the cursor: inpstr reads up to `max` characters (at most 80) into `out`
// (room for 81 bytes), inpnum up to `max` digits (at most 7). Esc ends the program with status 0.
#pragma once

void inpstr(short max, char* out);
short inpnum(short max);
