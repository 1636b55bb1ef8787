// TLXADD.EXE in a real 80 x 25 terminal (tmux): from tallix.def naming the current folder, through
// the dialogues typed as keys, to COMBINED.DTA and combined.pro on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "combiner_test.h"
#include "program_run.h"
#include "tmux.h"

using namespace cbt;
namespace fs = std::filesystem;

using tallix_test::Tmux;

TEST(EndToEnd, CombinesInATerminal) {
  fs::path exe = tallix_test::dist_dir() / "TLXADD.EXE";
  ASSERT_TRUE(fs::exists(exe));

  Folder dir;  // tallix.def naming the current folder
  std::string pro = profile(3, {3, 2});
  dir.write("DEMO.PRO", pro);
  dir.write("A.DTA", data("10,2,4,3,5", cells(34)));
  dir.write("B.DTA", data("4,2,0,1,1", cells(26, 100)));

  Tmux t("tlxadd-e2e");
  ASSERT_TRUE(t.run(dir.path(), exe));

  ASSERT_TRUE(t.shows("TALLIX for WINDOWS"));
  ASSERT_TRUE(t.shows("PROFILE"));
  t.field("demo");
  ASSERT_TRUE(t.shows("FIRST DATA"));
  t.field("a");
  ASSERT_TRUE(t.shows("SECOND DATA"));
  t.field("b");
  ASSERT_TRUE(t.shows("IS THIS CORRECT? (Y/N)"));
  EXPECT_TRUE(t.shows("The data in Data File:B.DTA"));
  t.key("y");
  ASSERT_TRUE(t.shows("PRESS ANY KEY"));

  std::string c = dir.read("COMBINED.DTA");
  EXPECT_EQ(header_line(c), "14,2,4,4,6");
  Cells got = body(c);
  ASSERT_EQ(got.size(), 34u);
  EXPECT_EQ(got[7], (std::pair{8, 16}));              // the first file's extra block
  EXPECT_EQ(got[8], (std::pair{9 + 101, 18 + 202}));  // then the sums
  EXPECT_EQ(got[33], (std::pair{34 + 126, 68 + 252}));
  EXPECT_EQ(dir.read("combined.pro"), pro);
  EXPECT_FALSE(dir.exists("temps.dta"));

  t.key("Space");
  EXPECT_TRUE(t.ends()) << "TLXADD.EXE after the last key";
}
