// The headless backend as a real program sees it when TALLIX_CONSOLE=headless: keys from the file
// TALLIX_KEYS, screens appended to the file TALLIX_SCREENS.
#pragma once
#include "backend.h"

namespace console {

Backend make_headless_env_backend();
// True while a test drives the console in its own process (headless::start).
bool headless_in_process();

}  // namespace console
