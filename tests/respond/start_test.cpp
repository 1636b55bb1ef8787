// The start of each command: the rules of "Add Data 1st Time" and "More Data Added" for the files
// they find, NAME.RSP told apart from NAME.DTA after an interruption or a replacement, the lock,
// and a data file that does not fit its profile. Each with what it leaves on disk.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TLXRESP.h"
#include "hostfile.h"
#include "respond_test.h"

using namespace rst;
namespace fs = std::filesystem;

namespace {

const Spec kSp = [] {
  Spec sp;
  sp.qs = {{'A', {"Yes", "No", "Maybe"}}, {'B', {"Red", "Green", "Blue"}}};
  return sp;
}();
const std::vector<Resp> kRs = {{{{1, 1}}, {{1, 1}, {3, 1}}}, {{{2, 1}}, {}}, {{}, {{2, 1}}}};

// The response typed in and saved.
std::string typed(const Resp& r) { return keys(kSp, r) + "y"; }

// T.PRO alone, then the first responses entered through "Add Data 1st Time".
struct Entered : Folder {
  explicit Entered(int n) {
    write("T.PRO", protext(kSp));
    std::string k = "t\r";
    for (int i = 0; i < n; ++i) k += typed(kRs[i]);
    EXPECT_EQ(run_main(21, k + "\x1b"), 0);
  }
};

std::string crctext(const std::string& file) {
  return std::to_string(tallix_test::file_crc(file.c_str()));
}

TEST(AddFirst, StartsBothFilesThenEntry) {
  Folder dir;
  dir.write("T.PRO", protext(kSp));
  ASSERT_EQ(run_main(21, "t\r\x1b"), 0);
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, {}));
  EXPECT_EQ(dir.read("T.RSP"), "TALLIX RESPONSES,3,0," + crctext("T.DTA") + "\r\n");
}

TEST(AddFirst, NeverEmptiesADataFileWithResponses) {
  Entered dir(2);
  std::string dta = dir.read("T.DTA"), rsp = dir.read("T.RSP");
  ASSERT_EQ(run_main(21, "t\rn"), 0);
  EXPECT_TRUE(shown("T.DTA already holds 2 responses: they are never emptied."));
  EXPECT_EQ(dir.read("T.DTA"), dta);
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  // Y goes on as "More Data Added" would
  ASSERT_EQ(run_main(21, "t\ry" + typed(kRs[2]) + "\x1b"), 0);
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, kRs));
  EXPECT_EQ(live(dir.read("T.RSP")).size(), 3u);
}

TEST(AddFirst, ResponsesFileWithoutDataFileIsNeverStartedOver) {
  Entered dir(3);
  std::string rsp = dir.read("T.RSP");
  fs::remove(dir.path() / "T.DTA");
  ASSERT_EQ(run_main(21, "t\rn"), 0);
  EXPECT_TRUE(shown("T.DTA is not there, but T.RSP, which keeps its responses, is."));
  EXPECT_FALSE(dir.exists("T.DTA"));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  // Y: the data file made anew from the three responses kept, and entry goes on
  ASSERT_EQ(run_main(21, "t\ry \x1b"), 0);
  EXPECT_TRUE(shown("T.DTA has been made anew from the 3 responses of T.RSP."));
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, kRs));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  // and the two agree: the next start says nothing and adds on
  ASSERT_EQ(run_main(22, "t\r\r" + typed(kRs[0]) + "\x1b"), 0);
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, {kRs[0], kRs[1], kRs[2], kRs[0]}));
}

TEST(AddFirst, NoRebuildWhenResponsesCameBeforeTheResponsesFile) {
  Folder dir;
  dir.write("T.PRO", protext(kSp));
  dir.write("T.DTA", datatext(kSp, {kRs[0], kRs[1]}));
  ASSERT_EQ(run_main(22, "t\r\r" + typed(kRs[2]) + "\x1b"), 0);
  std::string rsp = dir.read("T.RSP");
  fs::remove(dir.path() / "T.DTA");
  ASSERT_EQ(run_main(21, "t\r "), 0);
  EXPECT_TRUE(shown("2 of them were entered before they were kept: nothing written."));
  EXPECT_FALSE(dir.exists("T.DTA"));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
}

TEST(MoreData, DataFileWithoutResponsesFileGetsOneWithItsFirstNewResponse) {
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  std::string crc = crctext("DEMO.DTA");
  ASSERT_EQ(run_main(22, "demo\r\x1b"), 0);
  EXPECT_FALSE(dir.exists("DEMO.RSP"));  // nothing entered, nothing started
  Resp r = demo_returns()[5];
  ASSERT_EQ(run_main(22, "demo\r\r" + keys(demo(), r) + "y\x1b"), 0);
  auto ls = lines(dir.read("DEMO.RSP"));
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0], "TALLIX RESPONSES,3,19," + crc);
  EXPECT_EQ(ls[1], "+1," + crctext("DEMO.DTA") + "," + rsptext(demo(), r));
  std::vector<Resp> all = demo_returns();
  all.push_back(r);
  EXPECT_EQ(numbers(dir.read("DEMO.DTA")), counts(demo(), all));
}

TEST(MoreData, InterruptedBetweenTheTwoWritesIsFinished) {
  Entered dir(1);
  std::string one = dir.read("T.DTA");
  ASSERT_EQ(run_main(22, "t\r\r" + typed(kRs[1]) + "\x1b"), 0);
  std::string rsp = dir.read("T.RSP");
  dir.write("T.DTA", one);  // as if killed after the record, before the data file
  ASSERT_EQ(run_main(22, "t\r \x1b"), 0);
  EXPECT_TRUE(shown("The last change was broken off after T.RSP had it, before T.DTA:"));
  EXPECT_TRUE(shown("T.DTA now holds it too."));
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, {kRs[0], kRs[1]}));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
}

TEST(MoreData, CutOffLastRecordIsDropped) {
  Entered dir(2);
  std::string dta = dir.read("T.DTA"), rsp = dir.read("T.RSP");
  dir.write("T.RSP", rsp + "+3,12345,1,1 2");  // no line end: it never reached the data file
  ASSERT_EQ(run_main(22, "t\r \x1b"), 0);
  EXPECT_TRUE(shown("Response 3 was broken off before it reached T.DTA:"));
  EXPECT_TRUE(shown("it is not saved, and has been taken out of T.RSP."));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  EXPECT_EQ(dir.read("T.DTA"), dta);
}

// An arrow key that answers the message is read whole: its scan code is not typed into the first
// field of the entry (Down would read as a P there, refused with the bell).
TEST(MoreData, AnArrowThatAnswersTheMessageLeavesNothingBehind) {
  Entered dir(2);
  std::string rsp = dir.read("T.RSP");
  dir.write("T.RSP", rsp + "+3,12345,1,1 2");
  ASSERT_EQ(run_main(22, "t\r" + tallix_test::ext(80) + "\x1b"), 0);
  EXPECT_TRUE(shown("Response 3 was broken off before it reached T.DTA:"));
  EXPECT_EQ(console::headless::bells(), 0);
  EXPECT_FALSE(shown("Only the digits of a choice number"));
}

// The pair's NAME.DTA replaced by another with the same number of responses: foreign, not agreeing.
TEST(MoreData, ForeignDataFileIsNotTakenAsAgreeing) {
  Entered dir(2);
  std::string rsp = dir.read("T.RSP");
  std::string other = datatext(kSp, {kRs[2], kRs[2]});
  ASSERT_EQ(numbers(other).head[0], numbers(dir.read("T.DTA")).head[0]);
  dir.write("T.DTA", other);
  // N: nothing is written
  ASSERT_EQ(run_main(22, "t\rn"), 0);
  EXPECT_TRUE(shown("T.DTA is not the data file that T.RSP was kept for"));
  EXPECT_EQ(console::headless::bells(), 1);
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  EXPECT_EQ(dir.read("T.DTA"), other);
  EXPECT_FALSE(dir.exists("T.R01"));
  // Y: set aside, never deleted, and the totals go on alone with a new responses file
  ASSERT_EQ(run_main(22, "t\ry \r" + typed(kRs[0]) + "\x1b"), 0);
  EXPECT_TRUE(shown("T.RSP is now T.R01, kept as it was."));
  EXPECT_EQ(dir.read("T.R01"), rsp);
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, {kRs[2], kRs[2], kRs[0]}));
  auto ls = lines(dir.read("T.RSP"));
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0].substr(0, 21), "TALLIX RESPONSES,3,2,");
  EXPECT_EQ(ls[1].substr(0, 3), "+1,");
}

TEST(MoreData, SurveyInUseInAnotherWindow) {
  Entered dir(1);
  std::string dta = dir.read("T.DTA"), rsp = dir.read("T.RSP");
  int fd = ::open((dir.path() / "T.PRO").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  for (int code : {21, 22, 23}) {
    ASSERT_EQ(run_main(code, "t\r "), 0) << code;
    EXPECT_TRUE(shown("T is in use in another window")) << code;
  }
  ::close(fd);
  EXPECT_EQ(dir.read("T.DTA"), dta);
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  // once the other window has let it go, it opens
  ASSERT_EQ(run_main(22, "t\r\r" + typed(kRs[1]) + "\x1b"), 0);
  EXPECT_EQ(live(dir.read("T.RSP")).size(), 2u);
}

// A profile that is there but cannot be opened (here a link that leads to itself, which no user
// can open) is named as such, not taken for another window's lock.
TEST(MoreData, AProfileThatCannotBeOpenedIsNotInUse) {
  Entered dir(1);
  std::string dta = dir.read("T.DTA"), rsp = dir.read("T.RSP");
  fs::remove(dir.path() / "T.PRO");
  fs::create_symlink("T.PRO", dir.path() / "T.PRO");
  for (int code : {21, 22, 23}) {
    ASSERT_EQ(run_main(code, "t\r \x1b"), 0) << code;
    EXPECT_TRUE(shown("T.PRO could not be read")) << code;
    EXPECT_FALSE(shown("in use in another window")) << code;
  }
  EXPECT_EQ(dir.read("T.DTA"), dta);
  EXPECT_EQ(dir.read("T.RSP"), rsp);
}

// A data file outside the format beside its responses file: the data file is named with what is
// wrong, never called another survey's; NAME.RSP is not set aside, nothing is written.
TEST(MoreData, ADataFileOutsideTheFormatIsNamedBeforeItsResponsesFile) {
  struct {
    const char* name;
    std::string (*spoil)(const std::string&);
    const char* said;
  } cases[] = {
      {"a count of -5", [](const std::string& d) { return "-5" + d.substr(d.find(',')); },
       "T.DTA is not a data file: its count of responses is below 0."},
      {"a header of another number of questions",
       [](const std::string& d) { return "1,7" + d.substr(d.find(',', 2)); },
       "T.DTA does not fit its profile: 7 questions, its profile 2."},
  };
  for (const auto& c : cases)
    for (int code : {22, 23}) {
      SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(code));
      Folder dir;
      dir.write("T.PRO", protext(kSp));
      dir.write("T.DTA", datatext(kSp, {}));
      ASSERT_EQ(run_main(22, "t\r\r" + typed(kRs[0]) + "\x1b"), 0);
      std::string dta = c.spoil(dir.read("T.DTA")), rsp = dir.read("T.RSP");
      dir.write("T.DTA", dta);
      ASSERT_EQ(run_main(code, "t\ry "), 0);
      EXPECT_TRUE(shown(c.said));
      EXPECT_FALSE(shown("is not the data file"));
      EXPECT_EQ(dir.read("T.DTA"), dta);
      EXPECT_EQ(dir.read("T.RSP"), rsp);
      EXPECT_FALSE(dir.exists("T.R01"));
    }
}

TEST(MoreData, DataFileNotFittingItsProfileNamesBoth) {
  for (int code : {21, 22, 23}) {
    Folder dir;
    dir.write("T.PRO", protext(kSp));
    std::string dta = datatext(kSp, {kRs[0]});
    dta = dta.substr(0, dta.size() - 5);  // the last cell gone: "1,0\r\n"
    dir.write("T.DTA", dta);
    ASSERT_EQ(run_main(code, "t\r "), 0) << code;
    EXPECT_TRUE(shown("T.DTA does not fit its profile: 10 cells, its profile 11.")) << code;
    EXPECT_TRUE(shown("Profile T.PRO, data file T.DTA: nothing has been written.")) << code;
    EXPECT_EQ(dir.read("T.DTA"), dta) << code;
    EXPECT_FALSE(dir.exists("T.RSP")) << code;
  }
}

// COMBINED.DTA, made by the combiner, has combined.pro for its profile and no responses file:
// responses go into it like any other.
TEST(MoreData, CombinedDataFile) {
  Folder dir;
  dir.write("combined.pro", protext(kSp));
  dir.write("COMBINED.DTA", datatext(kSp, {kRs[0], kRs[1]}));
  ASSERT_EQ(run_main(22, "combined\r\r" + typed(kRs[2]) + "\x1b"), 0);
  EXPECT_EQ(numbers(dir.read("COMBINED.DTA")), counts(kSp, kRs));
  auto ls = lines(dir.read("COMBINED.RSP"));
  ASSERT_EQ(ls.size(), 2u);
  EXPECT_EQ(ls[0].substr(0, 21), "TALLIX RESPONSES,3,2,");
  EXPECT_EQ(dir.read("combined.pro"), protext(kSp));
}

TEST(MoreData, NameTypedThatIsNotThere) {
  Entered dir(1);
  ASSERT_EQ(run_main(22, "x\r \x1b"), 0);
  EXPECT_TRUE(shown("There is no X.DTA in this folder. Press a key"));
}

TEST(Start, CodeOfAnotherProgram) {
  Folder dir;
  ASSERT_EQ(run_main(41, " "), 0);
  EXPECT_TRUE(shown("TLXRESP carries out the Input Data and View/Print commands."));
}

}  // namespace

namespace {

// `keys` run with the DOS layer doing `fault` (TALLIX_FAULT) in this process.
int faulted(const std::string& fault, int code, const std::string& keys) {
  ::setenv("TALLIX_FAULT", fault.c_str(), 1);
  dos::hostfile::fault_restart();
  int st = run_main(code, keys);
  ::unsetenv("TALLIX_FAULT");
  dos::hostfile::fault_restart();
  return st;
}

}  // namespace

// A file that is there and cannot be read is said to be, never taken for one that is not there:
// tallix.def is not taken for a file without a command, a profile not for a survey not made.
TEST(Start, AFileThatCannotBeReadIsNamedAsSuch) {
  for (const char* fault : {"open:1:fail", "read:1:fail"}) {
    SCOPED_TRACE(fault);
    Folder dir;
    faulted(fault, 22, " ");
    EXPECT_TRUE(shown("tallix.def, which names the command, could not be read"));
    EXPECT_FALSE(shown("choose one of them in the menu"));
    EXPECT_FALSE(shown("Please start the program from WINDOWS"));
  }
  Folder dir;
  dir.write("NEW.PRO", protext(kSp));
  faulted("open:2+:fail", 21, "new\r ");
  EXPECT_TRUE(shown("NEW.PRO could not be read."));
  EXPECT_FALSE(shown("There is no NEW.PRO in this folder"));
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"tallix.def", "NEW.PRO"}));
}
