// The menu commands over the whole command table: the hand-off file each one writes and the
// program each one starts, "&Save and Exit", and the failures of writing and starting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core.h"
#include "hostfile.h"
#include "screen_test.h"
#include "shell_run.h"

using namespace shell_test;

namespace {

// Runs the shell on the headless window layer, posts menu command numbers to its main window, and
// checks what the command leaves behind: the text of tallix.def, the command lines handed to
// WinExec, message boxes, beeps and timer calls. One table of command numbers drives both the run
// over all rows and the comparison with the menu resource; the other tests take single commands
// and vary the earlier file or make a write or a start fail. A test first runs the shell to its
// end and then reads the records, which stay readable after the run.
struct Row {
  int id;
  int code;
  std::string started;  // the command line given to WinExec, or "" for none
};

// In each row the code is the command number less 10: 51 gives 41, and 0 gives -10. The order
// matters too, since the rows with a program are compared in sequence with the items of the menu.
// Command 14 has no row, because it ends the shell and needs a test of its own.
const Row kTable[] = {
    {11, 1, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {12, 2, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {13, 3, "Dosprmpt.pif /C TLXADD.EXE"},
    {21, 11, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {22, 12, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {23, 13, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {24, 14, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {25, 15, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {26, 16, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {27, 17, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {28, 18, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {31, 21, "Dosprmpt.pif /C TLXRESP.EXE"},
    {32, 22, "Dosprmpt.pif /C TLXRESP.EXE"},
    {33, 23, "Dosprmpt.pif /C TLXRESP.EXE"},
    {41, 31, "Dosprmpt.pif /C TLXRESP.EXE"},
    {42, 32, "Dosprmpt.pif /C TLXMAKE.EXE"},
    {43, 33, "Dosprmpt.pif /C TLXRESP.EXE"},
    {44, 34, "Dosprmpt.pif /C TLXRESP.EXE"},
    {45, 35, "Dosprmpt.pif /C TLXRESP.EXE"},
    {46, 36, "WRITE WTALLIX.DOC"},
    {51, 41, "Dosprmpt.pif /C TLXINFO.EXE"},
    {52, 42, "Dosprmpt.pif /C TLXINFO.EXE"},
    {53, 43, "Dosprmpt.pif /C TLXINFO.EXE"},
    {54, 44, "Dosprmpt.pif /C TLXINFO.EXE"},
    {55, 45, "Dosprmpt.pif /C TLXINFO.EXE"},
    {56, 46, "Dosprmpt.pif /C TLXINFO.EXE"},
    {57, 47, "Dosprmpt.pif /C TLXINFO.EXE"},
    {58, 48, "Dosprmpt.pif /C TLXINFO.EXE"},
    // numbers without a row: the file is written, nothing is started
    {0, -10, ""},
    {10, 0, ""},
    {15, 5, ""},
    {20, 10, ""},
    {29, 19, ""},
    {30, 20, ""},
    {34, 24, ""},
    {40, 30, ""},
    {47, 37, ""},
    {50, 40, ""},
    {59, 49, ""},
    {99, 89, ""},
};

class Command : public ::testing::Test {
 protected:
  // Runs the shell, chooses the command from its menu, then closes the window; the exit code.
  int choose(int id, win::headless::Options opt = {}) {
    // The steps run in the order given. The command is posted rather than sent, so it reaches the
    // shell through its message loop like a real menu choice.
    return run_shell(opt, {
                              [id] {
                                PostMessage(win::headless::main_window(), WM_COMMAND,
                                            static_cast<WPARAM>(id), 0);
                              },
                              [] { close_by_system_menu(); },
                          });
  }
  std::vector<std::string> started() const {
    std::vector<std::string> s;
    for (const auto& st : win::headless::started()) {
      // A wrong show state is reported with its command line but does not stop the loop, so
      // callers still get the full list to compare.
      EXPECT_EQ(st.show, SW_SHOWMAXIMIZED) << st.cmdline;
      s.push_back(st.cmdline);
    }
    return s;
  }
  tallix_test::TempFolder tmp;
};

TEST_F(Command, EveryCommandWritesItsCodeAndStartsItsProgram) {
  for (const Row& r : kTable) {
    SCOPED_TRACE("command " + std::to_string(r.id));
    // The folder is shared by all rows of this loop. With no earlier file there is no name or port
    // to carry over, which is why each row expects an empty name and a final 0.
    std::filesystem::remove(tmp.path() / "tallix.def");
    EXPECT_EQ(choose(r.id), 0);
    EXPECT_EQ(tmp.read("tallix.def"), "\"\"," + std::to_string(r.code) + ",0");
    // For a row without a program this stays empty, so the comparison also proves that nothing was
    // started.
    std::vector<std::string> want;
    if (!r.started.empty()) want.push_back(r.started);
    EXPECT_EQ(started(), want);
    EXPECT_TRUE(win::headless::boxes().empty());
  }
}

TEST_F(Command, EveryMenuItemSendsItsCommandNumber) {
  // The menu resource and the table agree: each item's number is a row above with a program
  // or one of the two special commands.
  win::headless::start({});
  HMENU m = LoadMenu(win::instance(wtallix_module), "WTALLIX");
  ASSERT_NE(m, nullptr);
  std::vector<int> ids;
  for (const auto& pop : m->items)
    for (const auto& it : pop.items) ids.push_back(it.id);
  std::vector<int> rows;
  for (const Row& r : kTable)
    if (!r.started.empty() || r.id == 14) rows.push_back(r.id);
  // The first three rows are 11, 12 and 13, so position 3 puts 14 between 13 and 21, its place in
  // the menu. A row added before that point shifts it.
  rows.insert(rows.begin() + 3, 14);
  EXPECT_EQ(ids, rows);
}

TEST_F(Command, OverviewOfProgramWithoutAPreviousFileWritesSevenBytes) {
  choose(51);
  EXPECT_EQ(tmp.read("tallix.def"), std::string("\"\",41,0"));
  // Two quotes, a comma, two digits, a comma and one digit make 7: no line end follows.
  EXPECT_EQ(tmp.read("tallix.def").size(), 7u);
}

TEST_F(Command, FilesCombinedWithNameCurrentWritesThirteenBytes) {
  tmp.write("tallix.def", "\"current\",41,0");
  choose(13);
  // The name in the earlier file is kept and only the code changes, from 41 to 3.
  EXPECT_EQ(tmp.read("tallix.def"), "\"current\",3,0");
  EXPECT_EQ(tmp.read("tallix.def").size(), 13u);
  EXPECT_EQ(started(), std::vector<std::string>{"Dosprmpt.pif /C TLXADD.EXE"});
}

TEST_F(Command, SaveAndExitEmptiesTheNameKeepsThePortStartsNothingAndEnds) {
  tmp.write("tallix.def", "\"C:\\SURVEYS\",21,2");
  // The shell ends by the command itself: the step that would close the window never runs.
  int rc = run_shell({}, {
                             [] { PostMessage(win::headless::main_window(), WM_COMMAND, 14, 0); },
                             [] { ADD_FAILURE() << "the shell went on after Save and Exit"; },
                         });
  EXPECT_EQ(rc, 0);
  // The old name and code 21 give way to an empty name and 0, while the last field keeps its 2.
  EXPECT_EQ(tmp.read("tallix.def"), "\"\",0,2");
  EXPECT_TRUE(started().empty());
  bool killed = false;
  // An entry with `set` false is a timer being stopped; the shell's timer has id 1.
  for (const auto& t : win::headless::timer_calls()) killed = killed || (!t.set && t.id == 1);
  EXPECT_TRUE(killed) << "the timer is stopped";
  EXPECT_TRUE(IsWindow(win::headless::main_window())) << "the window is not destroyed by the shell";
}

TEST_F(Command, TheMenuStaysUsableForFurtherCommands) {
  run_shell({}, {
                    [] { PostMessage(win::headless::main_window(), WM_COMMAND, 51, 0); },
                    [] { PostMessage(win::headless::main_window(), WM_COMMAND, 13, 0); },
                    [] { PostMessage(win::headless::main_window(), WM_COMMAND, 46, 0); },
                    [] { close_by_system_menu(); },
                });
  EXPECT_EQ(started(),
            (std::vector<std::string>{"Dosprmpt.pif /C TLXINFO.EXE", "Dosprmpt.pif /C TLXADD.EXE",
                                      "WRITE WTALLIX.DOC"}));
  // Each command overwrites the file, so only the last one's code is left: 46 gives 36.
  EXPECT_EQ(tmp.read("tallix.def"), "\"\",36,0");
}

TEST_F(Command, FileThatCannotBeMadeGivesBeepAndBoxAndTheProgramIsStillStarted) {
  // A folder of that name makes opening the file for writing fail.
  std::filesystem::create_directory(tmp.path() / "tallix.def");  // a folder in its place
  choose(52);
  EXPECT_EQ(win::headless::beeps(), std::vector<UINT>{0});
  ASSERT_EQ(win::headless::boxes().size(), 1u);
  const auto& b = win::headless::boxes()[0];
  EXPECT_EQ(b.text, "Error In Writing File to Drive.");
  EXPECT_EQ(b.caption, "File Error.");
  EXPECT_EQ(b.type, MB_ICONEXCLAMATION | MB_OK);
  EXPECT_EQ(b.type, 0x30);
  EXPECT_EQ(b.owner, win::headless::main_window());
  EXPECT_EQ(started(), std::vector<std::string>{"Dosprmpt.pif /C TLXINFO.EXE"});
}

TEST_F(Command, WriteThatDoesNotReachTheDiskGivesTheSameBox) {
  ::setenv("TALLIX_FAULT", "write:1+:full", 1);  // a full disk
  dos::hostfile::fault_restart();
  choose(53);
  ::unsetenv("TALLIX_FAULT");
  // The fault is lifted before the checks, because a failing ASSERT leaves the test at once and
  // would otherwise carry the full disk into later tests.
  dos::hostfile::fault_restart();
  EXPECT_EQ(win::headless::beeps(), std::vector<UINT>{0});
  ASSERT_EQ(win::headless::boxes().size(), 1u);
  EXPECT_EQ(win::headless::boxes()[0].text, "Error In Writing File to Drive.");
  EXPECT_EQ(started(), std::vector<std::string>{"Dosprmpt.pif /C TLXINFO.EXE"});
}

TEST_F(Command, ProgramThatCannotBeStartedIsNotReported) {
  EXPECT_EQ(choose(11, win::headless::Options{1024, 768, true, 2, {}}), 0);
  EXPECT_EQ(tmp.read("tallix.def"), "\"\",1,0");
  // The command line is listed although the start fails: the record shows the attempt, not its
  // success.
  EXPECT_EQ(started(), std::vector<std::string>{"Dosprmpt.pif /C TLXMAKE.EXE"});
  EXPECT_TRUE(win::headless::boxes().empty());
  EXPECT_TRUE(win::headless::beeps().empty());
}

}  // namespace
