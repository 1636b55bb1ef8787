// The hand-off library: the one reader and what it comes to, the line, and its two writers, which
// differ on purpose where something other than a file has the name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HANDOFF.h"
#include "hostfile.h"
#include "screen_test.h"

namespace {

struct Counted {
  int seen = 0, most;
};

bool count(int, void* p) {
  auto& c = *static_cast<Counted*>(p);
  return ++c.seen < c.most;
}

TEST(Defbytes, HandsTheBytesUntilTheRuleHasEnough) {
  tallix_test::TempFolder dir;
  Counted none{0, 100};
  EXPECT_EQ(defbytes(count, &none), defread::none);
  EXPECT_EQ(none.seen, 0);
  dir.write("tallix.def", "\"current\",41,0");
  Counted all{0, 100}, three{0, 3};
  EXPECT_EQ(defbytes(count, &all), defread::read);
  EXPECT_EQ(all.seen, 14);
  EXPECT_EQ(defbytes(count, &three), defread::read);
  EXPECT_EQ(three.seen, 3);
  std::filesystem::remove(dir.path() / "tallix.def");
  std::filesystem::create_directory(dir.path() / "tallix.def");  // a folder is no file to read
  EXPECT_EQ(defbytes(count, &none), defread::none);
}

TEST(Defbytes, AFailedReadIsSaid) {
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"current\",41,0");
  ::setenv("TALLIX_FAULT", "read:1:fail", 1);
  dos::hostfile::fault_restart();
  char dirs[ADDDIRS] = "x";
  EXPECT_EQ(defname(dirs), defread::failed);
  EXPECT_STREQ(dirs, "");
  ::unsetenv("TALLIX_FAULT");
  dos::hostfile::fault_restart();
  EXPECT_EQ(defname(dirs), defread::read);
  EXPECT_STREQ(dirs, "current");
}

TEST(Defline, TheShellsLine) {
  char line[64];
  EXPECT_EQ(defline(line, sizeof line, "C:\\DATA", 21, -3), 15);
  EXPECT_STREQ(line, "\"C:\\DATA\",21,-3");
  char small[6];
  EXPECT_EQ(defline(small, sizeof small, "current", 1, 0), 5);  // cut to its room
  EXPECT_STREQ(small, "\"curr");
}

// The survey programs keep a folder by replacing the file whole; the shell writes the file where
// it stands. A link standing there is never written through by either: it is itself replaced, and
// what it leads to keeps its bytes.
TEST(Writers, WholeInOneStepOrWhereItStands) {
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"C:\\\",1,0");
  ASSERT_TRUE(writedef("current", 3, 2));
  EXPECT_EQ(dir.read("tallix.def"), "\"current\",3,2");

  dir.write("elsewhere", "old");
  std::filesystem::remove(dir.path() / "tallix.def");
  std::filesystem::create_symlink("elsewhere", dir.path() / "tallix.def");
  ASSERT_TRUE(writedef("current", 3, 2));
  EXPECT_EQ(dir.read("elsewhere"), "old");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "tallix.def"));
  EXPECT_EQ(dir.read("tallix.def"), "\"current\",3,2");

  std::filesystem::remove(dir.path() / "tallix.def");
  std::filesystem::create_symlink("elsewhere", dir.path() / "tallix.def");
  ASSERT_TRUE(putdef("D:", 12, 2));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "tallix.def"));
  EXPECT_EQ(dir.read("tallix.def"), "\"D:\",12,2");
  EXPECT_EQ(dir.read("elsewhere"), "old");

  std::filesystem::remove(dir.path() / "tallix.def");
  std::filesystem::create_directory(dir.path() / "tallix.def");
  EXPECT_FALSE(writedef("current", 3, 2));
  EXPECT_FALSE(putdef("current", 3, 2));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "tallix.def"));
}

// Each program's rule on one file: what each takes of it.
TEST(DefRules, EachProgramTakesItsOwnFields) {
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"C:\\DATA\\\",32,1");
  char dirs[ADDDIRS], name[TASKNAME], dfds[CARRYLEN];
  short code = 9, port = 9, icode = 9, cport = 9;
  EXPECT_EQ(defname(dirs), defread::read);
  EXPECT_EQ(deftask(name, &code, &port), defread::read);
  EXPECT_EQ(defcode(&icode), defread::read);
  EXPECT_EQ(defcarry(dfds, &cport), defread::read);
  EXPECT_STREQ(dirs, "C:\\DATA\\");
  EXPECT_STREQ(name, "C:\\DATA\\");
  EXPECT_EQ(code, 32);
  EXPECT_EQ(port, 1);
  EXPECT_EQ(icode, 32);
  EXPECT_STREQ(dfds, "C:\\DATA\\");
  EXPECT_EQ(cport, 1);
}

}  // namespace
