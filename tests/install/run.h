// Running a built program of the package as a separate process (tests/support/program_run.h),
// and where the built package and the repository lie.
#pragma once
#include "program_run.h"

namespace install_test {

using tallix_test::Ran;
using tallix_test::run_program;

using tallix_test::dist_dir;
using tallix_test::source_dir;

}  // namespace install_test
