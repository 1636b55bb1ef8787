// Frames of single (frame) or double (frame2) lines, in the colours in force. Arguments: top row,
// bottom row, left column, right column.
#pragma once

void frame(short t, short b, short l, short r);
void frame2(short t, short b, short l, short r);
