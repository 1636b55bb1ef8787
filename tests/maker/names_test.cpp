// The name of a new survey: one taken is written over only after a Y, one whose data or responses
// file is there is refused, one that another window holds is refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using mkt::shown;

const char kDef[] = "\"current\",1,0";
// A whole small survey after its name.
const std::string kRest = "T\r\rA\rQ\r\r\r2\ra\rb\r\ry ";
const std::string kPro = "1,1,T\r\nA,2\r\nQ\r\nQ\r\n\r\na\r\nb\r\npair,0,0\r\n";
const char kOld[] = "1,1,Old\r\nA,1\r\nQ\r\nQ\r\n\r\nx\r\npair,0,0\r\n";

TEST(NewName, ATakenNameIsWrittenOverOnlyAfterY) {
  {
    tallix_test::TempFolder dir;
    dir.write("OLD.PRO", kOld);
    EXPECT_EQ(mkt::runmake(kDef, "old\ry" + kRest), 0);
    EXPECT_EQ(dir.read("OLD.PRO"), kPro);
    EXPECT_TRUE(shown(3, 24, " OLD.PRO IS ALREADY THERE. WRITE OVER IT? (Y/N) "));
  }
  {
    tallix_test::TempFolder dir;
    dir.write("old.pro", kOld);  // found whatever its case
    EXPECT_EQ(mkt::runmake(kDef, "old\rnnew\r" + kRest), 0);
    EXPECT_EQ(dir.read("old.pro"), kOld);
    EXPECT_EQ(dir.read("NEW.PRO"), kPro);
    EXPECT_TRUE(shown(3, 24, " OLD.PRO IS ALREADY THERE. WRITE OVER IT? (Y/N) "));
  }
}

TEST(NewName, AnOrphanDataOrResponsesFileIsNeverPutAtRisk) {
  struct Case {
    const char* file;
    const char* said;
  } cases[] = {
      {"OLD.DTA", "OLD.DTA is already there: please choose another name. Press a key"},
      {"old.rsp", "OLD.RSP is already there: please choose another name. Press a key"},
  };
  for (const Case& c : cases) {
    tallix_test::TempFolder dir;
    dir.write(c.file, "0,1,0,0,0\r\n");
    EXPECT_EQ(mkt::runmake(kDef, "old\r new\r" + kRest), 0) << c.file;
    EXPECT_TRUE(shown(3, 24, c.said)) << c.file;
    EXPECT_EQ(hl::bells(), 1) << c.file;
    EXPECT_FALSE(dir.exists("OLD.PRO")) << c.file;
    EXPECT_EQ(dir.read(c.file), "0,1,0,0,0\r\n") << c.file;
    EXPECT_EQ(dir.read("NEW.PRO"), kPro) << c.file;
  }
}

TEST(NewName, ASurveyInUseInAnotherWindow) {
  tallix_test::TempFolder dir;
  dir.write("OLD.PRO", kOld);
  int fd = ::open((dir.path() / "OLD.PRO").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // the other window
  EXPECT_EQ(mkt::runmake(kDef, "old\r new\r" + kRest), 0);
  ::close(fd);
  EXPECT_TRUE(shown(3, 24, "OLD is in use in another window. Press a key"));
  EXPECT_EQ(dir.read("OLD.PRO"), kOld);
  EXPECT_EQ(dir.read("NEW.PRO"), kPro);
}

// An Edit command's survey in use in another window: the name typed stays in the field after the
// message, so that Enter asks for that survey again and never opens the one at the bar.
TEST(NewName, ARefusedNameStaysInTheField) {
  tallix_test::TempFolder dir;
  dir.write("A.PRO", kOld);  // listed first, at the bar
  dir.write("LIM.PRO", kOld);
  int fd = ::open((dir.path() / "LIM.PRO").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // the other window
  EXPECT_EQ(mkt::runmake("\"current\",11,0", "lim\r \r \x1b"), 0);
  ::close(fd);
  EXPECT_EQ(hl::bells(), 2);
  EXPECT_TRUE(shown(3, 24, "LIM is in use in another window. Press a key"));
  // the screen after the message is answered
  const auto& snaps = hl::snapshots();
  std::size_t i = 0;
  const std::string msg = "LIM is in use in another window. Press a key";
  while (i < snaps.size() && !tallix_test::text_at(snaps[i], 3, 24, msg)) ++i;
  ASSERT_LT(i + 1, snaps.size());
  EXPECT_FALSE(tallix_test::text_at(snaps[i + 1], 3, 24, msg));
  EXPECT_TEXT(snaps[i + 1], 9, 6, "[LIM     ]", 0x5E);
  EXPECT_FALSE(mkt::anywhere("the survey A")) << "the survey at the bar is not opened";
  EXPECT_EQ(dir.read("A.PRO"), kOld);
}

}  // namespace
