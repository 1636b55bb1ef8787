// The hand-off file: the exact bytes the writer makes, the shell's reader over the files it may
// find (its 40-count limit, the 0xFF byte, the port character), and the name and the port
// carried by a menu command from the previous file to the new one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "screen_test.h"
#include "shell_run.h"

using namespace shell_test;

namespace {

// All cases write to the same folder, so the short "x" line after the longer C:\DATA one also
// shows that the old contents are replaced, with no tail left behind.
TEST(Saveinfo, WritesTheLineWithoutLineEnd) {
  tallix_test::TempFolder tmp;
  win::headless::start({});
  struct Case {
    const char* name;
    short code, port;
    std::string bytes;
  } cases[] = {
      {"", 41, 0, "\"\",41,0"},
      {"current", 3, 0, "\"current\",3,0"},
      {"C:\\DATA", 21, 2, "\"C:\\DATA\",21,2"},
      {"x", 0, -3, "\"x\",0,-3"},
      {"y", 48, 17, "\"y\",48,17"},
  };
  for (const auto& c : cases) {
    saveinfo(NULL, c.name, c.code, c.port);
    EXPECT_EQ(tmp.read("tallix.def"), c.bytes);
  }
  // The shell reports a failed write in a message box, so an empty list means no case raised one.
  EXPECT_TRUE(win::headless::boxes().empty());
}

// The letters run a to z and start again, so a name cut short or shifted compares unequal; none of
// them is a quote, a comma or 0xFF, which the reader treats specially.
std::string chars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The limit covers the whole line, not just the name. The port is still reached while name length
// plus code digits come to 38 (36 + 2, 37 + 1); at 39 (37 + 2, 38 + 1) the name survives but the
// port is 0.
TEST(Readinfo, TakesNameAndPortAsTheRulesSay) {
  tallix_test::TempFolder tmp;
  struct Case {
    const char* what;
    // The 0xFF row splits its literal because a hex escape would otherwise take the following c
    // and d as further digits.
    std::string file;  // "-" for no file
    std::string name;
    // One character less '0': in the row with a comma in the name, 'c' is taken as the port, 99 -
    // 48 = 51.
    short port;
  } cases[] = {
      {"no file", "-", "", 0},
      {"empty file", "", "", 0},
      {"the shell's own file", "\"current\",3,2", "current", 2},
      {"a two-character port gives its first", "\"ab\",41,17", "ab", 1},
      {"a minus sign reads as 45 - 48", "\"ab\",41,-3", "ab", -3},
      {"a comma in the name", "\"ab,cd\",3,0", "", 'c' - '0'},
      {"0xFF inside the name",
       "\"ab\xFF"
       "cd\",3,2",
       "", 0},
      {"0xFF after the name", "\"abc\"\xFF,3,2", "abc", 0},
      {"no closing quote", "\"abc", "", 0},
      {"no port character", "\"abc\",3,", "abc", 0},
      {"characters before the quote", "pre\"x\",3,1", "prex", 1},
      {"a comma before the quote", ",\"ab\",3,1", "", 3},
      {"39 characters", "\"" + chars(39) + "\",41,0", chars(39), 0},
      {"40 characters", "\"" + chars(40) + "\",41,0", "", 0},
      {"36 characters and a two-digit code", "\"" + chars(36) + "\",41,5", chars(36), 5},
      {"37 characters and a two-digit code", "\"" + chars(37) + "\",41,5", chars(37), 0},
      {"37 characters and a one-digit code", "\"" + chars(37) + "\",3,5", chars(37), 5},
      {"38 characters and a one-digit code", "\"" + chars(38) + "\",3,5", chars(38), 0},
      {"a long line stops at the limit", chars(200), "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(tmp.path() / "tallix.def");
    if (c.file != "-") tmp.write("tallix.def", c.file);
    char dfds[CARRYLEN];
    // No row expects 99, and the X fill below leaves no terminator, so a reader that returns
    // without setting both results fails even on a missing file.
    short port = 99;
    std::memset(dfds, 'X', sizeof dfds);
    readinfo(dfds, &port);
    EXPECT_EQ(std::string(dfds), c.name);
    EXPECT_EQ(port, c.port);
  }
}

// A command given with this previous file leaves this new file.
TEST(Carry, NameAndPortGoFromThePreviousFileToTheNext) {
  tallix_test::TempFolder tmp;
  struct Case {
    const char* what;
    std::string before;
    // The code written is the id less 10 (31 gives 21), except for 14, which writes 0.
    int id;
    std::string after;
  } cases[] = {
      {"first command ever", "-", 31, "\"\",21,0"},
      {"name current and port 2", "\"current\",3,2", 31, "\"current\",21,2"},
      {"port 17", "\"ab\",3,17", 51, "\"ab\",41,1"},
      {"port -3", "\"ab\",3,-3", 51, "\"ab\",41,-3"},
      {"a name with a comma", "\"ab,cd\",3,0", 51, "\"\",41,51"},
      {"0xFF", "\"ab\xFF\",3,2", 51, "\"\",41,0"},
      {"39 characters", "\"" + chars(39) + "\",41,0", 52, "\"" + chars(39) + "\",42,0"},
      {"40 characters", "\"" + chars(40) + "\",41,0", 52, "\"\",42,0"},
      {"Save and Exit", "\"current\",3,2", 14, "\"\",0,2"},
      {"Instructions", "\"current\",3,2", 46, "\"current\",36,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(tmp.path() / "tallix.def");
    if (c.before != "-") tmp.write("tallix.def", c.before);
    // The second step runs only when the loop would wait again, so the command is handled before
    // the close is posted. The window is looked up inside the step because WinMain has not yet run
    // when the list is built.
    run_shell({}, {[&] {
                     PostMessage(win::headless::main_window(), WM_COMMAND,
                                 static_cast<WPARAM>(c.id), 0);
                   },
                   [] { close_by_system_menu(); }});
    EXPECT_EQ(tmp.read("tallix.def"), c.after);
  }
}

}  // namespace
