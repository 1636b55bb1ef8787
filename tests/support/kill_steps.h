// A program killed at every step of the DOS layer in turn, through its fault hook (TALLIX_FAULT,
// platform/dos/hostfile.h), and the number of host calls of a kind that a whole run makes.
#pragma once
#include <functional>
#include <string>

#include "program_run.h"

namespace tallix_test {

using FaultRun = std::function<Ran(const std::string& fault)>;

// Runs the program with the fault "step:n:kill" for n = 1, 2, 3 ..., `fresh` putting its files
// back before each run, until a run gets through unkilled. `check` sees every run, killed or not,
// with the words that name it ("killed at step 12"). A run that ends otherwise than by the kill
// or by getting through, and more than `most` steps, fail the test. The number of runs killed.
int kill_every_step(const std::function<void()>& fresh, const FaultRun& run,
                    const std::function<void(const std::string& when, const Ran& r)>& check,
                    int most);

// The calls of `kind` (open, read, write, sync, rename, remove, close) that a whole run makes:
// the last n at which the fault "kind:n:kill" still ends the run, found by halving between 0 and
// 4096, `fresh` before each run.
int calls_of(const char* kind, const std::function<void()>& fresh, const FaultRun& run);

}  // namespace tallix_test
