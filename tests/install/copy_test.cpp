// Copying the package on disk: the twelve files byte for byte with their date, time and
// permission bits, the copy and completion screens, the launch screens, and every way the copy
// can fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "fixture.h"
#include "headless.h"
#include "screen_test.h"

namespace install_test {
namespace {

using console::headless::bells;
using console::headless::snapshots;

const std::string ENTER = "\r";

using Copying = Drives;

TEST_F(Copying, EnterEverywhereInstallsAllTwelve) {
  package();
  Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(bells(), 0);
  fs::path dest = drive('C') / "WTLX";
  EXPECT_EQ(listing(dest).size(), 12u);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest, k));
  EXPECT_EQ(listing(drive('C')), std::vector<std::string>{"WTLX"});
  // The diskette is only read.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(slurp(drive('A') / names[k]), bytes_of(k, sizes()[k]));
}

TEST_F(Copying, CompletionScreen) {
  package();
  run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ASSERT_EQ(snapshots().size(), 6u);
  const console::Screen& s = snapshots()[4];
  EXPECT_CELL(s, 20, 2, "╔", 0x70);
  EXPECT_CELL(s, 60, 2, "╗", 0x70);
  EXPECT_CELL(s, 61, 2, "█", 0x70);
  EXPECT_EQ(s.at(1, 1).attr & 0x70, 0x10);
  EXPECT_TEXT(s, 27, 4, "Copying TALLIX-WIN Files to ", 0x70);
  EXPECT_TEXT(s, 37, 5, "C:\\WTLX", 0x70);
  EXPECT_TEXT(s, 24, 8, "The TALLIX files are now installed", 0x70);
  EXPECT_TEXT(s, 31, 9, "in Drive/Directory ", 0x70);
  EXPECT_TEXT(s, 37, 10, "C:\\WTLX", 0x70);
  EXPECT_TEXT(s, 24, 13, std::string(10, ' '), 0x70);
  EXPECT_TEXT(s, 34, 13, " Press a key", 0x5E);
  EXPECT_TEXT(s, 46, 13, std::string(12, ' '), 0x70);
  EXPECT_TRUE(s.cursor_shape().hidden());
  EXPECT_EQ(s.cursor_col(), 27);
  EXPECT_EQ(s.cursor_row(), 13);
}

TEST_F(Copying, LaunchScreenAndIconPage) {
  package();
  Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "y" + ENTER);
  ASSERT_TRUE(o.exited);
  ASSERT_EQ(snapshots().size(), 7u);
  const console::Screen& s = snapshots()[5];
  EXPECT_CELL(s, 10, 2, "╔", 0x70);
  EXPECT_CELL(s, 70, 2, "╗", 0x70);
  EXPECT_TEXT(s, 16, 4, "You can launch TALLIX for Windows from Program", 0x70);
  EXPECT_TEXT(s, 16, 5, "Manager by selecting FILE RUN and entering:", 0x70);
  EXPECT_TEXT(s, 16, 6, "c:\\wtlx\\wtallix.exe", 0x7E);
  EXPECT_TEXT(s, 35, 6, ", and clicking on <OK>.", 0x70);
  EXPECT_TEXT(s, 16, 8, "If you prefer to add its icon to Program Manager", 0x70);
  EXPECT_TEXT(s, 16, 9, "for easy access, follow the instructions included in", 0x70);
  EXPECT_TEXT(s, 16, 10, "the README.TXT file.  You can read this file by", 0x70);
  EXPECT_TEXT(s, 16, 11, "double-clicking on its name in File Manager - or:", 0x70);
  EXPECT_TEXT(s, 15, 13, " Do you wish to read the icon instructions now? (Y/N)", 0x5E);

  const console::Screen& p = snapshots()[6];
  EXPECT_CELL(p, 5, 2, "╔", 0x70);
  EXPECT_CELL(p, 76, 21, "╝", 0x70);
  EXPECT_TEXT(p, 8, 4, "To bring up the TALLIX for WINDOWS icon:", 0x70);
  EXPECT_TEXT(p, 10, 6, "<1> In the Windows Program Manager, decide where you want", 0x70);
  EXPECT_TEXT(p, 13, 7, "the icon to be placed - possibly in the Applications", 0x70);
  EXPECT_TEXT(p, 13, 8, "window.  Double-click on this spot while holding down", 0x70);
  EXPECT_TEXT(p, 13, 9, "the ALT Key.  You will see the Program Properties Menu.", 0x70);
  EXPECT_TEXT(p, 10, 11, "<2> In the <Description> box, enter ", 0x70);
  EXPECT_TEXT(p, 46, 11, "Tallix for Windows", 0x7E);
  EXPECT_TEXT(p, 10, 13, "<3> Click on the <Command Line> box and enter ", 0x70);
  EXPECT_TEXT(p, 56, 13, "wtallix.exe", 0x7E);
  EXPECT_TEXT(p, 10, 15, "<4> Click on the <Working Directory> box and enter ", 0x70);
  EXPECT_TEXT(p, 61, 15, "c:\\wtlx", 0x7E);
  EXPECT_TEXT(p, 10, 17, "Click on <OK>) to return to Program Manager.  You will see", 0x70);
  EXPECT_TEXT(p, 10, 18, "the TALLIX icon in the selected location.", 0x70);
  EXPECT_TEXT(p, 14, 20, "Make a note of this. Then Press a Key to Continue", 0x7E);
}

// The launch texts name the default folder, whatever target was chosen; any key but Y skips
// the icon page.
TEST_F(Copying, LaunchTextsAreFixed) {
  package();
  Outcome o = run(ENTER + "e" + ENTER + "\bother" + ENTER + ENTER + ENTER + "Y" + "q");
  ASSERT_TRUE(o.exited);
  fs::path dest = drive('E') / "OTHER";
  EXPECT_EQ(listing(dest).size(), 12u);
  ASSERT_EQ(snapshots().size(), 14u);
  EXPECT_TEXT(snapshots()[11], 36, 10, "E:\\OTHER", 0x70);
  EXPECT_TEXT(snapshots()[12], 16, 6, "c:\\wtlx\\wtallix.exe", 0x7E);
  EXPECT_TEXT(snapshots()[13], 61, 15, "c:\\wtlx", 0x7E);

  Outcome other = run(ENTER + ENTER + ENTER + ENTER + ENTER + "x");
  ASSERT_TRUE(other.exited);
  EXPECT_EQ(snapshots().size(), 6u);  // no icon page
}

TEST_F(Copying, RootOfTheDrive) {
  package();
  // The first Backspace erases \WTLX down to the "\" that stays.
  Outcome o = run(ENTER + ENTER + "\b" + ENTER + ENTER + ENTER + "n");
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(bells(), 0);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(drive('C'), k));
  const console::Screen& s = snapshots().at(5);
  EXPECT_TEXT(s, 39, 5, "C:\\", 0x70);
  EXPECT_TEXT(s, 39, 10, "C: ", 0x70);
}

TEST_F(Copying, IntoAnExistingFolderOverOlderFiles) {
  package();
  fs::path dest = drive('C') / "WTLX";
  fs::create_directory(dest);
  spit(dest / "MY.DTA", "1,1,0,0,0\r\n");
  spit(dest / "WTALLIX.DOC", std::string(50000, 'x'));  // longer than the new one
  Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ASSERT_TRUE(o.exited);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest, k));
  EXPECT_EQ(slurp(dest / "MY.DTA"), "1,1,0,0,0\r\n");
  // Installing again replaces the copies, the one made from a read-only file included.
  Outcome again = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ASSERT_TRUE(again.exited);
  EXPECT_EQ(bells(), 0);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest, k));
}

// Run again from the folder it installed into, the installer finds every file in place: each
// is left exactly as it is instead of being emptied to be copied onto itself.
TEST_F(Copying, FromItsOwnFolderLeavesEveryFileAsItIs) {
  package();
  fs::path wtlx = drive('C') / "WTLX";
  fs::rename(drive('A'), wtlx);
  setenv("TALLIX_DRIVE_A", wtlx.c_str(), 1);
  Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(snapshots().size(), 6u);
  for (int k = 0; k < 12; ++k) {
    fs::path p = wtlx / names[k];
    EXPECT_EQ(slurp(p), bytes_of(k, sizes()[k])) << names[k];
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_nsec, time_of(k).tv_nsec) << names[k];
    EXPECT_EQ(st.st_mode & 07777, mode_of(k)) << names[k];
  }
}

// The sample survey: an installed DEMO.PRO or DEMO.DTA that is not the one shipped is the user's
// (practice entries), and both installed files stay; the completion screen says so.
TEST_F(Copying, KeepsTheUsersOwnDemoSurvey) {
  const int pro = 7, dta = 8;
  struct Case {
    const char* what;
    const char* pro_before;  // nullptr: not there; "" the shipped bytes; else these bytes
    const char* dta_before;
    bool kept;
  } const cases[] = {
      {"none installed", nullptr, nullptr, false},
      {"both as shipped", "", "", false},
      {"practice entries in DEMO.DTA", "", "1,2,0,0,0\r\n", true},
      {"DEMO.PRO changed", "2,3,My own\r\n", "", true},
      {"DEMO.DTA changed, DEMO.PRO missing", nullptr, "1,2,0,0,0\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    package();
    fs::path dest = drive('C') / "WTLX";
    fs::remove_all(dest);
    fs::create_directory(dest);
    auto put = [&](int k, const char* before) {
      if (before) spit(dest / names[k], *before ? std::string(before) : bytes_of(k, sizes()[k]));
    };
    put(pro, c.pro_before);
    put(dta, c.dta_before);
    Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
    ASSERT_TRUE(o.exited);
    EXPECT_EQ(bells(), 0);
    for (int k = 0; k < 12; ++k) {
      const char* before = k == pro ? c.pro_before : k == dta ? c.dta_before : nullptr;
      if (c.kept && before && *before) EXPECT_EQ(slurp(dest / names[k]), before) << names[k];
      else if (c.kept && before)
        EXPECT_EQ(slurp(dest / names[k]), bytes_of(k, sizes()[k])) << names[k];
      else EXPECT_TRUE(copied(dest, k));
    }
    EXPECT_EQ(listing(dest).size(), 12u);
    ASSERT_EQ(snapshots().size(), 6u);
    const console::Screen& s = snapshots()[4];
    EXPECT_TEXT(s, 24, 8, "The TALLIX files are now installed", 0x70);
    if (c.kept) EXPECT_TEXT(s, 22, 11, "Your own DEMO survey is kept as it is", 0x70);
    else EXPECT_TEXT(s, 21, 11, std::string(39, ' '), 0x70);
  }
}

// A symbolic link in the target folder is replaced by the copy; the file it points at is never
// written, even one that stands for a full disk.
TEST_F(Copying, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
  package();
  fs::path dest = drive('C') / "WTLX";
  fs::create_directory(dest);
  spit(drive('D') / "mine.txt", "the user's own file");
  fs::create_symlink(drive('D') / "mine.txt", dest / "README.TXT");
  fs::create_symlink("/dev/full", dest / "TLXRESP.EXE");
  Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(bells(), 0);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest, k));
  EXPECT_FALSE(fs::is_symlink(dest / "README.TXT"));
  EXPECT_FALSE(fs::is_symlink(dest / "TLXRESP.EXE"));
  EXPECT_EQ(slurp(drive('D') / "mine.txt"), "the user's own file");
}

// Work files an interrupted installation left in the target folder are removed by the next one;
// a work file some program still holds, and every other name, stay.
TEST_F(Copying, LeftoversOfAnInterruptedInstallationAreRemoved) {
  package();
  fs::path dest = drive('C') / "WTLX";
  fs::create_directory(dest);
  spit(dest / "~TX00001.TMP", "left by a run that was killed");
  spit(dest / "~tx00007.tmp", "another");
  spit(dest / "~TX1.TMP", "not a name the work files are given");
  spit(dest / "~TX00002.TMP", "being written by another program");
  int held = ::open((dest / "~TX00002.TMP").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  spit(dest / "TEMPS.DTA", "a survey of the user's");
  spit(dest / "~TX1.DTA", "not a work name");
  Outcome o = run(ENTER + ENTER + ENTER + ENTER + ENTER + "n");
  ::close(held);
  ASSERT_TRUE(o.exited);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(copied(dest, k));
  std::vector<std::string> left = listing(dest);
  for (const char* n : names) left.erase(std::find(left.begin(), left.end(), n));
  EXPECT_EQ(left, (std::vector<std::string>{"TEMPS.DTA", "~TX00002.TMP", "~TX1.DTA", "~TX1.TMP"}));
}

// ---- failures --------------------------------------------------------------------------------

struct FailCase {
  const char* name;
  std::function<void(const fs::path& a, const fs::path& wtlx)> setup;
  std::string path_keys;  // typed into the path field ("" keeps \WTLX)
  std::string source;     // typed into the source field ("" keeps A:)
  int col;                // the message's column on row 16
  std::string msg;
  std::string shown;            // the path on row 17 from column 33, blanks included
  int failing;                  // the entry that fails: those before it are installed
  bool kept;                    // the failing entry's destination stays as it was before the run
  std::string drive_keys = "";  // typed into the drive field ("" keeps C)
  bool older = false;  // an older installation of all twelve stands in C:\WTLX before the run
  rlim_t fsize = 0;    // when above 0, the most bytes a file may grow to during the run
};

// An older installation's file k: other bytes than the package's, so that a copy over it shows.
std::string older_bytes(int k) { return "older " + std::string(names[k]) + "\r\n"; }

// Named in test listings by its case name alone.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class CopyFails : public Copying, public ::testing::WithParamInterface<FailCase> {};

TEST_P(CopyFails, ShowsTheFileAndStops) {
  const FailCase& c = GetParam();
  package();
  fs::path wtlx = drive('C') / "WTLX";
  if (c.older) {
    fs::create_directory(wtlx);
    for (int k = 0; k < 12; ++k) spit(wtlx / names[k], older_bytes(k));
  }
  c.setup(drive('A'), wtlx);
  std::string before = fs::is_regular_file(wtlx / names[c.failing]) ? slurp(wtlx / names[c.failing])
                                                                    : "";

  std::string keys = c.source + ENTER + c.drive_keys + ENTER + c.path_keys + ENTER + ENTER + "k";
  // A disk that fills up: a write past the limit fails with "file too large" instead of a signal.
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  if (c.fsize) {
    struct rlimit lim = old_limit;
    lim.rlim_cur = c.fsize;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
  }
  Outcome o = run(keys);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(console::headless::keys_left(), 0);

  const console::Screen& s = snapshots().back();
  EXPECT_TEXT(s, c.col, 16, c.msg, 0x70);
  EXPECT_EQ(cols(s, 17, 33, c.shown.size() + 1), c.shown + " ");
  EXPECT_TEXT(s, 35, 19, "PRESS A KEY", 0x70);
  // The copy screen as it stood when the copy stopped: the target and the blinking wait sign.
  EXPECT_TEXT(s, 27, 4, "Copying TALLIX-WIN Files to ", 0x70);
  EXPECT_CELL(s, 34, 13, "<", 0xF0);
  EXPECT_TEXT(s, 35, 13, "Please wait", 0x70);
  EXPECT_CELL(s, 46, 13, ">", 0xF0);
  std::string entry = std::string("Copying ") + names[c.failing];
  entry.resize(20, ' ');
  EXPECT_TEXT(s, 30, 8, entry, 0x70);
  EXPECT_EQ(s.cursor_col(), 46);
  EXPECT_EQ(s.cursor_row(), 19);

  fs::path dest = c.path_keys.empty() ? wtlx : drive('C') / "NO" / "WTLX";
  for (int k = 0; k < c.failing; ++k) EXPECT_TRUE(copied(dest, k));
  if (c.kept) EXPECT_EQ(slurp(dest / names[c.failing]), before);
  else EXPECT_FALSE(fs::exists(fs::symlink_status(dest / names[c.failing]))) << names[c.failing];
  for (int k = c.failing + 1; k < 12; ++k) {
    if (c.older) EXPECT_EQ(slurp(dest / names[k]), older_bytes(k)) << names[k];
    else EXPECT_FALSE(fs::exists(fs::symlink_status(dest / names[k]))) << names[k];
  }
  // No work file is left behind.
  for (const std::string& n : listing(dest)) EXPECT_FALSE(n.starts_with("~TX")) << n;

  // The program ends as every way out does.
  const console::Screen& end = console::headless::screen();
  EXPECT_TEXT(end, 1, 16, std::string(80, ' '), 0x07);
  EXPECT_FALSE(end.cursor_shape().hidden());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFails,
    ::testing::Values(
        FailCase{"MissingSourceEntry4",
                 [](const fs::path& a, const fs::path&) { fs::remove(a / "TLXADD.EXE"); }, "", "",
                 27, "Can't open source file ", "A:\\TLXADD.EXE  ", 4, false},
        // Over an older installation: the files after the failing one keep their old bytes.
        FailCase{"MissingSourceEntry4OverOlderInstall",
                 [](const fs::path& a, const fs::path&) { fs::remove(a / "TLXADD.EXE"); }, "", "",
                 27, "Can't open source file ", "A:\\TLXADD.EXE  ", 4, true, "", true},
        FailCase{"MissingSourceWithFourBlanks",
                 [](const fs::path& a, const fs::path&) { fs::remove(a / "DEMO.PRO"); }, "", "", 27,
                 "Can't open source file ", "A:\\DEMO.PRO    ", 7, false},
        FailCase{"DriveNotReady", [](const fs::path&, const fs::path&) {}, "", "g:\\", 27,
                 "Can't open source file ", "G:\\WTALLIX.EXE ", 0, false},
        FailCase{"ReadOnlyDestination",
                 [](const fs::path&, const fs::path& wtlx) {
                   fs::create_directory(wtlx);
                   spit(wtlx / "WTALLIX.DOC", "kept as it was");
                   ::chmod((wtlx / "WTALLIX.DOC").c_str(), 0444);
                 },
                 "", "", 26, "Can't open destination file ", "C:\\WTLX\\WTALLIX.DOC ", 9, true},
        // Drive D is taken at the question, but no folder stands for it.
        FailCase{"TargetDriveNotReady",
                 [](const fs::path&, const fs::path&) { unsetenv("TALLIX_DRIVE_D"); }, "", "", 26,
                 "Can't open destination file ", "D:\\WTLX\\WTALLIX.EXE ", 0, false, "d"},
        FailCase{"TargetFolderCannotBeMade", [](const fs::path&, const fs::path&) {}, "no\\wtlx",
                 "", 26, "Can't open destination file ", "C:\\NO\\WTLX\\WTALLIX.EXE ", 0, false},
        // A disk that fills up at the sixth file (12288 bytes): over an older installation, the
        // older file stays whole, as do those after it.
        FailCase{"DiskFullOverOlderInstall", [](const fs::path&, const fs::path&) {}, "", "", 26,
                 "Can't write destination file ", "C:\\WTLX\\INSTALL.EXE ", 5, true, "", true,
                 10000},
        FailCase{"DiskFull", [](const fs::path&, const fs::path&) {}, "", "", 26,
                 "Can't write destination file ", "C:\\WTLX\\INSTALL.EXE ", 5, false, "", false,
                 10000},
        // A file whose every read fails: the test process's own memory at address 0.
        FailCase{"ReadError",
                 [](const fs::path& a, const fs::path&) {
                   fs::remove(a / "DEMO.DTA");
                   fs::create_symlink("/proc/self/mem", a / "DEMO.DTA");
                 },
                 "", "", 27, "Can't read source file ", "A:\\DEMO.DTA    ", 8, false},
        FailCase{"ReadErrorOverOlderInstall",
                 [](const fs::path& a, const fs::path&) {
                   fs::remove(a / "BC450RTL.DLL");
                   fs::create_symlink("/proc/self/mem", a / "BC450RTL.DLL");
                 },
                 "", "", 27, "Can't read source file ", "A:\\BC450RTL.DLL", 6, true, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install_test
