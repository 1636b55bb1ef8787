// A profile that cannot be written: a read-only NAME.PRO, a full disk, a folder that cannot be
// written. The message names the file and says why; the old file stays as it was and no work
// file is left; the user may try again or leave.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

namespace {

// The longest folder of surveys a screen names: a drive and 8.3 folders in the 39 characters of
// the name field of tallix.def, 40 with the backslash the program puts after it; the files in it
// have names of eight letters.
const char kFolder[] = "D:\\SURVEYS1.DIR\\SURVEYS2.DIR\\SURVEY3.DI";

struct LongFolder : tallix_test::TempFolder {
  fs::path host;
  LongFolder() {
    host = path() / "d" / "SURVEYS1.DIR" / "SURVEYS2.DIR" / "SURVEY3.DI";
    fs::create_directories(host);
    ::setenv("TALLIX_DRIVE_D", (path() / "d").c_str(), 1);
  }
  ~LongFolder() { ::unsetenv("TALLIX_DRIVE_D"); }
  std::string def(int code) const {
    return "\"" + std::string(kFolder) + "\"," + std::to_string(code) + ",0";
  }
};

// The screen at a key wait with these rows from `row` on, each from column `col`.
bool rows_shown(int col, int row, const std::vector<std::string>& rows) {
  for (const console::Screen& s : hl::snapshots()) {
    bool all = true;
    for (size_t k = 0; k < rows.size() && all; ++k)
      all = (rows[k].empty() || tallix_test::text_at(s, col, row + (int)k, rows[k])) &&
            tallix_test::row_trimmed(s, row + (int)k).size() ==
                (rows[k].empty() ? 0 : col - 1 + rows[k].size());
    if (all) return true;
  }
  return false;
}

}  // namespace

// The longest messages of the maker, with the longest folder and names of eight letters: each is
// worded on the rows it needs, nothing is cut, nothing passes the screen's edge.
TEST(LongestMessages, EachFitsTheScreen) {
  std::string f = std::string(kFolder) + "\\";
  ASSERT_EQ(std::strlen(kFolder), 39u);
  {
    SCOPED_TRACE("a profile that cannot be written");
    LongFolder dir;
    std::ofstream(dir.host / "LONGNAME.PRO", std::ios::binary) << kOld;
    fs::permissions(dir.host / "LONGNAME.PRO", fs::perms(0444));
    EXPECT_EQ(mkt::runmake(dir.def(1), "longname\ry" + kRest + "n "), 0);
    EXPECT_TRUE(rows_shown(2, 21,
                           {f + "LONGNAME.PRO cannot be written: the", "file is read-only",
                            "The file on the disk is as it was before.", " TRY AGAIN? (Y/N)"}));
  }
  {
    SCOPED_TRACE("the form written to its file");
    mkt::Env noprinter("TALLIX_PRINT", "false");
    LongFolder dir;
    std::ofstream(dir.host / "LONGNAME.PRO", std::ios::binary) << mkt::demo();
    EXPECT_EQ(mkt::runmake(dir.def(32), "longname\r "), 0);
    EXPECT_TRUE(rows_shown(2, 9,
                           {"The form has been written to the file", f + "LONGNAME.FRM",
                            "It can be printed from there later."}));
  }
  {
    SCOPED_TRACE("the form's file that cannot be written");
    mkt::Env noprinter("TALLIX_PRINT", "false");
    LongFolder dir;
    std::ofstream(dir.host / "LONGNAME.PRO", std::ios::binary) << mkt::demo();
    std::ofstream(dir.host / "LONGNAME.FRM") << "an older form";
    fs::permissions(dir.host / "LONGNAME.FRM", fs::perms(0444));
    EXPECT_EQ(mkt::runmake(dir.def(32), "longname\r "), 0);
    EXPECT_TRUE(rows_shown(2, 9,
                           {f + "LONGNAME.FRM cannot be written: the", "file is read-only."}));
  }
  {
    SCOPED_TRACE("a data file that does not fit its profile");
    LongFolder dir;
    std::ofstream(dir.host / "LONGNAME.PRO", std::ios::binary) << mkt::demo();
    std::ofstream(dir.host / "LONGNAME.DTA", std::ios::binary) << "19,6,3,9,6\r\n3,0\r\n";
    EXPECT_EQ(mkt::runmake(dir.def(16), "\r5\r "), 0);
    EXPECT_TRUE(rows_shown(5, 5,
                           {f + "LONGNAME.DTA does not fit its", "profile: 1 cell, its profile 126",
                            "", "PRESS A KEY"}));
  }
  {
    SCOPED_TRACE("a print command that says at length why it took nothing");
    LongFolder dir;
    std::ofstream(dir.host / "LONGNAME.PRO", std::ios::binary) << mkt::demo();
    fs::path lp = dir.path() / "lp";
    std::ofstream(lp) << "#!/bin/sh\ncat >/dev/null\necho 'lp: the printer of the second floor is "
                         "stopped for the night and takes no job until the morning' >&2\nexit 1\n";
    fs::permissions(lp, fs::perms::owner_all);
    mkt::Env printer("TALLIX_PRINT", lp.c_str());
    EXPECT_EQ(mkt::runmake(dir.def(32), "longname\r "), 0);
    EXPECT_TRUE(
        rows_shown(4, 7,
                   {"lp: the printer of the second floor is stopped for the night and takes no",
                    "job until the morning"}));
    EXPECT_TRUE(rows_shown(2, 10,
                           {"The form has been written to the file", f + "LONGNAME.FRM",
                            "It can be printed from there later."}));
  }
  {
    SCOPED_TRACE("a folder that is not there");
    LongFolder dir;
    fs::remove(dir.host);
    EXPECT_EQ(mkt::runmake(dir.def(1), " \x1b"), 0);
    EXPECT_TRUE(rows_shown(10, 10, {"The folder of the surveys cannot be read:", f}));
  }
}
