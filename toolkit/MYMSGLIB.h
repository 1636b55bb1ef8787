// Pieces of a screen that the DOS programs share: a highlighted piece of text, a message with the
// bell and a key, a question answered Y or N, and a text worded on rows.
#pragma once

// One key read whole: its byte, or 256 + the scan code of an extended key (0 and its scan code),
// so that a key that answers a message leaves nothing behind for the next field.
short onekey();
// Writes `text` at the cursor in yellow on blue and sets black on light grey after it.
void hilite(const char* text);
// The bell, `text` at (x, y) in the colours in force, a key; then the message is blanked in the
// same colours and the cursor put back where it was. The key: its byte, or 256 + the scan code
// of an extended key.
short msgkey(short x, short y, const char* text);
// `text` at (x, y) in white on blue, then black on light grey; waits for Y or N in either case.
// Esc is the answer N; any other key rings the bell. 1 for Y, 0 for N.
short yesno(short x, short y, const char* text);
// The first row of `text` worded in rows of at most `width` characters: its length, all of the
// text when it fits, else up to the last blank that fits (the whole width when there is none).
int wordrow(const char* text, int width);
// `text` worded on the rows from (x, y) down, at most `rows` of them and `width` characters
// each; the blanks where a row breaks are left out. The rows taken.
int wordrows(short x, short y, int width, int rows, const char* text);
