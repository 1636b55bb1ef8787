// The directory listing of the DOS layer: DOS patterns, names in any case, the forms of a folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "dirlist.h"
#include "screen_test.h"

// Checks the name matcher on a table of name and pattern pairs, then the folder lister that is
// given such patterns. The lister's test fills a temporary folder, which is also the current one,
// and asks for the same files through relative, host and drive paths. Drives are set through the
// process environment, so the old value of C: is put back at the end.
TEST(DosMatch, Patterns) {
  struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"DEMO.PRO", "*.PRO", true},
      {"demo.pro", "*.PRO", true},
      {"Demo.Pro", "*.pro", true},
      {"DEMO.DTA", "*.PRO", false},
      {"DEMO.PROX", "*.PRO", false},
      {"PRO", "*.PRO", false},
      {"A.B.PRO", "*.PRO", true},
      {".PRO", "*.PRO", true},
      {"DEMO", "*.*", true},
      {"DEMO.PRO", "*.*", true},
      {"DEMO.PRO", "DEMO.*", true},
      {"DEMO2.PRO", "DEMO.*", false},
      {"DEMO.R01", "DEMO.R??", true},
      {"DEMO.R1", "DEMO.R??", false},
      {"~TX0042.TMP", "~TX????.TMP", true},
      {"~TX42.TMP", "~TX????.TMP", false},
      {"DEMO.PRO", "*", true},
      {"DEMO.PRO", "D*O", true},
      {"DEMO.PRO", "D*X", false},
      {"DEMO", "*.", true},
      {"DEMO.PRO", "*.", false},
      {"\x82T\x82.PRO", "\x82*.PRO", true},
  };
  for (auto& c : cases)
    EXPECT_EQ(dos::dosmatch(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(DirList, FilesOfAFolderWhateverTheirCase) {
  tallix_test::TempFolder dir;
  for (const char* n : {"DEMO.PRO", "b.pro", "Zeta.Pro", "x.dta", "COMBINED.DTA", "combined.pro"})
    dir.write(n, "");
  ASSERT_EQ(::mkdir("FOLDER.PRO", 0755), 0);  // a folder is not a file
  ASSERT_EQ(::mkdir("Sub", 0755), 0);
  dir.write("Sub/IN.PRO", "");
  using V = std::vector<std::string>;
  // The order ignores case: in plain byte order DEMO.PRO and Zeta.Pro would come before b.pro.
  EXPECT_EQ(dos::dirlist("", "*.PRO"), (V{"b.pro", "combined.pro", "DEMO.PRO", "Zeta.Pro"}));
  EXPECT_EQ(dos::dirlist(".", "*.dta"), (V{"COMBINED.DTA", "x.dta"}));
  EXPECT_EQ(dos::dirlist("sub\\", "*.pro"), (V{"IN.PRO"}));
  EXPECT_EQ(dos::dirlist("SUB", "*.*"), (V{"IN.PRO"}));
  EXPECT_EQ(dos::dirlist(dir.path().string() + "/sub", "*.PRO"), (V{"IN.PRO"}));
  EXPECT_EQ(dos::dirlist("NOSUCH\\", "*.*"), V{});
  EXPECT_EQ(dos::dirlist("", "*.RSP"), V{});
  // drives: C: and a folder on it
  const char* old = std::getenv("TALLIX_DRIVE_C");
  // A copy, because setenv may invalidate the pointer getenv gave.
  std::string keep = old ? old : "";
  ::setenv("TALLIX_DRIVE_C", dir.path().c_str(), 1);
  EXPECT_EQ(dos::dirlist("C:", "*.DTA"), (V{"COMBINED.DTA", "x.dta"}));
  EXPECT_EQ(dos::dirlist("C:\\", "*.DTA"), (V{"COMBINED.DTA", "x.dta"}));
  EXPECT_EQ(dos::dirlist("C:\\SUB\\", "*.PRO"), (V{"IN.PRO"}));
  // A leading backslash without a letter means drive C:, so this finds Sub through the variable
  // set above.
  EXPECT_EQ(dos::dirlist("\\SUB", "*.PRO"), (V{"IN.PRO"}));
  ::setenv("TALLIX_DRIVE_Q", "", 1);
  EXPECT_EQ(dos::dirlist("Q:\\", "*.*"), V{});  // a drive that is not ready
  ::unsetenv("TALLIX_DRIVE_Q");
  // The checks above are EXPECTs, which go on after a failure, so this restore is still reached.
  if (old) ::setenv("TALLIX_DRIVE_C", keep.c_str(), 1);
  else ::unsetenv("TALLIX_DRIVE_C");
}
