// Writes interrupted: a program killed at random moments while it saves responses leaves the
// pair agreeing or put right at the next start; a full disk, a read-only file, a missing folder
// leave the old file as it was and no work file behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "replace.h"
#include "survey_test.h"

using namespace svt;

namespace {

profile pr;
datafile df;
char buf[MAXDTABYTES];
std::vector<response> live;
void keep(const response* rs, void*) { live.push_back(*rs); }

std::string listing() { return tallix_test::command_output("ls -A | sort | tr '\\n' ' '"); }

// DEMO.PRO and DEMO.DTA as shipped in `dir`, the profile in pr, and DEMO.RSP begun beside them.
::testing::AssertionResult demopair(const tallix_test::TempFolder& dir) {
  readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
  dir.write("DEMO.PRO", slurp(distfile("DEMO.PRO")));
  dir.write("DEMO.DTA", slurp(distfile("DEMO.DTA")));
  char why[81];
  if (rspstart("DEMO.RSP", 19, tallix_test::file_crc("DEMO.DTA"), why))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "DEMO.RSP not begun: " << why;
}

// After a kill and the check: the data file is the shipped one with every live response of
// DEMO.RSP added; a work file the killed program left is removed, and nothing else is there.
::testing::AssertionResult pairwhole(const tallix_test::TempFolder& dir) {
  char why[81];
  readdata(distfile("DEMO.DTA").c_str(), &pr.sv, &df, throwing);
  live.clear();
  rspeach("DEMO.RSP", &pr, keep, nullptr, throwing);
  for (auto& r : live)
    if (!tally(&pr, &df, &r, 1, why)) return ::testing::AssertionFailure() << why;
  long n = databytes(&pr.sv, &df, buf, MAXDTABYTES);
  if (dir.read("DEMO.DTA") != std::string(buf, n))
    return ::testing::AssertionFailure()
           << "DEMO.DTA is not the shipped one with the live responses of DEMO.RSP added";
  dos::sweep("");
  std::string left = listing();
  if (left != "DEMO.DTA DEMO.PRO DEMO.RSP ")
    return ::testing::AssertionFailure() << "in the folder: " << left;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Interrupt, KilledWhileSavingLeavesThePairWholeOrRepairable) {
  tallix_test::TempFolder dir;
  ASSERT_TRUE(demopair(dir));
  std::mt19937 rng(17);
  int seen[5] = {0};
  for (int round = 0; round < 40; ++round) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::string seed = std::to_string(round + 1);
      ::execl(SAVECYCLE, SAVECYCLE, seed.c_str(), (char*)nullptr);
      ::_exit(9);
    }
    // let it save for a while: the moment of the kill is what varies
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
    ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st)) << "round " << round << ": it ended by itself, " << st;
    rspstate s = rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing);
    ++seen[s];
    ASSERT_NE(s, RSP_FOREIGN) << "round " << round;
    ASSERT_NE(s, RSP_NONE);
    ASSERT_TRUE(pairwhole(dir)) << "round " << round;
  }
  std::printf("after the kills: %d agreeing, %d finished, %d dropped\n", seen[RSP_AGREE],
              seen[RSP_FINISHED], seen[RSP_DROPPED]);
}

// The saving program killed at each host call of the DOS layer in turn (the fault hook), from
// the first to past its last: after every one the pair agrees or the start puts it right.
TEST(Interrupt, KilledAtEveryStepOfSaving) {
  tallix_test::TempFolder dir;
  ASSERT_TRUE(demopair(dir));
  std::string rsp0 = dir.read("DEMO.RSP"), dta0 = dir.read("DEMO.DTA");
  int seen[5] = {0};
  bool ended = false;
  for (int step = 1; step < 2000 && !ended; ++step) {
    dir.write("DEMO.RSP", rsp0);
    dir.write("DEMO.DTA", dta0);
    pid_t pid = ::fork();
    if (pid == 0) {
      std::string f = "step:" + std::to_string(step) + ":kill";
      ::setenv("TALLIX_FAULT", f.c_str(), 1);
      ::execl(SAVECYCLE, SAVECYCLE, "7", "3", (char*)nullptr);
      ::_exit(9);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ended = WIFEXITED(st);
    if (ended) {
      ASSERT_EQ(WEXITSTATUS(st), 0) << "step " << step;
    } else {
      ASSERT_EQ(WTERMSIG(st), SIGKILL) << "step " << step;
    }
    rspstate s = rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing);
    ASSERT_TRUE(s == RSP_AGREE || s == RSP_FINISHED || s == RSP_DROPPED) << "step " << step;
    ++seen[s];
    ASSERT_TRUE(pairwhole(dir)) << "step " << step;
    if (ended) {  // the whole run: its three saves, each a record
      std::string t = dir.read("DEMO.RSP");
      EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 4);
    }
  }
  EXPECT_TRUE(ended);
  EXPECT_GT(seen[RSP_FINISHED], 0);  // some kills fell between the record and the data file
  EXPECT_GT(seen[RSP_AGREE], 0);
}

struct Refusals : ::testing::Test {
  tallix_test::TempFolder dir;
  std::string old;
  char why[81] = "";
  void SetUp() override {
    readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
    dir.write("DEMO.PRO", slurp(distfile("DEMO.PRO")));
    dir.write("DEMO.DTA", slurp(distfile("DEMO.DTA")));
    readdata("DEMO.DTA", &pr.sv, &df, throwing);
    ASSERT_TRUE(tally(&pr, &df, &demoreturns()[0], 1, why));
    old = dir.read("DEMO.DTA");
  }
};

TEST_F(Refusals, FullDisk) {
  ASSERT_TRUE(rspstart("DEMO.RSP", 19, tallix_test::file_crc("DEMO.DTA"), why));
  std::string rsp = dir.read("DEMO.RSP");
  struct rlimit lim, was;
  ::getrlimit(RLIMIT_FSIZE, &was);
  lim = was;
  lim.rlim_cur = rsp.size() + 20;  // room for a part of a record, not for a data file
  auto sig = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &lim);
  bool wrote = writedata("DEMO.DTA", &pr.sv, &df, why);
  std::string wwhy = why;
  response r = demoreturns()[1];
  r.id = 1;
  bool appended = rspappend("DEMO.RSP", &pr, &r, 1, 5, why);
  bool pro = writeprofile("DEMO.PRO", &pr, why);
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::signal(SIGXFSZ, sig);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(wwhy, "the disk is full");
  EXPECT_FALSE(appended);
  EXPECT_FALSE(pro);
  EXPECT_STREQ(why, "the disk is full");
  EXPECT_EQ(dir.read("DEMO.DTA"), old);
  EXPECT_EQ(dir.read("DEMO.RSP"), rsp);  // the part of the record written is taken back
  EXPECT_EQ(dir.read("DEMO.PRO"), slurp(distfile("DEMO.PRO")));
  EXPECT_EQ(listing(), "DEMO.DTA DEMO.PRO DEMO.RSP ");
}

TEST_F(Refusals, ReadOnlyFileMissingFolderNoDrive) {
  ::unsetenv("TALLIX_DRIVE_Q");
  ASSERT_EQ(::chmod("DEMO.DTA", 0444), 0);
  EXPECT_FALSE(writedata("DEMO.DTA", &pr.sv, &df, why));
  EXPECT_STREQ(why, "the file is read-only");
  EXPECT_EQ(dir.read("DEMO.DTA"), old);
  ASSERT_EQ(::chmod("DEMO.PRO", 0444), 0);
  EXPECT_FALSE(writeprofile("DEMO.PRO", &pr, why));
  EXPECT_STREQ(why, "the file is read-only");
  EXPECT_FALSE(writedata("NOFOLDER\\DEMO.DTA", &pr.sv, &df, why));
  EXPECT_STREQ(why, "the folder does not exist");
  EXPECT_FALSE(rspstart("NOFOLDER\\DEMO.RSP", 0, 0, why));
  EXPECT_STREQ(why, "the folder does not exist");
  EXPECT_FALSE(writeprofile("Q:\\DEMO.PRO", &pr, why));  // no drive Q: in the tests
  EXPECT_STREQ(why, "the drive is not ready");
  EXPECT_EQ(listing(), "DEMO.DTA DEMO.PRO ");
}
