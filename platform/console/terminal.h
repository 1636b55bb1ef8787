// The terminal backend: the screen shown in a UTF-8 terminal through ncursesw, keys decoded to
// their DOS codes.
#pragma once
#include "backend.h"

namespace console {

Backend make_terminal_backend();

}  // namespace console
