// Whether a file is there, in its three senses, and a file written whole from its bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "dos_fixture.h"
#include "dosfile.h"
#include "replace.h"

using dostest::DosFiles;
using dostest::file_bytes;
using dostest::put_file;

class Present : public DosFiles {};

TEST_F(Present, EachSenseOfThere) {
  put_file(c("DEMO.PRO"), "p");
  put_file(c("SHUT.PRO"), "p");
  ASSERT_EQ(::chmod(c("SHUT.PRO").c_str(), 0), 0);
  ASSERT_EQ(::mkdir(c("DATA").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("DEMO.PRO", c("LINK.PRO").c_str()), 0);
  ASSERT_EQ(::symlink("NONE.PRO", c("LOST.PRO").c_str()), 0);
  bool root = ::geteuid() == 0;  // root reads a file without read permission
  struct {
    const char* path;
    bool readable, exists, taken;
  } cases[] = {
      {"C:\\DEMO.PRO", true, true, true},
      {"c:\\demo.pro  ", true, true, true},  // any case, blanks at the end
      {"C:\\SHUT.PRO", root, true, true},    // no read permission
      {"C:\\DATA", false, true, true},       // a folder
      {"C:\\LINK.PRO", true, true, true},    // a link to a file
      {"C:\\LOST.PRO", false, false, true},  // a link to nothing
      {"C:\\NONE.PRO", false, false, false},
      {"Q:\\DEMO.PRO", false, false, false},  // a drive that is not ready
      {"", false, false, false},
  };
  env.set("TALLIX_DRIVE_Q", "");
  for (auto& k : cases) {
    EXPECT_EQ(dos::readable(k.path), k.readable) << '"' << k.path << '"';
    EXPECT_EQ(dos::exists(k.path), k.exists) << '"' << k.path << '"';
    EXPECT_EQ(dos::taken(k.path), k.taken) << '"' << k.path << '"';
  }
}

TEST_F(Present, BecauseWordsTheCauseAsTheRestOfASentence) {
  char why[81] = "x";
  ASSERT_EQ(dos::fopen("C:\\NOFOLDER\\X.TXT", "w"), nullptr);
  dos::because(why, sizeof why, "the file could not be written");
  EXPECT_STREQ(why, "the folder does not exist");
  char small[8];
  dos::because(small, sizeof small, "unused");
  EXPECT_STREQ(small, "the fol");       // cut to its room
  dos::because(nullptr, 81, "unused");  // no room: nothing written, no fault
}

TEST_F(Present, PutwholeWritesTheBytesOrLeavesTheOldFile) {
  put_file(c("FORM.FRM"), "old");
  const char bytes[] = "new\r\nbytes\x1a";
  ASSERT_EQ(dos::putwhole("C:\\FORM.FRM", bytes, sizeof bytes - 1), 0);
  EXPECT_EQ(file_bytes(c("FORM.FRM")), std::string(bytes, sizeof bytes - 1));
  ASSERT_EQ(dos::putwhole("C:\\EMPTY.FRM", bytes, 0), 0);
  EXPECT_EQ(file_bytes(c("EMPTY.FRM")), "");

  ASSERT_EQ(::chmod(c("FORM.FRM").c_str(), 0444), 0);  // read-only: refused, as DOS refuses it
  EXPECT_EQ(dos::putwhole("C:\\FORM.FRM", "other", 5), -1);
  EXPECT_STREQ(dos::cause(), "The file is read-only");
  EXPECT_EQ(file_bytes(c("FORM.FRM")), std::string(bytes, sizeof bytes - 1));
  EXPECT_EQ(dos::putwhole("C:\\NOFOLDER\\FORM.FRM", "other", 5), -1);
  EXPECT_STREQ(dos::cause(), "The folder does not exist");
  EXPECT_EQ(dos::sweep("C:"), 0);  // no work file left behind
}
