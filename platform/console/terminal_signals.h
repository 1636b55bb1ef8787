// The terminal backend's signals: the terminal restored on every way out of the program, and
// resizes told so that a program waiting for a key wakes for them. No terminal library here.
#pragma once

namespace console::terminal_signals {

// Calls `restore` on every way out: at exit, on std::terminate, and on SIGINT, SIGTERM, SIGHUP and
// SIGQUIT, after which the signal ends the program as it would have. Installed once, before the
// terminal library sets up its own handlers, so that ours are kept; a signal that the program was
// started with ignored (nohup) stays ignored.
void restore_on_every_way_out(void (*restore)());

// A resize of the terminal (SIGWINCH) is told through a pipe as well, so that a program waiting
// for a key wakes for it at once: the library alone can miss a resize that comes just before it
// starts to wait. Installed once, after the terminal library has set up its own handler, which
// still runs after ours.
void watch_resizes();
int resize_fd();     // the pipe's reading end to wait on; -1 without one
bool take_resize();  // empties the pipe; true when a resize had been told

// Ends the program as a hang-up does (SIGHUP with its default action): the input has gone away.
[[noreturn]] void end_as_hangup();

}  // namespace console::terminal_signals
