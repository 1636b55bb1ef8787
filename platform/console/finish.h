// The end of a DOS program: the outside is brought up to date with the screen and restored.
#pragma once

namespace console {

// Shows the last screen and restores the terminal; safe to call more than once. In a headless
// test run in-process it throws headless::ProgramExit instead of letting the process end.
void finish_program(int status);

}  // namespace console
