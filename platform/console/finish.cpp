// The end of a DOS program.
#include "finish.h"

#include "backend.h"
#include "headless.h"
#include "headless_env.h"

namespace console {

void finish_program(int status) {
  if (headless_in_process()) throw headless::ProgramExit{status};
  static bool finished = false;
  if (finished) return;
  finished = true;
  display().present(the_screen());
  display().restore();
}

}  // namespace console
