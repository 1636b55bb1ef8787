// make install and make uninstall as they run after the build (scripts/install-package and
// scripts/uninstall-package, DESTDIR a temporary folder): every file in its place with its mode,
// the twelve files as in build/dist/, the desktop entry valid, the manual page clean, the icons
// the icon's picture scaled; the installed launcher making its folder; the uninstall leaving the
// folder as it was before, another program's files in it kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "program_run.h"
#include "screen_test.h"
#include "tmux.h"

namespace fs = std::filesystem;
using tallix_test::command_output;
using tallix_test::dist_dir;
using tallix_test::shell_quoted;
using tallix_test::source_dir;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

unsigned mode(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Every file and folder under `root`, by its path from there, with its mode.
std::map<std::string, unsigned> tree(const fs::path& root) {
  std::map<std::string, unsigned> t;
  for (const auto& e : fs::recursive_directory_iterator(root))
    t[fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : "")] = mode(e.path());
  return t;
}

int status_of(const std::string& cmd) {
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    dest = tmp.path() / "dest";
    record = tmp.path() / "record";
    fs::create_directories(record);
    // Another program's files where the package goes: they stay.
    fs::create_directories(dest / "usr/local/share/applications");
    std::ofstream(dest / "usr/local/share/applications/other.desktop") << "[Desktop Entry]\n";
    before = tree(dest);
  }
  int install() const {
    return status_of("DESTDIR=" + shell_quoted(dest.string()) + " " +
                     shell_quoted(source_dir().string() + "/scripts/install-package") + " " +
                     shell_quoted(build().string()) + " /usr/local " +
                     shell_quoted(record.string()) + " >/dev/null");
  }
  int uninstall() const {
    return status_of(shell_quoted(source_dir().string() + "/scripts/uninstall-package") + " " +
                     shell_quoted(record.string()) + " >/dev/null");
  }
  static fs::path build() { return dist_dir().parent_path(); }

  tallix_test::TempFolder tmp;
  fs::path dest, record;
  std::map<std::string, unsigned> before;
};

const char* const kTwelve[] = {"WTALLIX.EXE", "TLXINFO.EXE", "TLXMAKE.EXE",  "TLXRESP.EXE",
                               "TLXADD.EXE",  "INSTALL.EXE", "BC450RTL.DLL", "DEMO.PRO",
                               "DEMO.DTA",    "WTALLIX.DOC", "WTALLIX.ICO",  "README.TXT"};

TEST_F(Install, EveryFileIsInItsPlaceWithItsModeAndUninstallLeavesTheFolderAsItWas) {
  ASSERT_EQ(install(), 0);
  fs::path root = dest / "usr/local";

  std::map<std::string, unsigned> want = {
      {"bin/", 0755},
      {"bin/tallix", 0755},
      {"lib/", 0755},
      {"lib/tallix/", 0755},
      {"share/", 0755},
      {"share/applications/", 0755},
      {"share/applications/other.desktop", mode(root / "share/applications/other.desktop")},
      {"share/applications/tallix.desktop", 0644},
      {"share/man/", 0755},
      {"share/man/man1/", 0755},
      {"share/man/man1/tallix.1", 0644},
      {"share/doc/", 0755},
      {"share/doc/tallix/", 0755},
      {"share/doc/tallix/README.TXT", 0644},
      {"share/doc/tallix/WTALLIX.DOC", 0644},
      {"share/icons/", 0755},
      {"share/icons/hicolor/", 0755},
  };
  for (const char* n : {"32", "64", "128", "256"}) {
    std::string d = std::string("share/icons/hicolor/") + n + "x" + n + "/";
    want[d] = 0755;
    want[d + "apps/"] = 0755;
    want[d + "apps/tallix.png"] = 0644;
  }
  for (const char* f : kTwelve) want[std::string("lib/tallix/") + f] = mode(dist_dir() / f);
  EXPECT_EQ(tree(root), want);

  // The twelve files are those of build/dist/; programs runnable, the rest not.
  for (const char* f : kTwelve) {
    EXPECT_TRUE(slurp(root / "lib/tallix" / f) == slurp(dist_dir() / f)) << f;
    bool program = std::string(f).find(".EXE") != std::string::npos ||
                   std::string(f) == "BC450RTL.DLL";
    EXPECT_EQ(mode(root / "lib/tallix" / f), program ? 0755u : 0644u) << f;
  }
  EXPECT_EQ(slurp(root / "share/doc/tallix/WTALLIX.DOC"), slurp(dist_dir() / "WTALLIX.DOC"));
  EXPECT_EQ(slurp(root / "share/doc/tallix/README.TXT"), slurp(dist_dir() / "README.TXT"));

  // The desktop entry is valid and starts the launcher; the manual page formats without a word.
  std::string entry = (root / "share/applications/tallix.desktop").string();
  EXPECT_EQ(command_output("desktop-file-validate " + shell_quoted(entry) + " 2>&1; echo $?"),
            "0\n");
  EXPECT_NE(slurp(entry).find("\nExec=tallix\n"), std::string::npos);
  EXPECT_NE(slurp(entry).find("\nIcon=tallix\n"), std::string::npos);
  std::string page = (root / "share/man/man1/tallix.1").string();
  EXPECT_EQ(command_output("groff -man -ww -z " + shell_quoted(page) + " 2>&1; echo $?"), "0\n");
  EXPECT_NE(command_output("groff -man -Tutf8 -P-cbou " + shell_quoted(page) + " 2>/dev/null")
                .find("folder DIR"),
            std::string::npos);

  // Each icon is the icon's 32 x 32 picture with each pixel made a square of n / 32.
  std::string ico = command_output("convert " +
                                   shell_quoted((dist_dir() / "WTALLIX.ICO").string()) +
                                   " -depth 8 rgba:- 2>/dev/null");
  ASSERT_EQ(ico.size(), 32u * 32u * 4u) << "ImageMagick reads the icon (scripts/deps)";
  for (int n : {32, 64, 128, 256}) {
    std::string png = (root / ("share/icons/hicolor/" + std::to_string(n) + "x" +
                               std::to_string(n) + "/apps/tallix.png"))
                          .string();
    EXPECT_EQ(command_output("identify -format '%w %h' " + shell_quoted(png)),
              std::to_string(n) + " " + std::to_string(n));
    std::string big = command_output("convert " + shell_quoted(png) + " -depth 8 rgba:-");
    ASSERT_EQ(big.size(), static_cast<std::size_t>(n * n * 4)) << n;
    int k = n / 32;
    int wrong = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) {
          unsigned char a = static_cast<unsigned char>(big[(y * n + x) * 4 + c]);
          unsigned char b = static_cast<unsigned char>(ico[((y / k) * 32 + x / k) * 4 + c]);
          // a transparent pixel's colour does not count
          if (a != b && !(c < 3 && big[(y * n + x) * 4 + 3] == 0)) ++wrong;
        }
    EXPECT_EQ(wrong, 0) << n;
  }

  // The launcher installed makes its folder from the package installed beside it.
  fs::path home = tmp.path() / "home";
  fs::create_directories(home);
  EXPECT_EQ(status_of("env -u DISPLAY -u TALLIX_DRIVE_C HOME=" + shell_quoted(home.string()) + " " +
                      shell_quoted((root / "bin/tallix").string()) + " </dev/null >/dev/null 2>&1"),
            1);  // the menu, with neither a display nor a terminal, says so and ends
  for (const char* f : kTwelve) EXPECT_TRUE(slurp(home / "WTLX" / f) == slurp(dist_dir() / f)) << f;

  ASSERT_EQ(uninstall(), 0);
  EXPECT_EQ(tree(dest), before);
  // and the user's folder is not the package's to take away
  EXPECT_TRUE(fs::exists(home / "WTLX" / "DEMO.PRO"));
}

TEST_F(Install, UninstallWithoutAnInstallSaysSoAndRemovesNothing) {
  EXPECT_EQ(uninstall(), 1);
  EXPECT_EQ(tree(dest), before);
}

// Every program of the package answers --help with what it is, that the menu (or the launcher)
// starts it and the settings it reads, and --version with the version of its source; both end
// with status 0 and neither starts the program.
TEST(ProgramsAnswer, HelpAndVersion) {
  struct Case {
    const char* file;
    const char* what;
    const char* started;
    const char* setting;
  };
  const Case cases[] = {
      {"WTALLIX.EXE", "WTALLIX.EXE: the menu of TALLIX", "The launcher tallix starts it",
       "TALLIX_TERMINAL"},
      {"TLXINFO.EXE", "TLXINFO.EXE: the help and tutorial pages", "The menu WTALLIX.EXE starts it",
       "TALLIX_DRIVE_<letter>"},
      {"TLXMAKE.EXE", "TLXMAKE.EXE: the survey maker", "The menu WTALLIX.EXE starts it",
       "TALLIX_PRINT"},
      {"TLXRESP.EXE", "TLXRESP.EXE: the response program", "The menu WTALLIX.EXE starts it",
       "TALLIX_PRINT"},
      {"TLXADD.EXE", "TLXADD.EXE: the data-file combiner", "The menu WTALLIX.EXE starts it",
       "TALLIX_DRIVE_<letter>"},
      {"INSTALL.EXE", "INSTALL.EXE: the installer", "make install and the launcher tallix",
       "TALLIX_DRIVE_<letter>"},
  };
  tallix_test::TempFolder tmp;
  for (const Case& c : cases) {
    std::string exe = shell_quoted((dist_dir() / c.file).string());
    // In an empty folder with no terminal: a program that started would complain or wait.
    std::string help = command_output("cd " + shell_quoted(tmp.path().string()) + " && " + exe +
                                      " --help </dev/null 2>&1; echo status $?");
    EXPECT_EQ(help.rfind(c.what, 0), 0u) << help;
    // its sentences read as words, whatever rows they are broken into
    std::string words;
    for (char ch : help)
      if (!(ch == ' ' || ch == '\n') || (!words.empty() && words.back() != ' '))
        words += ch == '\n' ? ' ' : ch;
    EXPECT_NE(words.find(c.started), std::string::npos) << help;
    std::istringstream rows(help);
    for (std::string row; std::getline(rows, row);) EXPECT_LE(row.size(), 79u) << row;
    EXPECT_NE(help.find(c.setting), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
    EXPECT_EQ(help.substr(help.size() - 9), "status 0\n") << help;
    std::string version = command_output("cd " + shell_quoted(tmp.path().string()) + " && " + exe +
                                         " --version x </dev/null 2>&1; echo status $?");
    EXPECT_EQ(version.rfind(std::string(c.file) + " (TALLIX 1.5): source of ", 0), 0u) << version;
    EXPECT_NE(version.find(", commit "), std::string::npos) << version;
    EXPECT_EQ(version.substr(version.size() - 9), "status 0\n") << version;
    EXPECT_TRUE(fs::is_empty(tmp.path())) << c.file << " wrote in its folder";
  }
}

}  // namespace

namespace {

std::set<std::string> lines_of(const std::string& text) {
  std::set<std::string> s;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) s.insert(l);
  return s;
}

// make run installs the sets run and build alone: the programs' libraries, xterm, the print
// client and ReadStat, and the build's tools, none of what only the tests use; make test adds
// the test set.
TEST(MakeRun, InstallsWhatRunningAndBuildingNeedAndNothingOfTheTests) {
  std::string deps = shell_quoted((source_dir() / "scripts/deps").string());
  std::set<std::string> run = lines_of(command_output(deps + " --list run build"));
  std::set<std::string> test = lines_of(command_output(deps + " --list test"));
  for (const char* p : {"xterm", "cups-client", "libreadstat-dev", "libfltk1.3", "libncursesw6",
                        "cmake", "g++", "python3"})
    EXPECT_EQ(run.count(p), 1u) << p;
  for (const char* p : {"pspp", "chromium", "libreoffice-writer", "libgtest-dev", "cups",
                        "cups-filters", "xvfb", "tmux", "desktop-file-utils"}) {
    EXPECT_EQ(run.count(p), 0u) << p;
    EXPECT_EQ(test.count(p), 1u) << p;
  }
  for (const auto& p : test) EXPECT_EQ(run.count(p), 0u) << p << " is in two sets";
  EXPECT_EQ(status_of(deps + " nosuchset 2>/dev/null"), 1);
}

// A build folder made for make run has no tests, benchmarks or fuzzers, and needs no GoogleTest
// to be configured; its target `programs` is the package.
TEST(MakeRun, ABuildWithoutTestsNeedsNoGoogleTestAndHasOnlyThePrograms) {
  tallix_test::TempFolder tmp;
  fs::path b = tmp.path() / "build";
  ASSERT_EQ(status_of("cmake -S " + shell_quoted(source_dir().string()) + " -B " +
                      shell_quoted(b.string()) +
                      " -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
                      " -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null 2>&1"),
            0);
  std::set<std::string> targets;
  std::istringstream in(
      command_output("cmake --build " + shell_quoted(b.string()) + " --target help 2>/dev/null"));
  for (std::string l; std::getline(in, l);)
    if (l.rfind("... ", 0) == 0) targets.insert(l.substr(4, l.find(' ', 4) - 4));
  for (const char* t : {"programs", "tallix_launcher", "wtallix", "tlxresp", "tlxmake", "tlxadd",
                        "tlxinfo", "installer", "bc450rtl", "dist_check", "tallix_icons"})
    EXPECT_EQ(targets.count(t), 1u) << t;
  for (const auto& t : targets) {
    EXPECT_EQ(t.find("test"), std::string::npos) << t;
    EXPECT_EQ(t.rfind("bench", 0), std::string::npos) << t;
    EXPECT_EQ(t.find("fuzz"), std::string::npos) << t;
  }
}

}  // namespace
