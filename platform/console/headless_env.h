// The headless backend as a real program sees it when TALLIX_CONSOLE=headless: keys from the file
// TALLIX_KEYS, screens appended to the file TALLIX_SCREENS.
#pragma once
#include "backend.h"

namespace console {

Backend make_headless_env_backend();

}  // namespace console
