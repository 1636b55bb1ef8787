// Running a built program of the package as a separate process on the headless console: its key
// bytes from a file, every screen it shows read back.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screen.h"

namespace install_test {

struct Ran {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::vector<console::Screen> screens;
};

// Runs `exe` in `dir` with `keys`, the environment variables of `env` added (an empty value
// removes one), its written file sizes limited to `fsize` bytes when that is above 0. A program
// that runs for more than 30 seconds is killed.
Ran run_program(const std::filesystem::path& exe, const std::filesystem::path& dir,
                const std::string& keys, const std::map<std::string, std::string>& env,
                off_t fsize = 0);

// The distribution folder and the repository, from the test's environment.
std::filesystem::path dist_dir();
std::filesystem::path source_dir();

}  // namespace install_test
