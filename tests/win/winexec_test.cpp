// WinExec: what each command line starts (the terminal, the word processor, a plain program),
// and the detached start itself: the caller does not wait, and no child is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen_test.h"
#include "winexec.h"

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

namespace {

void executable(const fs::path& p, const std::string& body = "#!/bin/sh\nexit 0\n") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << body;
  fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(CommandWords, BlanksSeparateAndQuotesGroup) {
  struct Case {
    std::string line;
    Args words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"Dosprmpt.pif /C TLXINFO.EXE", {"Dosprmpt.pif", "/C", "TLXINFO.EXE"}},
      {"  a   b\tc ", {"a", "b", "c"}},
      {"xterm -T \"my title\" -e", {"xterm", "-T", "my title", "-e"}},
      {"a \"\" b", {"a", "", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(win::command_words(c.line), c.words) << c.line;
}

class Plan : public ::testing::Test {
 protected:
  void SetUp() override {
    executable(pkg() / "TLXINFO.EXE");
    std::ofstream(pkg() / "WTALLIX.DOC") << "doc";
  }
  fs::path pkg() const { return tmp.path() / "pkg"; }
  fs::path bin(const std::string& name) const { return tmp.path() / "bin" / name; }
  win::Env env(std::initializer_list<std::pair<const std::string, std::string>> more = {}) const {
    win::Env e{{"PATH", (tmp.path() / "bin").string()}};
    for (const auto& [k, v] : more) e[k] = v;
    return e;
  }
  win::Launch plan(const std::string& line, const win::Env& e) const {
    return win::plan_winexec(line, e, pkg().string());
  }
  tallix_test::TempFolder tmp;
};

TEST_F(Plan, DosPromptRunsTheProgramOfTheCurrentFolderInTheGivenTerminal) {
  std::string prog = (pkg() / "TLXINFO.EXE").string();
  win::Env e = env({{"TALLIX_TERMINAL", "recorder --hold"}});
  for (const char* line : {"Dosprmpt.pif /C TLXINFO.EXE", "DOSPRMPT.PIF /c tlxinfo.exe"}) {
    win::Launch l = plan(line, e);
    EXPECT_EQ(l.error, 0) << line;
    EXPECT_EQ(l.argv, (Args{"recorder", "--hold", prog})) << line;
  }
}

TEST_F(Plan, MissingDosProgramIsFileNotFound) {
  win::Launch l = plan("Dosprmpt.pif /C TLXMAKE.EXE", env({{"TALLIX_TERMINAL", "recorder"}}));
  EXPECT_EQ(l.error, 2);
  EXPECT_TRUE(l.argv.empty());
}

TEST_F(Plan, TerminalFallsBackToXTerminalEmulatorThenXterm) {
  std::string prog = (pkg() / "TLXINFO.EXE").string();
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).error, 2) << "no terminal at all";

  executable(bin("xterm"));
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).argv,
            (Args{bin("xterm").string(), "-maximized", "-tn", "xterm-256color", "-T", "TLXINFO.EXE", "-e", prog}));

  // x-terminal-emulator that is xterm under another name, or one of the wrappers that hand
  // their options on to xterm, takes xterm's options
  for (const char* real : {"xterm", "uxterm", "lxterm", "koi8rxterm"}) {
    SCOPED_TRACE(real);
    if (!fs::exists(bin(real))) executable(bin(real));
    fs::remove(bin("x-terminal-emulator"));
    fs::create_symlink(bin(real), bin("x-terminal-emulator"));
    EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).argv,
              (Args{bin("x-terminal-emulator").string(), "-maximized", "-tn", "xterm-256color", "-T", "TLXINFO.EXE", "-e", prog}));
  }

  // ... and another terminal only the common -e
  fs::remove(bin("x-terminal-emulator"));
  executable(bin("konsole"));
  fs::create_symlink(bin("konsole"), bin("x-terminal-emulator"));
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).argv,
            (Args{bin("x-terminal-emulator").string(), "-e", prog}));
}

TEST_F(Plan, WriteOpensTheDocumentInTheWordProcessor) {
  std::string doc = (pkg() / "WTALLIX.DOC").string();
  EXPECT_EQ(plan("WRITE WTALLIX.DOC", env()).error, 2) << "no word processor at all";
  executable(bin("xdg-open"));
  EXPECT_EQ(plan("WRITE WTALLIX.DOC", env()).argv, (Args{bin("xdg-open").string(), doc}));
  executable(bin("libreoffice"));
  EXPECT_EQ(plan("WRITE wtallix.doc", env()).argv, (Args{bin("libreoffice").string(), "--writer", doc}));
  EXPECT_EQ(plan("WRITE WTALLIX.DOC", env({{"TALLIX_WRITE", "wp -x"}})).argv, (Args{"wp", "-x", doc}));
}

TEST_F(Plan, OtherCommandLinesStartTheirProgramWithItsArguments) {
  executable(bin("tool"));
  EXPECT_EQ(plan("tool a b", env()).argv, (Args{bin("tool").string(), "a", "b"}));
  EXPECT_EQ(plan("tlxinfo.exe x", env()).argv, (Args{(pkg() / "TLXINFO.EXE").string(), "x"}));
  EXPECT_EQ(plan("nothing", env()).error, 2);
  EXPECT_EQ(plan("/no/such/folder/prog", env()).error, 3);
  EXPECT_EQ(plan("", env()).error, 2);
}

// Polls for a file that a started program writes; gives up after a while.
bool appears(const fs::path& p) {
  for (int i = 0; i < 200; ++i) {
    if (fs::exists(p) && fs::file_size(p) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(SpawnDetached, StartsWithoutWaitingAndLeavesNoChild) {
  tallix_test::TempFolder tmp;
  fs::path go = tmp.path() / "go", out = tmp.path() / "out";
  // The program waits until the test lets it go: a caller that waited for it would never return.
  executable(tmp.path() / "rec.sh",
             "#!/bin/sh\nwhile [ ! -e '" + go.string() + "' ]; do sleep 0.05; done\n"
             "{ echo \"$@\"; cut -d' ' -f6 /proc/$$/stat; } > '" + out.string() + ".tmp'\n"
             "mv '" + out.string() + ".tmp' '" + out.string() + "'\n");
  UINT r = win::spawn_detached({(tmp.path() / "rec.sh").string(), "one", "two words"});
  EXPECT_GT(r, 31);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child of ours is left";
  EXPECT_EQ(errno, ECHILD);
  std::ofstream(go) << "go";
  ASSERT_TRUE(appears(out));
  std::istringstream lines(slurp(out));
  std::string args, sid;
  std::getline(lines, args);
  std::getline(lines, sid);
  EXPECT_EQ(args, "one two words");
  EXPECT_NE(std::stol(sid), static_cast<long>(::getsid(0))) << "the program has a session of its own";
}

TEST(SpawnDetached, FailuresGiveWindowsCodes) {
  tallix_test::TempFolder tmp;
  std::ofstream(tmp.path() / "plain.txt") << "not a program";
  ::chmod((tmp.path() / "plain.txt").c_str(), 0644);
  EXPECT_EQ(win::spawn_detached({"/no/such/program"}), 2);
  EXPECT_EQ(win::spawn_detached({"no-such-program-on-the-path-at-all"}), 2);
  EXPECT_EQ(win::spawn_detached({(tmp.path() / "plain.txt").string()}), 11);
  EXPECT_EQ(win::spawn_detached({}), 2);
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
