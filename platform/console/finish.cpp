// The end of a DOS program.
#include "finish.h"

#include <cstdlib>

#include "backend.h"

namespace console {

void end_program(int status) {
  display().end_program(the_screen(), status);
  std::abort();  // not reached: every backend's end_program ends the program, or the test's run
}

}  // namespace console
