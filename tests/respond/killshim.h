// The step killer (killshim.c) loaded into a program about to be started: called in the child
// between fork and exec. It kills the program at its step `killat` (from 1; 0 none) in the way
// `mode` names ("before", "after", "half", "fail", "full"), and writes the number of steps taken
// into `count` at the end when a file is named.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace killshim {

inline void load(const char* shim, long killat, const char* mode,
                 const std::filesystem::path& count) {
  setenv("LD_PRELOAD", shim, 1);
  setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  setenv("TALLIX_KILL_AT", std::to_string(killat).c_str(), 1);
  setenv("TALLIX_KILL_MODE", mode, 1);
  if (!count.empty()) setenv("TALLIX_KILL_COUNT", count.c_str(), 1);
}

}  // namespace killshim
