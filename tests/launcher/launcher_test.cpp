// The launcher tallix as a process, from a package laid out as it is installed (bin/tallix beside
// lib/tallix/) and as the build tree has it (bin/tallix beside dist/ and an old pkg/): the
// folder made with the package's twelve files, their dates kept; the user's files byte for byte
// through a second run, a newer package and a package built again elsewhere; an older package
// replacing nothing; a link in the folder replaced, never written through; --folder; the one-time
// move of build/pkg. Then the first run in tmux, where the menu starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "screen_test.h"
#include "tmux.h"

namespace fs = std::filesystem;
using tallix_test::dist_dir;
using tallix_test::shell_quoted;

namespace {

const std::vector<std::string> kPackage = {
    "WTALLIX.EXE",  "TLXINFO.EXE", "TLXMAKE.EXE", "TLXRESP.EXE", "TLXADD.EXE",  "INSTALL.EXE",
    "BC450RTL.DLL", "DEMO.PRO",    "DEMO.DTA",    "WTALLIX.DOC", "WTALLIX.ICO", "README.TXT"};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

struct timespec mtime(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mtim;
}

bool same_time(const fs::path& a, const fs::path& b) {
  struct timespec x = mtime(a), y = mtime(b);
  return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
}

// The mark of the version in a program file set to another source time (16 digits), in place.
void remark(const fs::path& exe, long long time) {
  std::string b = slurp(exe);
  const std::string word = "TALLIX-SOURCE-TIME=";
  std::size_t at = 0;
  bool done = false;
  while ((at = b.find(word, at)) != std::string::npos) {
    at += word.size();
    if (b.size() - at < 16 || b.find_first_not_of("0123456789", at) < at + 16) continue;
    char d[17];
    std::snprintf(d, sizeof d, "%016lld", time);
    b.replace(at, 16, d);
    done = true;
  }
  ASSERT_TRUE(done) << exe << " carries no version mark";
  struct timespec t = mtime(exe);
  spit(exe, b);
  struct timespec ts[2] = {t, t};
  ::utimensat(AT_FDCWD, exe.c_str(), ts, 0);
}

// A file's mark read back as the launcher reads it, from the test's side.
long long marked(const fs::path& exe) {
  std::string b = slurp(exe);
  const std::string word = "TALLIX-SOURCE-TIME=";
  for (std::size_t at = 0; (at = b.find(word, at)) != std::string::npos;) {
    at += word.size();
    if (b.size() - at >= 16 && b.find_first_not_of("0123456789", at) >= at + 16)
      return std::stoll(b.substr(at, 16));
  }
  return -1;
}

struct Ran {
  int status;
  std::string said;  // standard error
};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    home = tmp.path() / "home";
    fs::create_directories(home);
    folder = home / "WTLX";
    inst = tmp.path() / "usr";
    layout(inst, "lib/tallix");
  }

  // A package of the build's files laid out under `root`: bin/tallix and the twelve files in
  // root/`where`.
  void layout(const fs::path& root, const std::string& where) {
    fs::create_directories(root / "bin");
    fs::create_directories(root / where);
    fs::copy_file(dist_dir().parent_path() / "bin" / "tallix", root / "bin" / "tallix",
                  fs::copy_options::overwrite_existing);
    for (const auto& f : kPackage)
      fs::copy_file(dist_dir() / f, root / where / f, fs::copy_options::overwrite_existing);
  }

  // The launcher of `root` with `args`, HOME the test's, no display and no terminal (the menu,
  // started last, says it has neither and ends).
  Ran launch(const fs::path& root, const std::string& args = "",
             const std::string& env = "") const {
    fs::path err = tmp.path() / "said.txt";
    std::string cmd = "cd " + shell_quoted(tmp.path().string()) + " && env -u DISPLAY -u TMUX " +
                      "-u TALLIX_DRIVE_C HOME=" + shell_quoted(home.string()) + " " + env + " " +
                      shell_quoted((root / "bin" / "tallix").string()) + " " + args +
                      " </dev/null >/dev/null 2>" + shell_quoted(err.string());
    int st = std::system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(err)};
  }

  // The user's own work in the folder, done with the folder's programs: a survey made (LIM, a
  // duplicate of DEMO made by TLXMAKE.EXE) and a response entered into DEMO (TLXRESP.EXE's More
  // Data Added, Enter in its box of choices), which leaves DEMO.DTA changed and DEMO.RSP beside it; and a file of the user's.
  void userfiles() {
    spit(folder / "tallix.def", "\"current\",2,0");
    tallix_test::Ran made = tallix_test::run_program(folder / "TLXMAKE.EXE", folder,
                                                     "demo\rlim\r\r ", {{"HOME", home.string()}});
    ASSERT_EQ(made.status, 0);
    ASSERT_TRUE(fs::exists(folder / "LIM.PRO"));
    spit(folder / "tallix.def", "\"current\",22,0");
    std::string demo = slurp(folder / "DEMO.DTA");
    tallix_test::Ran entered = tallix_test::run_program(
        folder / "TLXRESP.EXE", folder, "demo\r\r1\r2\r1 2\r1\r2\r\r\r3\r\r\r2\ry\x1b\x1b",
        {{"HOME", home.string()}});
    ASSERT_EQ(entered.status, 0);
    ASSERT_TRUE(fs::exists(folder / "DEMO.RSP"));
    ASSERT_NE(slurp(folder / "DEMO.DTA"), demo) << "the response was not saved";
    spit(folder / "NOTES.TXT", "the user's own notes");
  }
  std::map<std::string, std::string> userbytes() const {
    std::map<std::string, std::string> m;
    for (const char* f : {"LIM.PRO", "DEMO.PRO", "DEMO.DTA", "DEMO.RSP", "tallix.def", "NOTES.TXT"})
      m[f] = slurp(folder / f);
    return m;
  }

  tallix_test::TempFolder tmp;
  fs::path home, folder, inst;
};

TEST_F(Launcher, TheFirstRunMakesTheFolderWithTheTwelveFilesTheirDatesKept) {
  ASSERT_FALSE(fs::exists(folder));
  Ran r = launch(inst);
  EXPECT_NE(r.said.find("tallix: the package folder is " + folder.string()), std::string::npos)
      << r.said;
  for (const auto& f : kPackage) {
    ASSERT_TRUE(fs::is_regular_file(folder / f)) << f;
    EXPECT_TRUE(slurp(folder / f) == slurp(inst / "lib/tallix" / f)) << f;
    EXPECT_TRUE(same_time(folder / f, inst / "lib/tallix" / f)) << f;
    EXPECT_EQ(fs::status(folder / f).permissions(),
              fs::status(inst / "lib/tallix" / f).permissions())
        << f;
  }
  // Nothing but the twelve: no work file left.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 12);
  // The menu was started there: without a display or a terminal it says so.
  EXPECT_NE(r.said.find("WTALLIX.EXE: "), std::string::npos) << r.said;
}

TEST_F(Launcher, TheUsersFilesStayByteForByteThroughASecondRunANewerPackageAndAnotherBuild) {
  launch(inst);
  ASSERT_NO_FATAL_FAILURE(userfiles());
  auto mine = userbytes();

  // A second run copies nothing.
  struct timespec before = mtime(folder / "TLXRESP.EXE");
  Ran again = launch(inst);
  EXPECT_EQ(again.said.find("brought up to date"), std::string::npos) << again.said;
  EXPECT_EQ(userbytes(), mine);
  EXPECT_EQ(mtime(folder / "TLXRESP.EXE").tv_nsec, before.tv_nsec);

  // A newer package: its programs differ; they replace the folder's, their dates kept.
  fs::path newer = tmp.path() / "newer";
  layout(newer, "lib/tallix");
  remark(newer / "lib/tallix/WTALLIX.EXE", marked(inst / "lib/tallix/WTALLIX.EXE") + 86400);
  spit(newer / "lib/tallix/README.TXT", slurp(newer / "lib/tallix/README.TXT") + "more\r\n");
  Ran up = launch(newer);
  EXPECT_NE(up.said.find("brought up to date in " + folder.string() + ": WTALLIX.EXE README.TXT"),
            std::string::npos)
      << up.said;
  for (const char* f : {"WTALLIX.EXE", "README.TXT"}) {
    EXPECT_TRUE(slurp(folder / f) == slurp(newer / "lib/tallix" / f)) << f;
    EXPECT_TRUE(same_time(folder / f, newer / "lib/tallix" / f)) << f;
  }
  EXPECT_EQ(userbytes(), mine);

  // The package built afresh elsewhere (make clean, then make): the folder is not the build's.
  fs::remove_all(newer);
  fs::path rebuilt = tmp.path() / "rebuilt";
  layout(rebuilt, "dist");
  remark(rebuilt / "dist/WTALLIX.EXE", marked(folder / "WTALLIX.EXE"));
  launch(rebuilt);
  EXPECT_EQ(userbytes(), mine);
  for (const auto& f : kPackage)
    if (f != "DEMO.DTA") {
      EXPECT_TRUE(slurp(folder / f) == slurp(rebuilt / "dist" / f)) << f;
    }
}

// The update of a folder killed, or failing, at every host call of the launcher: every file of
// the package in the folder is the old one or the new one, whole; the user's files are as they
// were; the next run finishes the update and leaves no work file.
TEST_F(Launcher, AnUpdateInterruptedAtEveryStepLeavesEachFileOldOrNew) {
  launch(inst);
  ASSERT_NO_FATAL_FAILURE(userfiles());
  auto mine = userbytes();
  fs::path newer = tmp.path() / "newer";
  layout(newer, "lib/tallix");
  remark(newer / "lib/tallix/WTALLIX.EXE", marked(inst / "lib/tallix/WTALLIX.EXE") + 60);
  for (const char* f : {"README.TXT", "WTALLIX.DOC"})
    spit(newer / "lib/tallix" / f, slurp(newer / "lib/tallix" / f) + "a newer text\r\n");
  std::map<std::string, std::string> before, after;
  for (const auto& f : kPackage) {
    before[f] = slurp(folder / f);
    after[f] = f == "DEMO.PRO" || f == "DEMO.DTA" ? before[f] : slurp(newer / "lib/tallix" / f);
  }
  fs::path saved = tmp.path() / "saved";
  fs::copy(folder, saved, fs::copy_options::recursive);

  int trials = 0;
  for (const char* action : {"kill", "fail"}) {
    bool finished = false;
    for (int n = 1; n < 1000 && !finished; ++n, ++trials) {
      SCOPED_TRACE(std::string(action) + " at host call " + std::to_string(n));
      fs::remove_all(folder);
      fs::copy(saved, folder, fs::copy_options::recursive);
      Ran r = launch(newer, "", "TALLIX_FAULT=step:" + std::to_string(n) + ":" + action);
      finished = true;
      for (const auto& f : kPackage) {
        std::string now = slurp(folder / f);
        EXPECT_TRUE(now == before[f] || now == after[f]) << f << " is neither old nor new";
        finished = finished && now == after[f];
      }
      EXPECT_EQ(userbytes(), mine);
      if (!finished && std::string(action) == "fail") {
        EXPECT_NE(r.said.find("tallix: "), std::string::npos) << "a failure said nothing";
      }
      // the next run puts everything right
      launch(newer);
      for (const auto& f : kPackage) EXPECT_TRUE(slurp(folder / f) == after[f]) << f;
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string().rfind("~TX", 0), 0u) << e.path();
      EXPECT_EQ(userbytes(), mine);
      if (HasFailure()) return;
    }
    EXPECT_TRUE(finished) << action << ": the update never ran to its end";
  }
  RecordProperty("trials", trials);
}

TEST_F(Launcher, AnOlderPackageReplacesNoNewerProgram) {
  launch(inst);
  remark(folder / "WTALLIX.EXE", marked(inst / "lib/tallix/WTALLIX.EXE") + 1);
  spit(folder / "TLXRESP.EXE", "a newer response program");
  fs::permissions(folder / "TLXRESP.EXE", fs::perms::owner_all);
  std::string shell = slurp(folder / "WTALLIX.EXE");
  Ran r = launch(inst);
  EXPECT_NE(r.said.find("the programs in " + folder.string() +
                        " are of a newer version than this package's: nothing is copied"),
            std::string::npos)
      << r.said;
  EXPECT_EQ(slurp(folder / "TLXRESP.EXE"), "a newer response program");
  EXPECT_TRUE(slurp(folder / "WTALLIX.EXE") == shell);
}

TEST_F(Launcher, AFileOfThePackageThatIsALinkIsReplacedNeverWrittenThrough) {
  launch(inst);
  fs::path outside = tmp.path() / "outside.txt";
  spit(outside, "not the package's");
  fs::remove(folder / "README.TXT");
  fs::create_symlink(outside, folder / "README.TXT");
  launch(inst);
  EXPECT_EQ(slurp(outside), "not the package's");
  EXPECT_FALSE(fs::is_symlink(folder / "README.TXT"));
  EXPECT_EQ(slurp(folder / "README.TXT"), slurp(dist_dir() / "README.TXT"));
}

TEST_F(Launcher, FolderNamesTheFolderRelativeToTheCurrentOne) {
  Ran r = launch(inst, "--folder surveys/");
  EXPECT_NE(r.said.find("tallix: the package folder is " + (tmp.path() / "surveys").string()),
            std::string::npos)
      << r.said;
  EXPECT_TRUE(slurp(tmp.path() / "surveys" / "TLXMAKE.EXE") == slurp(dist_dir() / "TLXMAKE.EXE"));
  EXPECT_FALSE(fs::exists(folder));
  // A folder whose parent is not there is not made, and the launcher says why.
  Ran bad = launch(inst, "--folder no/such/place");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.said.find("cannot be made"), std::string::npos) << bad.said;
}

TEST_F(Launcher, WordsItDoesNotKnowAreRefusedWithoutTouchingTheFolder) {
  Ran r = launch(inst, "frobnicate");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.said, "tallix: there is no command frobnicate (tallix --help lists them)\n");
  EXPECT_FALSE(fs::exists(folder));
  Ran no = launch(inst, "--folder");
  EXPECT_EQ(no.status, 1);
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(Launcher, WithoutItsPackageItSaysWhereThePackageShouldBe) {
  fs::remove_all(inst / "lib");
  Ran r = launch(inst);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.said.find("the package is not where it was installed"), std::string::npos) << r.said;
  EXPECT_FALSE(fs::exists(folder));
}

// From the build tree, the package folder of earlier `make run`s (build/pkg) is moved once:
// the surveys and the user's sample survey copied, the package's own files left, nothing copied
// over a file of the folder, then build/pkg renamed build/pkg.moved. Nothing is deleted.
TEST_F(Launcher, FromTheBuildTreeTheOldPackageFolderIsMovedOnceNothingDeleted) {
  fs::path build = tmp.path() / "build";
  layout(build, "dist");
  layout(build, "pkg");
  spit(build / "pkg" / "LIM.PRO", "LIM survey profile\r\n");
  spit(build / "pkg" / "LIM.RSP", "responses");
  spit(build / "pkg" / "DEMO.DTA", slurp(build / "pkg" / "DEMO.DTA") + "practice");
  spit(build / "pkg" / "TLXADD.EXE", "an old combiner");
  spit(build / "pkg" / "KEEP.TXT", "pkg's own");
  fs::create_directories(folder);
  spit(folder / "KEEP.TXT", "the folder's own");

  Ran r = launch(build);
  EXPECT_NE(r.said.find("that folder is now " + (build / "pkg.moved").string()), std::string::npos)
      << r.said;
  EXPECT_NE(r.said.find("KEEP.TXT stays in"), std::string::npos) << r.said;
  EXPECT_FALSE(fs::exists(build / "pkg"));
  EXPECT_EQ(slurp(folder / "LIM.PRO"), "LIM survey profile\r\n");
  EXPECT_EQ(slurp(folder / "LIM.RSP"), "responses");
  EXPECT_EQ(slurp(folder / "KEEP.TXT"), "the folder's own");
  EXPECT_TRUE(slurp(folder / "TLXADD.EXE") == slurp(dist_dir() / "TLXADD.EXE"));
  // The sample survey of the old folder differs from the one shipped: the pair is the user's.
  EXPECT_EQ(slurp(folder / "DEMO.DTA"), slurp(dist_dir() / "DEMO.DTA") + "practice");
  EXPECT_EQ(slurp(folder / "DEMO.PRO"), slurp(dist_dir() / "DEMO.PRO"));
  // Everything of the old folder is still in pkg.moved.
  EXPECT_EQ(slurp(build / "pkg.moved" / "KEEP.TXT"), "pkg's own");
  EXPECT_EQ(slurp(build / "pkg.moved" / "TLXADD.EXE"), "an old combiner");

  // The next run copies nothing from it again.
  fs::remove(folder / "LIM.RSP");
  launch(build);
  EXPECT_FALSE(fs::exists(folder / "LIM.RSP"));
}

TEST_F(Launcher, HelpAndVersionSayWhatItIsAndTouchNothing) {
  std::string help = tallix_test::command_output("HOME=" + shell_quoted(home.string()) + " " +
                                                 shell_quoted((inst / "bin/tallix").string()) +
                                                 " --help; echo status $?");
  EXPECT_NE(help.find("tallix: the launcher of TALLIX"), std::string::npos) << help;
  EXPECT_NE(help.find("tallix [--folder DIR]"), std::string::npos) << help;
  EXPECT_NE(help.find("TALLIX_DRIVE_<letter>"), std::string::npos) << help;
  EXPECT_NE(help.find("status 0"), std::string::npos) << help;
  // Its rows are broken only where the next word would pass column 79, each subcommand's words
  // indented under it: no row of a sentence holds a word that had room on the row above.
  std::istringstream rows(help);
  std::string above;
  for (std::string row; std::getline(rows, row); above = row) {
    EXPECT_LE(row.size(), 79u) << row;
    std::size_t indent = row.find_first_not_of(' ');
    if (above.empty() || indent == std::string::npos || row.find("tallix [", indent) == indent ||
        row[indent] == '-' || above.find_first_not_of(' ') != indent)
      continue;
    std::size_t word = row.find(' ', indent);
    std::size_t len = (word == std::string::npos ? row.size() : word) - indent;
    EXPECT_GT(above.size() + 1 + len, 79u) << "\"" << row << "\" had room on \"" << above << "\"";
  }
  std::string version = tallix_test::command_output(shell_quoted((inst / "bin/tallix").string()) +
                                                    " --version; echo status $?");
  EXPECT_EQ(version.rfind("tallix (TALLIX ", 0), 0u) << version;
  EXPECT_NE(version.find(", commit "), std::string::npos) << version;
  EXPECT_NE(version.find("status 0"), std::string::npos) << version;
  EXPECT_FALSE(fs::exists(folder));
}

// In a terminal, with HOME a fresh folder: the folder made, its place said, the menu started
// there on the terminal.
TEST(LauncherTmux, TheFirstRunStartsTheMenuInTheFolderItMade) {
  tallix_test::TempFolder tmp;
  fs::path home = tmp.path() / "home";
  fs::create_directories(home);
  tallix_test::Tmux t("launcher");
  fs::path tallix = dist_dir().parent_path() / "bin" / "tallix";
  ASSERT_TRUE(t.start(
      tmp.path(), "env -u DISPLAY -u TMUX -u TALLIX_DRIVE_C HOME=" + shell_quoted(home.string()) +
                      " " + shell_quoted(tallix.string()) + " 2>" +
                      shell_quoted((tmp.path() / "said.txt").string()) +
                      "; echo LAUNCHER-ENDED $?; sleep 30"));
  ASSERT_TRUE(t.shows("Input Data"));
  EXPECT_TRUE(t.shows("View/Print"));
  EXPECT_EQ(slurp(tmp.path() / "said.txt"),
            "tallix: the package folder is " + (home / "WTLX").string() +
                ": the menu's programs and your surveys are kept there\n");
  EXPECT_EQ(slurp(home / "WTLX" / "DEMO.PRO"), slurp(dist_dir() / "DEMO.PRO"));
  t.key("C-c");
  EXPECT_TRUE(t.shows("LAUNCHER-ENDED 0"));
}

}  // namespace
