// Saves that cannot be done: a full disk, a read-only data file or responses file, a count that
// would pass 32767. Each says so, keeps the response on the screen, and leaves both files as they
// were, with no work file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "TLXRESP.h"
#include "headless.h"
#include "hostfile.h"
#include "respond_test.h"

using namespace rst;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> disk(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    m[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return m;
}

// DEMO with one response entered, so that both files are there.
struct Pair : Folder {
  Pair() {
    write("DEMO.PRO", shipped("DEMO.PRO"));
    write("DEMO.DTA", shipped("DEMO.DTA"));
    EXPECT_EQ(run_main(22, "demo\r\r" + keys(demo(), demo_returns()[0]) + "y\x1b"), 0);
  }
};

Resp next() { return demo_returns()[7]; }

// The save refused: the message, then the response shown whole again, waiting for Y or N.
void refused(const char* message) {
  EXPECT_TRUE(shown(message)) << message;
  const auto& s = last_wait();
  EXPECT_TRUE(tallix_test::text_at(s, 2, 24, "Save this response? (Y/N)"));
  EXPECT_TRUE(tallix_test::text_at(s, 2, 2, " Response 2 as entered "));
  EXPECT_TRUE(tallix_test::text_at(s, 42, 4, "4 Very dissatisfied"));
}

// Runs `keys` with the files this process writes limited to `bytes`.
int limited(long bytes, const std::string& keys) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit lim = old;
  lim.rlim_cur = (rlim_t)bytes;
  ::setrlimit(RLIMIT_FSIZE, &lim);
  int st = run_main(22, keys);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  return st;
}

TEST(SaveFails, FullDiskWhileTheDataFileIsWritten) {
  Pair dir;
  // the responses file can grow by a record, the data file cannot be written whole
  long rsp = (long)dir.read("DEMO.RSP").size(), dta = (long)dir.read("DEMO.DTA").size();
  ASSERT_LT(rsp + 200, dta);
  auto before = disk(dir.path());
  before.erase("tallix.def");
  ASSERT_EQ(limited(rsp + 200, "demo\r\r" + keys(demo(), next()) + "y "), -1);
  refused("DEMO.DTA could not be written: the disk is full. Nothing was changed.");
  auto after = disk(dir.path());
  after.erase("tallix.def");
  EXPECT_EQ(after, before);
}

TEST(SaveFails, FullDiskWhileTheRecordIsAppended) {
  Pair dir;
  auto before = disk(dir.path());
  before.erase("tallix.def");
  long rsp = (long)dir.read("DEMO.RSP").size();
  ASSERT_EQ(limited(rsp + 5, "demo\r\r" + keys(demo(), next()) + "y "), -1);
  refused("DEMO.RSP could not be written: the disk is full. Nothing was changed.");
  auto after = disk(dir.path());
  after.erase("tallix.def");
  EXPECT_EQ(after, before);
}

// DEMO.DTA as shipped, no DEMO.RSP yet: the responses file started for the save goes again.
TEST(SaveFails, FullDiskForTheFirstNewResponse) {
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  auto before = disk(dir.path());
  before.erase("tallix.def");
  ASSERT_EQ(limited(300, "demo\r\r" + keys(demo(), next()) + "y "), -1);
  EXPECT_TRUE(shown("DEMO.DTA could not be written: the disk is full. Nothing was changed."));
  auto after = disk(dir.path());
  after.erase("tallix.def");
  EXPECT_EQ(after, before);
}

TEST(SaveFails, ReadOnlyFiles) {
  for (const char* file : {"DEMO.DTA", "DEMO.RSP"}) {
    SCOPED_TRACE(file);
    Pair dir;
    fs::permissions(dir.path() / file,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    auto before = disk(dir.path());
    before.erase("tallix.def");
    ASSERT_EQ(run_main(22, "demo\r\r" + keys(demo(), next()) + "y "), -1);
    refused(
        (std::string(file) + " could not be written: the file is read-only. Nothing was changed.")
            .c_str());
    auto after = disk(dir.path());
    after.erase("tallix.def");
    EXPECT_EQ(after, before);
    // once it can be written, Y saves the response still on the screen
    fs::permissions(dir.path() / file, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(run_main(22, "demo\r\r" + keys(demo(), next()) + "y\x1b"), 0);
    EXPECT_EQ(live(dir.read("DEMO.RSP")).size(), 2u);
  }
}

// DEMO.RSP a link to a file elsewhere: neither a save nor a deletion writes through it. The
// message names the file and why; the file the link leads to and DEMO.DTA keep their bytes.
TEST(SaveFails, AResponsesFileThatIsALink) {
  struct {
    int code;
    std::string keys;
  } changes[] = {{22, "demo\r\r" + keys(demo(), next()) + "y "}, {23, "demo\r1\ry\r "}};
  for (const auto& ch : changes) {
    SCOPED_TRACE(ch.code);
    tallix_test::TempFolder elsewhere;  // first: the folder of the survey is the current one
    Pair dir;
    fs::path outside = elsewhere.path() / "KEPT.RSP";
    fs::copy_file(dir.path() / "DEMO.RSP", outside);
    fs::remove(dir.path() / "DEMO.RSP");
    fs::create_symlink(outside, dir.path() / "DEMO.RSP");
    auto bytes = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string theirs = bytes(outside), dta = dir.read("DEMO.DTA");
    run_main(ch.code, ch.keys);
    EXPECT_TRUE(shown("DEMO.RSP could not be written: the file is a link. Nothing was changed."));
    EXPECT_EQ(bytes(outside), theirs);
    EXPECT_EQ(dir.read("DEMO.DTA"), dta);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "DEMO.RSP"));
  }
}

// The disk fails from a write on: NAME.DTA cannot be written, nor the record taken out of
// NAME.RSP again. The program says what is on the disk and ends (no second record is made on top
// of it, no number given twice); the next start finishes the change, and says so.
TEST(SaveFails, TheRecordCannotBeTakenBack) {
  int left = 0;
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE("every write failing from the " + std::to_string(n) + "th on");
    Pair dir;
    ::setenv("TALLIX_FAULT", ("write:" + std::to_string(n) + "+:fail").c_str(), 1);
    dos::hostfile::fault_restart();
    int st = run_main(22, "demo\r\r" + keys(demo(), next()) + "yy\x1b ");
    ::unsetenv("TALLIX_FAULT");
    dos::hostfile::fault_restart();
    if (!shown("DEMO.RSP may hold the change: the next start finishes it or takes it out.")) {
      EXPECT_FALSE(shown("DEMO.DTA could not be written")) << "said otherwise";
      continue;
    }
    ++left;
    EXPECT_EQ(st, 0) << "the program ends there";
    EXPECT_TRUE(shown("DEMO.DTA could not be written: the disk could not be written."));
    EXPECT_FALSE(shown("Nothing was changed"));
    ASSERT_EQ(run_main(22, "demo\r\x1b\x1b"), 0);
    EXPECT_TRUE(shown("DEMO.DTA now holds it too."));
    auto l = live(dir.read("DEMO.RSP"));
    EXPECT_EQ(l.size(), 2u);
    EXPECT_EQ(numbers(dir.read("DEMO.DTA")).head.at(0), 21);
  }
  EXPECT_EQ(left, 1) << "the write of DEMO.DTA is one of the first eight";
}

TEST(SaveFails, CountPast32767) {
  Folder dir;
  Spec sp;
  sp.qs = {{'D', {"Hours"}}};
  dir.write("T.PRO", protext(sp));
  Resp big = {{{1, 9999}}};
  dir.write("T.DTA", datatext(sp, {big, big, big}));  // 29997 hours
  auto before = disk(dir.path());
  before.erase("tallix.def");
  ASSERT_EQ(run_main(22, "t\r\r9999\ry "), -1);
  EXPECT_EQ(console::headless::bells(), 1);
  EXPECT_TRUE(tallix_test::text_at(last_wait(), 2, 24, "Save this response? (Y/N)"));
  auto after = disk(dir.path());
  after.erase("tallix.def");
  EXPECT_EQ(after, before);
  // a smaller score fits
  ASSERT_EQ(run_main(22, "t\r\r2770\ry\x1b"), 0);
  EXPECT_EQ(numbers(dir.read("T.DTA")).cells[2], (std::pair<long, long>{4, 32767}));
}

}  // namespace

// The longest messages of a failed save: the survey's name of eight letters, the longest cause
// the DOS layer words. Each is worded on the message row and the row above it, and the row above
// comes back after the key.
TEST(SaveFails, TheLongestMessagesFitTheScreen) {
  struct {
    const char* fault;  // the host call that fails
    const char* row24;
    const char* row25;
  } cases[] = {
      {"write:1:fail",
       "LONGNAME.RSP could not be written: the disk could not be written. Nothing was", "changed."},
      {"write:2:fail",
       "LONGNAME.DTA could not be written: the disk could not be written. Nothing was", "changed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    Folder dir;
    dir.write("LONGNAME.PRO", shipped("DEMO.PRO"));
    dir.write("LONGNAME.DTA", shipped("DEMO.DTA"));
    ASSERT_EQ(run_main(22, "longname\r\r" + keys(demo(), demo_returns()[0]) + "y\x1b"), 0);
    auto before = disk(dir.path());
    before.erase("tallix.def");
    std::string entry = "longname\r\r" + keys(demo(), next());
    // the fault counted from the Y of the save on
    ASSERT_EQ(run_main(22, entry), -1);
    ::setenv("TALLIX_FAULT", c.fault, 1);
    dos::hostfile::fault_restart();
    int st = run_main(22, entry + "y ");
    ::unsetenv("TALLIX_FAULT");
    dos::hostfile::fault_restart();
    ASSERT_EQ(st, -1);
    bool seen = false;
    for (const console::Screen& s : console::headless::snapshots())
      if (tallix_test::row_trimmed(s, 24) == std::string(" ") + c.row24 &&
          tallix_test::row_trimmed(s, 25) == std::string(" ") + c.row25)
        seen = true;
    EXPECT_TRUE(seen) << "the message on rows 24 and 25";
    const auto& s = last_wait();
    EXPECT_TRUE(tallix_test::text_at(s, 2, 24, "Save this response? (Y/N)"))
        << "row 24 given back after the key";
    auto after = disk(dir.path());
    after.erase("tallix.def");
    EXPECT_EQ(after, before);
  }
}
