// Kills at every step and the calls of a kind (kill_steps.h).
#include "kill_steps.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tallix_test {

int kill_every_step(const std::function<void()>& fresh, const FaultRun& run,
                    const std::function<void(const std::string& when, const Ran& r)>& check,
                    int most) {
  int killed = 0;
  for (int n = 1; n < most; ++n) {
    fresh();
    const std::string when = "killed at step " + std::to_string(n);
    Ran r = run("step:" + std::to_string(n) + ":kill");
    check(when, r);
    if (r.signal == 0) {
      EXPECT_EQ(r.status, 0) << "the run that got through, after " << when;
      return killed;
    }
    if (r.signal != SIGKILL) {
      ADD_FAILURE() << when << ": ended by signal " << r.signal;
      return killed;
    }
    ++killed;
  }
  ADD_FAILURE() << "never got through in " << most << " steps";
  return killed;
}

int calls_of(const char* kind, const std::function<void()>& fresh, const FaultRun& run) {
  int lo = 0, hi = 4096;  // lo: known to be reached, hi: known to be past the last
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    fresh();
    if (run(std::string(kind) + ":" + std::to_string(mid) + ":kill").signal == SIGKILL) lo = mid;
    else hi = mid;
  }
  return lo;
}

}  // namespace tallix_test
