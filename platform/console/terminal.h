// The terminal backend: the screen shown in a UTF-8 terminal through ncursesw, keys decoded to
// their DOS codes.
#pragma once
#include <cstdio>
#include <string>

#include "backend.h"
#include "keydecode.h"

namespace console {

// The program's own terminal: standard input and output, of the type TERM names, with the Esc
// wait ESCDELAY gives. When it cannot be used the backend is empty and `why` says why, in one
// sentence for the user.
Backend make_terminal_backend(std::string& why);
// A terminal on the given streams, of type `term`; empty when the type is not known. One
// terminal at a time; the benchmarks and tests use it on a pseudo-terminal.
Backend make_terminal_backend_on(std::FILE* out, std::FILE* in, const char* term,
                                 int escape_delay_ms = keys::kEscapeDelayMs);

}  // namespace console
