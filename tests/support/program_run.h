// Running a built program of the package as a separate process on the headless console: its key
// bytes from a file, every screen it shows read back, and how it ended; where the built programs
// and the repository lie.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screen.h"

namespace tallix_test {

struct Ran {
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, or 0
  std::vector<console::Screen> screens;
};

// Runs `exe` in `dir` with `keys`, the environment variables of `env` added (an empty value
// removes one), its written file sizes limited to `fsize` bytes when that is above 0. With
// `other_user`, a test run by the super-user runs the program as the user nobody, for whom
// permission bits count as for any user (a run by another user runs as it is), from a copy of
// `exe` in a folder every user may enter, so that a build the user may not reach runs too. The key and
// screen files lie outside `dir`. A program that runs for more than 30 seconds is killed.
Ran run_program(const std::filesystem::path& exe, const std::filesystem::path& dir,
                const std::string& keys, const std::map<std::string, std::string>& env,
                off_t fsize = 0, bool other_user = false);

// The distribution folder build/dist/ and the repository: from TALLIX_DIST and TALLIX_SOURCE,
// which CTest gives every test, else as the build knew them (a test binary run by hand).
std::filesystem::path dist_dir();
std::filesystem::path source_dir();

// The user and group ids that run_program's `other_user` runs as (the test's own when it is not
// the super-user).
uid_t other_uid();
gid_t other_gid();

}  // namespace tallix_test
