// WinExec: what each command line starts (the terminal, the word processor, a plain program),
// and the detached start itself: the caller does not wait, and no child is left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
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

// The program goes to the terminal as two words, env and the program from the current folder,
// which no terminal hands to a shell.
TEST_F(Plan, DosPromptRunsTheProgramOfTheCurrentFolderInTheGivenTerminal) {
  executable(bin("env"));
  win::Env e = env({{"TALLIX_TERMINAL", "recorder --hold"}});
  for (const char* line : {"Dosprmpt.pif /C TLXINFO.EXE", "DOSPRMPT.PIF /c tlxinfo.exe"}) {
    win::Launch l = plan(line, e);
    EXPECT_EQ(l.error, 0) << line;
    EXPECT_EQ(l.argv, (Args{"recorder", "--hold", bin("env").string(), "./TLXINFO.EXE"})) << line;
  }
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE",
                 env({{"TALLIX_TERMINAL", "recorder"}, {"PATH", "/nowhere"}}))
                .argv,
            (Args{"recorder", "/usr/bin/env", "./TLXINFO.EXE"}))
      << "env where the system keeps it when the PATH has none";
}

// A folder whose name is a command line of the shell never reaches the terminal, and a file
// that cannot be run is refused before any terminal is started (xterm would give it to
// $SHELL -c, which runs the commands in the folder's name).
TEST_F(Plan, DosProgramThatCannotBeRunIsRefusedAndNoFolderNameIsHandedOn) {
  fs::path odd = tmp.path() / "a;touch X;b";
  executable(odd / "TLXINFO.EXE");
  std::ofstream(odd / "TLXADD.EXE") << "not runnable";
  fs::permissions(odd / "TLXADD.EXE", fs::perms::owner_read | fs::perms::owner_write);
  executable(bin("env"));
  win::Env e = env({{"TALLIX_TERMINAL", "xterm -e"}});
  win::Launch ok = win::plan_winexec("Dosprmpt.pif /C TLXINFO.EXE", e, odd.string());
  EXPECT_EQ(ok.argv, (Args{"xterm", "-e", bin("env").string(), "./TLXINFO.EXE"}));
  for (const auto& w : ok.argv) EXPECT_EQ(w.find(';'), std::string::npos) << w;
  win::Launch bad = win::plan_winexec("Dosprmpt.pif /C TLXADD.EXE", e, odd.string());
  EXPECT_EQ(bad.error, 11) << "not a program";
  EXPECT_TRUE(bad.argv.empty());
  fs::create_directories(odd / "TLXMAKE.EXE");
  EXPECT_EQ(win::plan_winexec("Dosprmpt.pif /C TLXMAKE.EXE", e, odd.string()).error, 2)
      << "a folder";
  EXPECT_EQ(win::plan_winexec("Dosprmpt.pif /C A=B.EXE", e, odd.string()).error, 2);
  executable(odd / "A=B.EXE");
  EXPECT_EQ(win::plan_winexec("Dosprmpt.pif /C A=B.EXE", e, odd.string()).error, 11)
      << "a name no DOS file has, which env would take for a setting";
}

TEST_F(Plan, MissingDosProgramIsFileNotFound) {
  win::Launch l = plan("Dosprmpt.pif /C TLXMAKE.EXE", env({{"TALLIX_TERMINAL", "recorder"}}));
  EXPECT_EQ(l.error, 2);
  EXPECT_TRUE(l.argv.empty());
}

// The shell works in the folder of its programs: the current one when it holds one of them,
// else the folder that holds the shell.
TEST_F(Plan, ProgramFolderIsTheCurrentOneOnlyWhenItHoldsTheProgramsElseTheShellsOwn) {
  Args lines{"Dosprmpt.pif /C TLXINFO.EXE", "Dosprmpt.pif /C TLXADD.EXE"};
  fs::path other = tmp.path() / "other", lower = tmp.path() / "lower";
  fs::create_directories(other);
  executable(lower / "tlxadd.exe");
  std::string own = (tmp.path() / "own").string();
  EXPECT_EQ(win::program_folder(lines, pkg().string(), own), pkg().string());
  EXPECT_EQ(win::program_folder(lines, lower.string(), own), lower.string()) << "found in any case";
  EXPECT_EQ(win::program_folder(lines, other.string(), own), own);
  EXPECT_EQ(win::program_folder(lines, other.string(), ""), other.string())
      << "no folder of its own known";
  EXPECT_EQ(win::program_folder({"WRITE WTALLIX.DOC"}, pkg().string(), own), own)
      << "only the DOS programs count";
}

TEST_F(Plan, TerminalFallsBackToXTerminalEmulatorThenXterm) {
  std::string prog = "./TLXINFO.EXE";
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).error, 2) << "no terminal at all";

  executable(bin("xterm"));
  executable(bin("env"));
  std::string e = bin("env").string();
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).argv,
            (Args{bin("xterm").string(), "-geometry", "80x25", "-bg", "gray90", "-fg", "black",
                  "-tn", "xterm-256color", "-T", "TLXINFO.EXE", "-e", e, prog}))
      << "no font size known: the terminal's own font, where the window manager puts it";
  // With the size of the font that fits the screen, and the place
  EXPECT_EQ(
      win::plan_winexec("Dosprmpt.pif /C TLXINFO.EXE", env(), pkg().string(), {21, 7, 40}).argv,
      (Args{bin("xterm").string(), "-geometry", "80x25+7+40", "-fa", "monospace:pixelsize=21",
            "-bg", "gray90", "-fg", "black", "-tn", "xterm-256color", "-T", "TLXINFO.EXE", "-e", e,
            prog}));

  // x-terminal-emulator that is xterm under another name, or one of the wrappers that hand
  // their options on to xterm, takes xterm's options
  for (const char* real : {"xterm", "uxterm", "lxterm", "koi8rxterm"}) {
    SCOPED_TRACE(real);
    if (!fs::exists(bin(real))) executable(bin(real));
    fs::remove(bin("x-terminal-emulator"));
    fs::create_symlink(bin(real), bin("x-terminal-emulator"));
    EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).argv,
              (Args{bin("x-terminal-emulator").string(), "-geometry", "80x25", "-bg", "gray90",
                    "-fg", "black", "-tn", "xterm-256color", "-T", "TLXINFO.EXE", "-e", e, prog}));
  }

  // ... and another terminal only the common -e
  fs::remove(bin("x-terminal-emulator"));
  executable(bin("konsole"));
  fs::create_symlink(bin("konsole"), bin("x-terminal-emulator"));
  EXPECT_EQ(plan("Dosprmpt.pif /C TLXINFO.EXE", env()).argv,
            (Args{bin("x-terminal-emulator").string(), "-e", e, prog}));
  EXPECT_EQ(plan("Dosprmpt.pif", env()).argv, (Args{bin("x-terminal-emulator").string()}))
      << "the prompt alone: the terminal's own shell";
}

TEST_F(Plan, WriteOpensTheDocumentInTheWordProcessor) {
  std::string doc = (pkg() / "WTALLIX.DOC").string();
  EXPECT_EQ(plan("WRITE WTALLIX.DOC", env()).error, 2) << "no word processor at all";
  executable(bin("xdg-open"));
  EXPECT_EQ(plan("WRITE WTALLIX.DOC", env()).argv, (Args{bin("xdg-open").string(), doc}));
  executable(bin("libreoffice"));
  EXPECT_EQ(plan("WRITE wtallix.doc", env()).argv,
            (Args{bin("libreoffice").string(), "--writer", doc}));
  EXPECT_EQ(plan("WRITE WTALLIX.DOC", env({{"TALLIX_WRITE", "wp -x"}})).argv,
            (Args{"wp", "-x", doc}));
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
  executable(tmp.path() / "rec.sh", "#!/bin/sh\nwhile [ ! -e '" + go.string() +
                                        "' ]; do sleep 0.05; done\n"
                                        "{ echo \"$@\"; cut -d' ' -f6 /proc/$$/stat; } > '" +
                                        out.string() +
                                        ".tmp'\n"
                                        "mv '" +
                                        out.string() + ".tmp' '" + out.string() + "'\n");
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
  EXPECT_NE(std::stol(sid), static_cast<long>(::getsid(0)))
      << "the program has a session of its own";
}

// No descriptor of the shell reaches the started program, however high its number.
TEST(SpawnDetached, StartedProgramInheritsOnlyTheStandardDescriptors) {
  tallix_test::TempFolder tmp;
  fs::path secret = tmp.path() / "secret", out = tmp.path() / "fds";
  std::ofstream(secret) << "the shell's own file";
  int fd = ::open(secret.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::vector<int> held = {fd};
  for (int n : {7, 1023, 1024, 1500}) held.push_back(::dup2(fd, n));
  for (int h : held) ASSERT_GE(h, 0);
  executable(
      tmp.path() / "fds.sh",
      "#!/bin/sh\nfor f in /proc/$$/fd/*; do echo \"${f##*/} $(readlink \"$f\")\"; done > '" +
          out.string() + ".tmp'\nmv '" + out.string() + ".tmp' '" + out.string() + "'\n");
  EXPECT_GT(win::spawn_detached({(tmp.path() / "fds.sh").string()}), 31);
  for (int h : held) ::close(h);
  ASSERT_TRUE(appears(out));
  std::string fds = slurp(out);
  EXPECT_EQ(fds.find(secret.string()), std::string::npos) << fds;
  EXPECT_NE(fds.find("0 "), std::string::npos) << "the standard descriptors stay: " << fds;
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
