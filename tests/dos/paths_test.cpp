// DOS paths to host paths: drive letters, blanks at the end of names, names found whatever their
// case, relative and host paths.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "dosfile.h"
#include "dosname.h"

namespace {

using dostest::DosFiles;

// Checks how DOS paths become host paths, first on a drive map built by hand, then on the one the
// environment gives. The table tests pass their map or variables in directly, so the user's
// settings cannot change the results. The later tests set real variables through the fixture's env
// and go on to open, create and remove files, which shows that those calls follow the same
// mapping. The last test covers cutting a path down to its final name.
std::string with_root(std::string s, const std::string& root) {
  // Each round searches from the start again, so root must not itself contain {R}. A text without
  // the mark, such as the "" of an unready drive, comes back unchanged.
  for (std::size_t p; (p = s.find("{R}")) != std::string::npos;) s.replace(p, 3, root);
  return s;
}

class PathMapping : public DosFiles {
 protected:
  void SetUp() override {
    // Goes first, since every path below is built on root().
    DosFiles::SetUp();
    // Parents stand before their children because mkdir makes one level. The four spellings of
    // "mixed" need a host file system that tells case apart.
    for (const char* d : {"prog", "home", "home/Data", "home/Mixed", "home/MIXED", "home/miXed",
                          "home/MIxed", "d", "Sub"})
      ASSERT_EQ(::mkdir((root() + "/" + d).c_str(), 0755), 0) << d;
    dostest::put_file(root() + "/prog/demo.pro", "x");
    dostest::put_file(root() + "/home/Data/Report.TXT", "x");
    dostest::put_file(root() + "/Sub/x.txt", "x");
    // Only A:, C: and D: get a folder, so B:, E: and Z: serve as the unready drives of the table.
    map = dos::drives_from({{"TALLIX_DRIVE_D", root() + "/d"}}, root() + "/prog", root() + "/home");
  }
  dos::DriveMap map;
};

struct PathCase {
  const char* dos;
  const char* host;  // {R} stands for the test's folder; "" for a drive that is not ready
};

// Each part of a path is looked up in turn: an exact spelling wins, then the first match in byte
// order. For C:\mixeD the candidates sort as MIXED, MIxed, Mixed, miXed, so MIXED is taken. Parts
// that do not exist keep the spelling given, as in Data/NEW/X.TXT.
TEST_F(PathMapping, MapsDosPathsToHostPaths) {
  // The current folder is {R}, which holds Sub/x.txt.
  const PathCase cases[] = {
      // drive A:, the program's folder; the installer's names with their blanks
      {"A:\\DEMO.PRO    ", "{R}/prog/demo.pro"},
      {"a:\\demo.PRO", "{R}/prog/demo.pro"},
      {"A:DEMO.PRO", "{R}/prog/demo.pro"},
      {"A:\\NEW.TXT  ", "{R}/prog/NEW.TXT"},
      {"A:\\", "{R}/prog"},
      // drive C:, the home folder; existing names found whatever their case
      {"C:", "{R}/home"},
      {"c:\\data\\", "{R}/home/Data/"},
      {"C:\\DATA\\", "{R}/home/Data/"},
      {"C:\\DATA\\REPORT.TXT", "{R}/home/Data/Report.TXT"},
      {"c:/data/report.txt", "{R}/home/Data/Report.TXT"},
      {"C:\\DATA\\\\REPORT.TXT  ", "{R}/home/Data/Report.TXT"},
      {"C:\\DATA   \\REPORT.TXT", "{R}/home/Data/Report.TXT"},
      {"C:\\DATA\\NEW\\X.TXT ", "{R}/home/Data/NEW/X.TXT"},
      {"C:\\Mixed", "{R}/home/Mixed"},  // spelt exactly: that one
      {"C:\\mixeD", "{R}/home/MIXED"},  // several differ only in case: the first in byte order
      {"C:\\DATA\\..\\DATA", "{R}/home/Data/../Data"},
      // no drive: "\" is on C:
      {"\\DATA\\X", "{R}/home/Data/X"},
      {"\\", "{R}/home"},
      // a letter set by the environment, and letters not mapped at all
      {"D:\\X", "{R}/d/X"},
      {"d:x", "{R}/d/x"},
      {"B:\\X", ""},
      {"E:", ""},
      {"z:\\DATA\\X", ""},
      {"", ""},
      // relative to the current folder
      {"tallix.def", "tallix.def"},
      {"sub\\X.TXT", "Sub/x.txt"},
      {"SUB\\NEW  ", "Sub/NEW"},
      {".\\SUB", "./Sub"},
      // host paths stand as they are, blanks at the end of names dropped
      {"/tmp/x", "/tmp/x"},
      {"/", "/"},
      {"{R}/prog/", "{R}/prog/"},
      {"{R}/prog\\DEMO.PRO    ", "{R}/prog/demo.pro"},
  };
  for (const auto& k : cases) {
    const std::string dos = with_root(k.dos, root());
    // The local string dos does not hide the namespace here, as a name before :: is looked up only
    // among namespaces and types.
    EXPECT_EQ(dos::host_path(dos, map), with_root(k.host, root())) << '"' << dos << '"';
  }
}

struct DriveCase {
  const char* what;
  std::map<std::string, std::string> env;
  const char* program_dir;
  const char* home;
  // The whole map is compared, so a letter too many fails as well as a missing one.
  std::map<char, std::string> folders;
};

TEST(DriveMap, BuiltFromProgramFolderHomeAndEnvironment) {
  const DriveCase cases[] = {
      {"A: and C: alone", {}, "/opt/tlx", "/home/u", {{'A', "/opt/tlx"}, {'C', "/home/u"}}},
      {"a letter added",
       {{"TALLIX_DRIVE_D", "/mnt/data"}},
       "/opt/tlx",
       "/home/u",
       {{'A', "/opt/tlx"}, {'C', "/home/u"}, {'D', "/mnt/data"}}},
      {"A: and C: overridden",
       {{"TALLIX_DRIVE_A", "/media/floppy"}, {"TALLIX_DRIVE_C", "/srv/c"}},
       "/opt/tlx",
       "/home/u",
       {{'A', "/media/floppy"}, {'C', "/srv/c"}}},
      {"an empty value takes a letter away",
       {{"TALLIX_DRIVE_A", ""}},
       "/opt/tlx",
       "/home/u",
       {{'C', "/home/u"}}},
      {"slashes at the end dropped, the root kept",
       {{"TALLIX_DRIVE_D", "/mnt/data//"}, {"TALLIX_DRIVE_R", "/"}},
       "/opt/tlx/",
       "/home/u/",
       {{'A', "/opt/tlx"}, {'C', "/home/u"}, {'D', "/mnt/data"}, {'R', "/"}}},
      {"other variables ignored",
       {{"TALLIX_DRIVE_d", "/x"},
        {"TALLIX_DRIVE_", "/x"},
        {"TALLIX_DRIVE_DD", "/x"},
        {"TALLIX_DRIVE_1", "/x"},
        {"TALLIX_DRIVES", "/x"},
        {"HOME", "/x"}},
       "/opt/tlx",
       "/home/u",
       {{'A', "/opt/tlx"}, {'C', "/home/u"}}},
      {"no home, no program folder", {}, "", "", {}},
  };
  // Home comes from its own argument: with HOME=/x among the variables, C: is still /home/u. An
  // empty folder argument leaves its letter out of the map.
  for (const auto& k : cases)
    EXPECT_EQ(dos::drives_from(k.env, k.program_dir, k.home).folders, k.folders) << k.what;
}

TEST_F(DosFiles, RealDrivesFollowTheEnvironmentAtEveryCall) {
  // Without a variable of its own, A: is the folder of the running program, here the test binary.
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  // The fixture has set both letters, and they must go before the defaults can show.
  env.unset("TALLIX_DRIVE_A");
  env.unset("TALLIX_DRIVE_C");
  env.set("HOME", root());
  const dos::DriveMap& d = dos::drives();
  EXPECT_EQ(d.folders.at('A'), exe);
  EXPECT_EQ(d.folders.at('C'), root());
  EXPECT_EQ(d.folders.count('Q'), 0u);
  EXPECT_EQ(dos::host_path("\\X.TXT"), root() + "/X.TXT");
  EXPECT_EQ(dos::host_path("Q:\\X.TXT"), "");

  env.set("TALLIX_DRIVE_Q", root() + "/q");
  // The variable outranks HOME: \X.TXT moves from root() to root()/c.
  env.set("TALLIX_DRIVE_C", c());
  EXPECT_EQ(dos::host_path("Q:\\X.TXT"), root() + "/q/X.TXT");
  EXPECT_EQ(dos::host_path("\\X.TXT"), c() + "/X.TXT");
  EXPECT_EQ(d.folders.at('Q'), root() + "/q");  // the reference follows

  // Letters must also disappear again, so the map cannot merely gather new ones.
  env.unset("TALLIX_DRIVE_Q");
  EXPECT_EQ(dos::host_path("Q:\\X.TXT"), "");
}

TEST_F(DosFiles, FilesOpenOnADriveSetInTheEnvironment) {
  ASSERT_EQ(::mkdir((root() + "/data").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((root() + "/data/Survey").c_str(), 0755), 0);
  dostest::put_file(root() + "/data/Survey/Demo.Pro", "2,1\r\n");

  EXPECT_EQ(dos::fopen("D:\\SURVEY\\DEMO.PRO", "r"), nullptr) << "D: not ready yet";
  EXPECT_EQ(dos::open("d:\\survey\\demo.pro"), -1);
  EXPECT_EQ(dos::creat("D:\\NEW.DTA"), -1);

  env.set("TALLIX_DRIVE_D", root() + "/data");
  dos::Stream* f = dos::fopen("d:\\survey\\demo.pro  ", "r");
  ASSERT_NE(f, nullptr);
  char line[10];
  ASSERT_NE(dos::fgets(line, sizeof line, f), nullptr);
  // The CR LF on the disk is read as a single newline, and the next check shows the reverse on
  // writing.
  EXPECT_EQ(std::string(line), "2,1\n");
  dos::fclose(f);
  f = dos::fopen("D:\\SURVEY\\COMBINED.DTA", "w");
  ASSERT_NE(f, nullptr);
  dos::fputs("1\n", f);
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(dostest::file_bytes(root() + "/data/Survey/COMBINED.DTA"), "1\r\n");
  EXPECT_FALSE(dostest::exists(c("SURVEY"))) << "nothing lands on C:";
}

TEST_F(DosFiles, OverlongNamesAreRefusedWithoutHarm) {
  const std::string name(500, 'N');
  // Every part is short here, but the whole is 2 + 10*8 + 90*9 + 400*10 = 4892 characters, beyond
  // Linux's path limit of 4096 bytes.
  const std::string deep = [] {
    std::string p = "C:";
    for (int i = 0; i < 500; ++i) p += "\\SUBDIR" + std::to_string(i);
    return p;
  }();
  // The mapping sets no limit at this length and still drops the blanks; the refusal comes from
  // the calls below. A name of 500 bytes is over the 255 that common Linux file systems allow.
  EXPECT_EQ(dos::host_path("C:\\" + name + "   "), c() + "/" + name);
  for (const std::string& p : {"C:\\" + name, "C:\\" + name + "\\X", deep}) {
    EXPECT_EQ(dos::fopen(p.c_str(), "w"), nullptr);
    EXPECT_EQ(dos::fopen(p.c_str(), "r"), nullptr);
    EXPECT_EQ(dos::open(p.c_str()), -1);
    EXPECT_EQ(dos::creat(p.c_str()), -1);
    EXPECT_EQ(dos::mkdir(p.c_str()), -1);
    EXPECT_EQ(dos::remove(p.c_str()), -1);
  }
}

// A null or empty path gives the ordinary failure value of each call, so callers need no check of
// their own beforehand.
TEST_F(DosFiles, NullAndEmptyPathsFail) {
  EXPECT_EQ(dos::fopen(nullptr, "r"), nullptr);
  EXPECT_EQ(dos::fopen("C:\\X", nullptr), nullptr);
  EXPECT_EQ(dos::fopen("", "w"), nullptr);
  EXPECT_EQ(dos::open(nullptr), -1);
  EXPECT_EQ(dos::creat(""), -1);
  EXPECT_EQ(dos::mkdir(""), -1);
  EXPECT_EQ(dos::remove(nullptr), -1);
  EXPECT_EQ(dos::rename(nullptr, "X"), -1);
}

}  // namespace

// A path's last name, as the messages name a file: after the last backslash, slash or drive
// colon, whichever comes last; the whole text when there is none.
TEST(BareName, TheNameAfterTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\TALLIX\\DEMO.DTA", "DEMO.DTA"},
      {"C:DEMO.DTA", "DEMO.DTA"},
      {"data/DEMO.RSP", "DEMO.RSP"},
      {"DEMO.PRO", "DEMO.PRO"},
      {"C:\\TALLIX\\", ""},
      {"", ""},
      {"a/b\\c:d", "d"},
      {"C:\\x/y", "y"},
  };
  // Whichever separator comes last decides: "a/b\c:d" gives "d" after the colon, "C:\x/y" gives
  // "y" after the slash. A path ending in a separator gives an empty text, not a null pointer.
  for (const auto& c : cases) EXPECT_STREQ(dos::bare(c.path), c.name) << c.path;
}
