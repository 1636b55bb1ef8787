// Box windows: a double-line box with a drop shadow in a text window of its own (mywindow1), and a
// plain double-line box on a cleared window (mywindow2). Both leave black on light grey.
#pragma once

void mywindow1(short left, short top, short right, short bot);
void mywindow2(short left, short top, short right, short bot);
