// TLXADD and the survey lock: COMBINED is a survey like any other, so the combiner does not write
// the pair while another program has combined.pro, and holds it while it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "TLXADD.h"
#include "combiner_test.h"

using namespace cbt;
using tallix_test::row_trimmed;

namespace {

struct Combined : ::testing::Test {
  Folder dir;
  void SetUp() override {
    dir.write("DEMO.PRO", profile(3, {3, 2}));
    dir.write("A.DTA", data("10,2,4,3,5", cells(34, 0)));
    dir.write("B.DTA", data("4,2,0,1,1", cells(26, 100)));
    dir.write("combined.pro", "old profile\r\n");
    dir.write("COMBINED.DTA", "old data\r\n");
  }
};

// Whether another process can take the lock of `pro` now.
bool free_elsewhere(const char* pro) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(survlock(pro) ? 1 : 0);
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) && WEXITSTATUS(st) == 1;
}

}  // namespace

TEST_F(Combined, InUseInAnotherWindowLeavesThePairAlone) {
  int hold[2], done[2];
  ASSERT_EQ(::pipe(hold), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = ::fork();
  if (pid == 0) {  // another window with the COMBINED survey open
    bool ok = survlock("combined.pro");
    (void)!::write(hold[1], ok ? "y" : "n", 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(hold[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  ASSERT_EQ(run_main("demo\ra\rb\ry "), 0);
  EXPECT_EQ(row_trimmed(last_wait(), 5), "    COMBINED is in use in another window");
  EXPECT_EQ(row_trimmed(last_wait(), 7), "    PRESS A KEY");
  EXPECT_EQ(dir.read("combined.pro"), "old profile\r\n");
  EXPECT_EQ(dir.read("COMBINED.DTA"), "old data\r\n");
  (void)!::write(done[1], "d", 1);
  int st;
  ::waitpid(pid, &st, 0);
  // once the other window has let it go, the combination goes ahead
  ASSERT_EQ(run_main("demo\ra\rb\ry "), 0);
  EXPECT_EQ(header_line(dir.read("COMBINED.DTA")), "14,2,4,4,6");
  EXPECT_TRUE(free_elsewhere("combined.pro"));  // and is let go at the end
  for (int fd : {hold[0], hold[1], done[0], done[1]}) ::close(fd);
}
