// One survey, one writer: the lock on NAME.PRO against other processes, kept across the
// replacement of the profile, and a survey made at the same time in two windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "survey_test.h"

using namespace svt;

namespace {

// What `f` gives in a child process (its exit status: 1 true, 0 false).
int inchild(const std::function<bool()>& f) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(f() ? 1 : 0);
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

ino_t inode(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? st.st_ino : 0;
}

struct Lock : ::testing::Test {
  tallix_test::TempFolder dir;
  static profile pr;
  char why[81] = "";
  void SetUp() override {
    readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
    dir.write("DEMO.PRO", slurp(distfile("DEMO.PRO")));
  }
  void TearDown() override { survunlock(); }
};
profile Lock::pr;

}  // namespace

TEST_F(Lock, SecondProgramIsRefusedUntilTheFirstLetsGo) {
  ASSERT_TRUE(survlock("DEMO.PRO"));
  EXPECT_EQ(inchild([] { return survlock("DEMO.PRO"); }), 0);
  EXPECT_EQ(inchild([] { return survlock("demo.pro"); }), 0);   // whatever the case
  EXPECT_EQ(inchild([] { return survlock("OTHER.PRO"); }), 1);  // another survey is free
  survunlock();
  EXPECT_EQ(inchild([] { return survlock("DEMO.PRO"); }), 1);
  // a read-only profile is locked all the same
  ASSERT_EQ(::chmod("DEMO.PRO", 0444), 0);
  EXPECT_TRUE(survlock("DEMO.PRO"));
  EXPECT_EQ(inchild([] { return survlock("DEMO.PRO"); }), 0);
}

TEST_F(Lock, KeptWhenTheProfileIsReplaced) {
  ASSERT_TRUE(survlock("DEMO.PRO"));
  for (int i = 0; i < 3; ++i) {
    ino_t old = inode("DEMO.PRO");
    ASSERT_TRUE(writeprofile("DEMO.PRO", &pr, why)) << why;
    ASSERT_NE(inode("DEMO.PRO"), old);  // a new file under the old name
    EXPECT_EQ(inchild([] { return survlock("DEMO.PRO"); }), 0) << i;
  }
  survunlock();
  EXPECT_EQ(inchild([] { return survlock("DEMO.PRO"); }), 1);
}

// While one program replaces its profile again and again, another never gets the lock.
TEST_F(Lock, NeverFreeWhileReplacedOverAndOver) {
  int ready[2], stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    char w[81];
    if (!survlock("DEMO.PRO")) ::_exit(2);
    (void)!::write(ready[1], "r", 1);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    char c;
    while (::read(stop[0], &c, 1) != 1)
      if (!writeprofile("DEMO.PRO", &pr, w)) ::_exit(3);
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  int got = 0;
  for (int i = 0; i < 3000; ++i)
    if (survlock("DEMO.PRO")) ++got, survunlock();
  (void)!::write(stop[1], "s", 1);
  int st = 0;
  ::waitpid(pid, &st, 0);
  EXPECT_EQ(got, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(tallix_test::command_output("ls -A"), "DEMO.PRO\n");
  for (int fd : {ready[0], ready[1], stop[0], stop[1]}) ::close(fd);
}

// Two windows make a survey of one new name: the first to write it has it, the other is told.
TEST_F(Lock, NewSurveyMadeInTwoWindows) {
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    char w[81] = "";
    bool locked = survlock("NEW.PRO");  // nothing there yet
    (void)!::write(done[1], locked ? "y" : "n", 1);
    char c;
    (void)!::read(go[0], &c, 1);
    bool wrote = writeprofile("NEW.PRO", &pr, w);
    ::_exit(!wrote && std::strcmp(w, "the survey is in use in another window") == 0 ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(::read(done[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  ASSERT_TRUE(survlock("NEW.PRO"));
  ASSERT_TRUE(writeprofile("NEW.PRO", &pr, why)) << why;
  std::string mine = dir.read("NEW.PRO");
  (void)!::write(go[1], "g", 1);
  int st = 0;
  ::waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(dir.read("NEW.PRO"), mine);
  EXPECT_EQ(inchild([] { return survlock("NEW.PRO"); }), 0);  // made and locked
  for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
}
