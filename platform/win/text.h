// The text backend of the window layer: the main window as the whole terminal, for a machine
// without a display (over SSH, a console). The caption, the menu bar and the client area in
// character cells (text_screen.h), the menu worked by keys (text_menu.h), message boxes as
// framed boxes, the same timers; a DOS program that WinExec starts runs in the same terminal
// (the shell's screen put away until it ends) or, inside tmux, in a new window of the session;
// the manual is shown as text when no word processor is named. Ctrl-C or a signal ends the
// shell as closing its window does, with the terminal restored.
#pragma once
#include <string>

namespace win {

// Makes the terminal the backend of every window call when standard input and output are a
// terminal that curses can drive. False, with the reason added to `why`, otherwise.
bool start_text(std::string& why);

}  // namespace win
