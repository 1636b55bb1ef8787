// Running a built program of the package as a separate process (tests/support/program_run.h),
// and where the built package and the repository lie.
#pragma once
#include <filesystem>

#include "program_run.h"

namespace install_test {

using tallix_test::Ran;
using tallix_test::run_program;

// The distribution folder and the repository, from the test's environment.
std::filesystem::path dist_dir();
std::filesystem::path source_dir();

}  // namespace install_test
