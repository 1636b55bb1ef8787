// The version every program carries is the source's (cmake/version.cmake, run in a git
// repository of the test's own): the time of the last commit, never the time of the build; the
// commit's id; whether tracked files hold changes not committed; SOURCE_DATE_EPOCH and
// TALLIX_COMMIT given to the build taking the place of git's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_run.h"
#include "screen_test.h"
#include "tmux.h"

namespace fs = std::filesystem;
using tallix_test::command_output;
using tallix_test::shell_quoted;

namespace {

struct Version : ::testing::Test {
  tallix_test::TempFolder tmp;
  fs::path repo() const { return tmp.path() / "src"; }
  std::string git(const std::string& args) const {
    return command_output("cd " + shell_quoted(repo().string()) +
                          " && GIT_CONFIG_GLOBAL=/dev/null git -c user.name=t -c user.email=t@t " +
                          args + " 2>&1");
  }
  // The header version.cmake writes for the repository, with `env` before the command.
  std::string header(const std::string& env = "") const {
    fs::path out = tmp.path() / "tallix_version.h";
    fs::remove(out);
    command_output(env + " cmake -DSOURCE_DIR=" + shell_quoted(repo().string()) +
                   " -DOUT=" + shell_quoted(out.string()) + " -DVERSION=1.5 -P " +
                   shell_quoted((tallix_test::source_dir() / "cmake/version.cmake").string()));
    std::ifstream f(out);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(Version, IsTheCommitsTimeAndIdAndSaysWhenTheTreeHoldsChanges) {
  fs::create_directories(repo());
  git("init -q");
  std::ofstream(repo() / "a.txt") << "one\n";
  git("add a.txt");
  // a commit of 2001-09-09 01:46:40 UTC, long before this build
  git("-c core.hooksPath=/dev/null commit -q -m one --date=@1000000000");
  command_output("cd " + shell_quoted(repo().string()) +
                 " && GIT_COMMITTER_DATE=@1000000000 GIT_CONFIG_GLOBAL=/dev/null git -c "
                 "user.name=t -c user.email=t@t commit -q --amend --no-edit 2>&1");  // %ct
  std::string id = git("rev-parse --short=12 HEAD");
  id.pop_back();
  std::string h = header();
  EXPECT_NE(h.find("#define TALLIX_SOURCE_DIGITS \"0000001000000000\""), std::string::npos) << h;
  EXPECT_NE(h.find("#define TALLIX_COMMIT \"" + id + "\""), std::string::npos) << h;
  EXPECT_NE(h.find("#define TALLIX_CHANGED 0"), std::string::npos) << h;
  EXPECT_NE(h.find("#define TALLIX_VERSION \"1.5\""), std::string::npos) << h;

  // A change not committed is said; a file git does not track is not a change of the source.
  std::ofstream(repo() / "b.txt") << "untracked\n";
  EXPECT_NE(header().find("#define TALLIX_CHANGED 0"), std::string::npos);
  std::ofstream(repo() / "a.txt") << "two\n";
  EXPECT_NE(header().find("#define TALLIX_CHANGED 1"), std::string::npos);

  // What the builder gives counts over git's.
  std::string given = header(
      "SOURCE_DATE_EPOCH=1234567890 TALLIX_COMMIT=release-1.5 TALLIX_CHANGED=0");
  EXPECT_NE(given.find("\"0000001234567890\""), std::string::npos) << given;
  EXPECT_NE(given.find("#define TALLIX_COMMIT \"release-1.5\""), std::string::npos) << given;
  EXPECT_NE(given.find("#define TALLIX_CHANGED 0"), std::string::npos) << given;
}

TEST_F(Version, WithoutGitOrAnythingGivenTheVersionSaysItIsUnknown) {
  fs::create_directories(repo());
  std::string h = header("env -u SOURCE_DATE_EPOCH -u TALLIX_COMMIT -u TALLIX_CHANGED");
  EXPECT_NE(h.find("\"0000000000000000\""), std::string::npos) << h;
  EXPECT_NE(h.find("#define TALLIX_COMMIT \"unknown\""), std::string::npos) << h;
}

}  // namespace
