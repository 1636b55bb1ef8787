// Files changed where they stand: opened for update, read and written at a place, cut back and
// committed; a new name that replaces nothing; refusals with their causes, and the fault hook
// reaching every step.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "commit.h"
#include "dos_fixture.h"
#include "dosfile.h"
#include "hostfile.h"
#include "replace.h"

namespace {

using dostest::DosFiles;
using dostest::exists;
using dostest::file_bytes;
using dostest::put_file;

using Commit = DosFiles;

TEST_F(Commit, AFileIsReadWrittenAndCutWhereItStands) {
  put_file(c("T.RSP"), "ab\r\ncd");
  int h = dos::openrw("C:\\t.rsp   ");
  ASSERT_GE(h, 0) << dos::cause();
  EXPECT_EQ(dos::filelength(h), 6);
  EXPECT_EQ(dos::lseek(h, -2, SEEK_END), 4);
  char two[3] = "";
  EXPECT_EQ(dos::read(h, two, 2), 2);
  EXPECT_STREQ(two, "cd");
  EXPECT_EQ(dos::write(h, "ef\r\n", 4), 4);
  EXPECT_EQ(dos::commit(h), 0);
  EXPECT_EQ(dos::filelength(h), 10);
  EXPECT_EQ(file_bytes(c("T.RSP")), "ab\r\ncdef\r\n");
  // cut back, then made longer again with zero bytes
  EXPECT_EQ(dos::chsize(h, 4), 0);
  EXPECT_EQ(file_bytes(c("T.RSP")), "ab\r\n");
  EXPECT_EQ(dos::chsize(h, 6), 0);
  EXPECT_EQ(file_bytes(c("T.RSP")), std::string("ab\r\n\0\0", 6));
  EXPECT_EQ(dos::lseek(h, 1, SEEK_SET), 1);
  EXPECT_EQ(dos::lseek(h, 2, SEEK_CUR), 3);
  EXPECT_EQ(dos::lseek(h, 0, 7), -1);
  EXPECT_EQ(dos::chsize(h, -1), -1);
  EXPECT_EQ(dos::close(h), 0);
  EXPECT_EQ(dos::filelength(h), -1);
}

// The device set going on a work file as it is written: the file is whole when put in place, and
// a handle that is not open is refused.
TEST_F(Commit, AWorkFileSetGoingEarlyIsWhole) {
  int h = dos::creatwork("C:\\EARLY.CSV");
  ASSERT_GE(h, 0) << dos::cause();
  std::string all;
  for (int k = 0; k < 64; ++k) {
    std::string part(4096, static_cast<char>('a' + k % 26));
    ASSERT_EQ(dos::write(h, part.data(), static_cast<unsigned>(part.size())), 4096);
    all += part;
    if (k % 8 == 7) {
      EXPECT_EQ(dos::startflush(h), 0);
    }
  }
  EXPECT_EQ(dos::putwork(h), 0);
  EXPECT_EQ(file_bytes(c("EARLY.CSV")), all);
  EXPECT_EQ(dos::startflush(-1), -1);
}

TEST_F(Commit, OnlyAnExistingWritableFileIsOpened) {
  put_file(c("RO.RSP"), "kept\r\n");
  ASSERT_EQ(::chmod(c("RO.RSP").c_str(), 0444), 0);
  ASSERT_EQ(::mkdir(c("DIR.RSP").c_str(), 0755), 0);
  struct {
    const char* path;
    const char* cause;
  } const cases[] = {
      {"C:\\RO.RSP", "The file is read-only"},
      {"C:\\DIR.RSP", "A folder has that name"},
      {"C:\\NONE\\X.RSP", "The folder does not exist"},
      {"B:\\X.RSP", "The drive is not ready"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(dos::openrw(k.path), -1) << k.path;
    EXPECT_STREQ(dos::cause(), k.cause) << k.path;
  }
  EXPECT_EQ(dos::openrw(nullptr), -1);
  EXPECT_EQ(file_bytes(c("RO.RSP")), "kept\r\n");
  EXPECT_FALSE(exists(c("NONE")));
}

// A symbolic link is never written through, by any way of writing a file where it stands: the
// file it leads to (outside the folder too) keeps its bytes, and the cause says why.
TEST_F(Commit, ALinkIsNeverWrittenThrough) {
  put_file(root() + "/outside", "theirs\r\n");
  ASSERT_EQ(::symlink((root() + "/outside").c_str(), c("L.RSP").c_str()), 0);
  ASSERT_EQ(::symlink((root() + "/gone").c_str(), c("D.RSP").c_str()), 0);  // leads nowhere
  EXPECT_EQ(dos::openrw("C:\\L.RSP"), -1);
  EXPECT_STREQ(dos::cause(), "The file is a link");
  for (const char* mode : {"a", "w", "ab", "wb"})
    for (const char* path : {"C:\\L.RSP", "C:\\D.RSP"}) {
      EXPECT_EQ(dos::fopen(path, mode), nullptr) << mode << " " << path;
      EXPECT_STREQ(dos::cause(), "The file is a link") << mode << " " << path;
    }
  EXPECT_EQ(dos::creat("C:\\L.RSP"), -1);
  EXPECT_EQ(file_bytes(root() + "/outside"), "theirs\r\n");
  EXPECT_FALSE(exists(root() + "/gone"));
  // read through, as any file is
  dos::Stream* f = dos::fopen("C:\\L.RSP", "r");
  ASSERT_NE(f, nullptr);
  dos::fclose(f);
}

TEST_F(Commit, ANewNameReplacesNothing) {
  put_file(c("A.RSP"), "first");
  put_file(c("A.R01"), "the user's");
  EXPECT_EQ(dos::renamenew("C:\\A.RSP", "C:\\a.r01"), 1);  // taken, in any case
  EXPECT_EQ(file_bytes(c("A.RSP")), "first");
  EXPECT_EQ(file_bytes(c("A.R01")), "the user's");
  EXPECT_EQ(dos::renamenew("C:\\A.RSP", "C:\\A.R02"), 0);
  EXPECT_FALSE(exists(c("A.RSP")));
  EXPECT_EQ(file_bytes(c("A.R02")), "first");
  EXPECT_EQ(dos::renamenew("C:\\A.RSP", "C:\\A.R03"), -1);  // no longer there
  EXPECT_FALSE(exists(c("A.R03")));
  EXPECT_EQ(dos::renamenew("C:\\A.R02", "B:\\A.R03"), -1);
  EXPECT_STREQ(dos::cause(), "The drive is not ready");
  EXPECT_EQ(file_bytes(c("A.R02")), "first");
}

// Each step is a host call of the layer: a cut among the writes, the commit a flush, the new
// name a rename; a step made to fail leaves the file as it was, with the cause of the failure.
TEST_F(Commit, TheFaultHookReachesEveryStep) {
  put_file(c("F.RSP"), "line\r\n");
  struct {
    const char* fault;
    const char* cause;
  } const cases[] = {
      {"write:1:fail", "The disk could not be written"},
      {"sync:1:full", "The disk is full"},
      {"rename:1:fail", "The disk could not be written"},
      {"remove:1:fail", "The disk could not be written"},
      {"open:1:full", "The disk is full"},
  };
  for (const auto& k : cases) {
    env.set("TALLIX_FAULT", k.fault);
    dos::hostfile::fault_restart();
    int h = dos::openrw("C:\\F.RSP");
    int got;
    if (std::string(k.fault).starts_with("write")) {
      got = dos::chsize(h, 2);
    } else if (std::string(k.fault).starts_with("sync")) {
      got = dos::commit(h);
    } else {
      got = h < 0 ? -1 : dos::renamenew("C:\\F.RSP", "C:\\F.R01");
    }
    EXPECT_EQ(got, -1) << k.fault;
    EXPECT_STREQ(dos::cause(), k.cause) << k.fault;
    if (h >= 0) dos::close(h);
    EXPECT_EQ(file_bytes(c("F.RSP")), "line\r\n") << k.fault;
    EXPECT_FALSE(exists(c("F.R01"))) << k.fault;
  }
  env.unset("TALLIX_FAULT");
  dos::hostfile::fault_restart();
}

}  // namespace
