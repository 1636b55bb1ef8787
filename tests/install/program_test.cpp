// INSTALL.EXE run as a process, as the user runs it.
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
  fs::copy_file(exe("INSTALL.EXE"), drive('A') / "INSTALL.EXE",
                fs::copy_options::overwrite_existing);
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

}  // namespace
}  // namespace install_test
