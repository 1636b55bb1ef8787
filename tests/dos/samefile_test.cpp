// same_file of the DOS layer: one existing file under two paths, whatever their spelling.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "samefile.h"
#include "screen_test.h"

TEST(SameFile, OneFileUnderTwoPaths) {
  tallix_test::TempFolder dir;
  dir.write("DEMO.PRO", "p");
  dir.write("OTHER.PRO", "p");
  ASSERT_EQ(::link("DEMO.PRO", "HARD.PRO"), 0);
  ASSERT_EQ(::symlink("DEMO.PRO", "SOFT.PRO"), 0);
  std::string abs = dir.path().string() + "/demo.pro";
  struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"DEMO.PRO", "DEMO.PRO", true},   {"DEMO.PRO", "demo.pro", true},
      {"DEMO.PRO", "DEMO.PRO  ", true}, {"demo.pro", abs.c_str(), true},
      {"DEMO.PRO", "HARD.PRO", true},   // a second name of the one file
      {"SOFT.PRO", "DEMO.PRO", true},   // reading through a link reads the file
      {"DEMO.PRO", "SOFT.PRO", false},  // writing a link replaces the link alone
      {"DEMO.PRO", "OTHER.PRO", false}, {"DEMO.PRO", "NONE.PRO", false},
      {"NONE.PRO", "NONE.PRO", false},  {"NONE.PRO", "none.pro", false},
  };
  for (auto& c : cases) EXPECT_EQ(dos::same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
  ::setenv("TALLIX_DRIVE_Q", "", 1);
  EXPECT_FALSE(dos::same_file("Q:\\DEMO.PRO", "Q:\\DEMO.PRO"));  // a drive that is not ready
  ::unsetenv("TALLIX_DRIVE_Q");
}
