// A profile that cannot be written: a read-only NAME.PRO, a full disk, a folder that cannot be
// written. The message names the file and says why; the old file stays as it was and no work
// file is left; the user may try again or leave.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
namespace fs = std::filesystem;
using mkt::shown;

const std::string kRest = "T\r\rA\rQ\r\r\r2\ra\rb\r\ry";  // up to the Y of the confirmation
const char kOld[] = "1,1,Old\r\nA,1\r\nQ\r\nQ\r\n\r\nx\r\npair,0,0\r\n";

TEST(WriteFails, AReadOnlyProfileIsKeptAndSaidSo) {
  tallix_test::TempFolder dir;
  dir.write("OLD.PRO", kOld);
  fs::permissions(dir.path() / "OLD.PRO", fs::perms(0444));
  // the Y to write over it, the write refused twice (Y to try again, then N), the last key
  EXPECT_EQ(mkt::runmake("\"current\",1,0", "old\ry" + kRest + "yn "), 0);
  EXPECT_TRUE(shown(2, 22, "OLD.PRO cannot be written: the file is read-only"));
  EXPECT_TRUE(shown(2, 23, "The file on the disk is as it was before."));
  EXPECT_TRUE(shown(2, 24, " TRY AGAIN? (Y/N) "));
  EXPECT_TRUE(shown(2, 24, "The survey has not been written. Press a key"));
  EXPECT_EQ(hl::bells(), 2);
  EXPECT_EQ(dir.read("OLD.PRO"), kOld);
  EXPECT_EQ(fs::status(dir.path() / "OLD.PRO").permissions(), fs::perms(0444));
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 2u) << "no work file is left";
}

TEST(WriteFails, AFullDiskKeepsTheOldFile) {
  tallix_test::TempFolder dir;
  dir.write("OLD.PRO", kOld);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit lim = old;
  lim.rlim_cur = 20;  // the new profile is some 40 bytes
  ::setrlimit(RLIMIT_FSIZE, &lim);
  int st = mkt::runmake("\"current\",1,0", "old\ry" + kRest + "n ");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(shown(2, 22, "OLD.PRO cannot be written: the disk is full"));
  EXPECT_TRUE(shown(2, 23, "The file on the disk is as it was before."));
  EXPECT_EQ(dir.read("OLD.PRO"), kOld);
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 2u) << "no work file is left";
}

TEST(WriteFails, AFolderThatCannotBeWritten) {
  // /sys can be read, and takes no new file, not even from root
  tallix_test::TempFolder dir;
  ::setenv("TALLIX_DRIVE_P", "/sys", 1);
  int st = mkt::runmake("\"P:\",1,0", "new\r" + kRest + "n ");
  ::unsetenv("TALLIX_DRIVE_P");
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(mkt::anywhere("P:NEW.PRO cannot be written: the folder cannot be written"));
  EXPECT_TRUE(shown(2, 23, "Nothing has been written."));
  EXPECT_FALSE(fs::exists("/sys/NEW.PRO"));
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 1u) << "tallix.def alone";
}

}  // namespace
