// INSTALL.EXE over an older installation, interrupted at every host call of the DOS layer (the
// fault hook TALLIX_FAULT): killed there, or the call failing with an input/output error or a
// full disk. After each run every one of the twelve files is the old one or the new one, whole;
// a failure leaves no work file behind, a kill leaves nothing the next installation does not
// remove; and the next installation puts every file in place.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "fixture.h"
#include "kill_steps.h"
#include "run.h"
#include "screen_test.h"

namespace install_test {
namespace {

const std::string kKeys = "\r\r\r\r\rn";  // Enter everywhere; no icon page

struct Fault {
  const char* kind;
  const char* action;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.kind << ":" << f.action; }

class Interrupted : public Drives, public ::testing::WithParamInterface<Fault> {
 protected:
  fs::path dest() const { return drive('C') / "WTLX"; }

  // The older installation: every file with other bytes, the sample survey as shipped.
  std::string older(int k) const {
    if (k == 7 || k == 8) return bytes_of(k, sizes()[k]);
    return "older " + std::string(names[k]) + "\r\n";
  }

  void older_installation() {
    fs::remove_all(dest());
    fs::create_directory(dest());
    for (int k = 0; k < 12; ++k) spit(dest() / names[k], older(k));
  }

  // Each file old or new and whole, and nothing else but work files; the count of work files.
  int check_files(const std::string& when) {
    int work = 0, newer = 0;
    for (int k = 0; k < 12; ++k) {
      if (copied(dest(), k)) ++newer;
      else EXPECT_EQ(slurp(dest() / names[k]), older(k)) << names[k] << " " << when;
    }
    for (const std::string& n : listing(dest())) {
      bool known = false;
      for (const char* m : names) known = known || n == m;
      if (known) continue;
      EXPECT_TRUE(n.size() == 12 && n.starts_with("~TX") && n.ends_with(".TMP"))
          << n << " " << when;
      ++work;
    }
    return work;
  }

  Ran install(const std::string& fault) {
    std::map<std::string, std::string> env = drives_env();
    env["TALLIX_FAULT"] = fault;
    return run_program(dist_dir() / "INSTALL.EXE", root_, kKeys, env);
  }

  // How many calls of a kind a whole installation makes.
  int calls(const char* kind) {
    return tallix_test::calls_of(
        kind, [&] { older_installation(); }, [&](const std::string& f) { return install(f); });
  }

  void next_installation_puts_everything_in_place(const std::string& when) {
    Ran again = install("");
    EXPECT_EQ(again.status, 0) << when;
    for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest(), k)) << when;
    EXPECT_EQ(listing(dest()).size(), 12u) << "work files left after the next run " << when;
  }
};

TEST_F(Interrupted, KilledAtEveryStep) {
  package();
  int left = 0;
  int killed = tallix_test::kill_every_step([&] { older_installation(); },
                                            [&](const std::string& f) { return install(f); },
                                            [&](const std::string& when, const Ran& r) {
                                              if (r.signal == 0) {
                                                EXPECT_EQ(check_files(when), 0);
                                                for (int k = 0; k < 12; ++k)
                                                  EXPECT_TRUE(copied(dest(), k)) << when;
                                                return;
                                              }
                                              if (check_files(when) > 0) ++left;
                                              next_installation_puts_everything_in_place(when);
                                            },
                                            2000);
  EXPECT_GT(killed, 100) << "the installation is many steps";
  EXPECT_GT(left, 10) << "killed while writing, a work file stays for the next run";
}

// A failing call ends the installation with its message; whatever it was, no work file stays.
TEST_P(Interrupted, EveryCallOfAKindFailing) {
  const Fault& f = GetParam();
  package();
  const int count = calls(f.kind);
  EXPECT_GT(count, 0) << f.kind;
  int failures = 0;
  for (int n = 1; n <= count; ++n) {
    older_installation();
    const std::string when = std::string(f.kind) + " " + f.action + " at call " + std::to_string(n);
    Ran r = install(std::string(f.kind) + ":" + std::to_string(n) + ":" + f.action);
    ASSERT_EQ(r.status, 0) << when;
    ASSERT_GE(r.screens.size(), 2u) << when;
    EXPECT_EQ(check_files(when), 0) << "a failure leaves no work file";
    const console::Screen& s = r.screens[r.screens.size() - 2];
    const std::string row16 = tallix_test::row_trimmed(s, 16);
    if (row16.empty()) {
      // Through to the end: the completion, the launch screen and the last one.
      ASSERT_EQ(r.screens.size(), 7u) << when;
      EXPECT_TEXT(r.screens[4], 24, 8, "The TALLIX files are now installed", 0x70);
      int newer = 0;
      for (int k = 0; k < 12; ++k) newer += copied(dest(), k) ? 1 : 0;
      // A read error while comparing the sample survey counts it as the user's and keeps it.
      if (newer != 12) {
        EXPECT_EQ(newer, 10) << when;
        EXPECT_TEXT(r.screens[4], 22, 11, "Your own DEMO survey is kept as it is", 0x70);
      }
      continue;
    }
    ++failures;
    const bool known = row16.find("Can't read source file") != std::string::npos ||
                       row16.find("Can't write destination file") != std::string::npos ||
                       row16.find("Can't open destination file") != std::string::npos ||
                       row16.find("Can't open source file") != std::string::npos;
    EXPECT_TRUE(known) << row16 << " " << when;
    EXPECT_TEXT(s, 35, 19, "PRESS A KEY", 0x70);
  }
  // A failed close comes after the data is flushed and in place: nothing is lost, nothing said.
  if (std::string(f.kind) != "close") {
    EXPECT_GT(failures, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Interrupted,
    ::testing::Values(Fault{"read", "fail"}, Fault{"write", "fail"}, Fault{"write", "full"},
                      Fault{"sync", "fail"}, Fault{"rename", "fail"}, Fault{"open", "fail"},
                      Fault{"close", "fail"}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.action; });

}  // namespace
}  // namespace install_test
