// The terminal backend: the screen shown in a UTF-8 terminal through ncursesw, keys decoded to
// their DOS codes.
#pragma once
#include <cstdio>

#include "backend.h"

namespace console {

// The program's own terminal: standard input and output, of the type TERM names.
Backend make_terminal_backend();
// A terminal on the given streams, of type `term` (nullptr: TERM). One terminal at a time; the
// benchmarks and tests use it on a pseudo-terminal.
Backend make_terminal_backend_on(std::FILE* out, std::FILE* in, const char* term);

}  // namespace console
