// The end of a DOS program: the outside is brought up to date with the screen and restored.
#pragma once

namespace console {

// Ends the program with `status` as its backend ends programs: the terminal shows the last screen,
// is restored and the process exits; a test's headless console ends only the test's run.
[[noreturn]] void end_program(int status);

}  // namespace console
