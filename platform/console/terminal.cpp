// Placeholder until the ncursesw backend lands.
#include "terminal.h"

#include <cstdio>
#include <cstdlib>

namespace console {

Backend make_terminal_backend() {
  std::fprintf(stderr, "the terminal console is not built yet\n");
  std::exit(1);
}

}  // namespace console
