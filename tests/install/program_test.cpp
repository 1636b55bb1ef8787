// INSTALL.EXE and the two stand-in programs run as processes, as the user runs them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fixture.h"
#include "run.h"
#include "screen_test.h"

namespace install_test {
namespace {

class Program : public Drives {
 protected:
  fs::path exe(const char* name) const { return dist_dir() / name; }
};

TEST_F(Program, InstallsWithEnterEverywhere) {
  package();
  Ran r = run_program(exe("INSTALL.EXE"), root_, "\r\r\r\r\rn", drives_env());
  EXPECT_EQ(r.status, 0);
  fs::path dest = drive('C') / "WTLX";
  EXPECT_EQ(listing(dest).size(), 12u);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest, k));
  // A screen at each of the six key waits, and the last one, cleared.
  ASSERT_EQ(r.screens.size(), 7u);
  EXPECT_TEXT(r.screens[4], 37, 10, "C:\\WTLX", 0x70);
  EXPECT_TEXT(r.screens[6], 1, 1, std::string(80, ' '), 0x07);
}

// A is the folder of the running program unless the environment says otherwise.
TEST_F(Program, DriveAIsTheProgramsFolder) {
  package();
  fs::copy_file(exe("INSTALL.EXE"), drive('A') / "INSTALL.EXE", fs::copy_options::overwrite_existing);
  std::map<std::string, std::string> env = drives_env();
  env["TALLIX_DRIVE_A"] = "";
  Ran r = run_program(drive('A') / "INSTALL.EXE", root_, "\r\r\r\r\rn", env);
  EXPECT_EQ(r.status, 0);
  for (int k = 0; k < 12; ++k) {
    if (k == 5) continue;  // the installer came from the build, not from the small package
    EXPECT_TRUE(copied(drive('C') / "WTLX", k));
  }
  EXPECT_EQ(slurp(drive('C') / "WTLX" / "INSTALL.EXE"), slurp(exe("INSTALL.EXE")));
}

// A disk that fills up part-way through a file: the write comes back short. The file is cut
// off by a limit on the size of files the process may write, so nothing else is disturbed.
TEST_F(Program, ShortWriteRemovesThePartialFile) {
  package();
  const int big = 9;  // WTALLIX.DOC, made larger than the limit
  spit(drive('A') / names[big], bytes_of(big, 300000));
  const off_t limit = 200000 + 100;  // not a multiple of the 4096-byte buffer: a short write
  Ran r = run_program(exe("INSTALL.EXE"), root_, "\r\r\r\rk", drives_env(), limit);
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const console::Screen& s = r.screens[r.screens.size() - 2];
  EXPECT_TEXT(s, 26, 16, "Can't write destination file ", 0x70);
  EXPECT_TEXT(s, 33, 17, "C:\\WTLX\\WTALLIX.DOC ", 0x70);
  EXPECT_TEXT(s, 35, 19, "PRESS A KEY", 0x70);
  fs::path dest = drive('C') / "WTLX";
  for (int k = 0; k < big; ++k) EXPECT_TRUE(copied(dest, k));
  for (int k = big; k < 12; ++k) EXPECT_FALSE(fs::exists(dest / names[k])) << names[k];
  EXPECT_EQ(listing(dest).size(), static_cast<std::size_t>(big)) << "no work file is left";
}

// ---- the two programs not in this release --------------------------------------------------

struct StandIn {
  const char* file;
  const char* says;  // a line of what the program would do
};

// Named in test listings by its case name alone.
void PrintTo(const StandIn& c, std::ostream* os) { *os << c.file; }

class StandIns : public Drives, public ::testing::WithParamInterface<StandIn> {};

TEST_P(StandIns, SaysSoWaitsForAKeyAndEnds) {
  const StandIn& c = GetParam();
  fs::path exe = dist_dir() / c.file;
  Ran r = run_program(exe, root_, "x", {});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 2u);
  const console::Screen& s = r.screens[0];
  EXPECT_TEXT(s, 14, 7, std::string(" ") + c.file + " ", 0x1E);
  EXPECT_TEXT(s, 14, 9, c.says, 0x70);
  EXPECT_TEXT(s, 14, 13, "This command is not in this release of TALLIX.", 0x70);
  EXPECT_TEXT(s, 22, 16, " Press a key to return to the menu ", 0x5E);
  EXPECT_CELL(s, 10, 5, "╔", 0x70);
  for (int row = 1; row <= 25; ++row)
    EXPECT_TEXT(r.screens[1], 1, row, std::string(80, ' '), 0x07);
  EXPECT_EQ(listing(root_), (std::vector<std::string>{"A", "C", "D", "E", "F"}));  // nothing written

  // Without a key it keeps waiting: the headless console ends it with its own status.
  Ran waiting = run_program(exe, root_, "", {});
  EXPECT_EQ(waiting.status, 99);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, StandIns,
    ::testing::Values(
        StandIn{"TLXRESP.EXE", "The response program enters and deletes responses,"}),
    [](const auto& info) { return std::string(info.param.file).substr(0, 7); });

}  // namespace
}  // namespace install_test
