// TLXINFO: the help and tutorial pages of TALLIX. It reads the topic code that the shell left in
// tallix.def, shows the pages of that topic one at a time, and ends with the screen cleared to
// light grey on black and the cursor shown.
#pragma once

// The whole run: read the code, show the pages, restore the screen, end with status 0.
int tlxinfo_main();

// The topic code from tallix.def in the current folder; 0 when there is none to be had.
short readdef();

// Shows the pages that the topic code selects and returns when the topic is finished or Esc
// was pressed. Any code outside 41 to 48 shows nothing.
void help(short code);

// Draws page `pg` (1 to 9) on its frame, with the Esc hint when the overview runs (code 41),
// and returns the key that the user pressed on it.
char showpage(short pg, short code);
