// The task read from tallix.def, the file written again, and the directory prefix of its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "SCREENS.h"
#include "conio.h"
#include "headless.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;

// Each row pairs the text of the file with the task read from it. Fields missing at the end of the
// line count as 0, so "current",11 gives port 0, and a name whose quote is never closed makes the
// whole line count as empty: "unclosed,1,0 gives neither its name nor its code 1. A backslash is
// an ordinary character, even just before the closing quote.
TEST(Readtask, TakesNameCodeAndPort) {
  struct Case {
    const char* file;
    const char* name;
    short code, port;
  } cases[] = {
      {"\"current\",1,0", "current", 1, 0},
      {"\"\",2,0", "", 2, 0},
      {"\"C:\\DATA\\\",32,1", "C:\\DATA\\", 32, 1},
      {"\"D:\",12,-3", "D:", 12, -3},
      {"\"a name of thirty-nine characters, no...\",1,7", "a name of thirty-nine characters, no...",
       1, 7},
      {"\"a name of forty characters is cut short!\",1,7",
       "a name of forty characters is cut short", 1, 7},  // the 39 places of the name
      {"\"current\",11", "current", 11, 0},
      {"\"current\"", "current", 0, 0},
      {"\"unclosed,1,0", "", 0, 0},
      {"", "", 0, 0},
  };
  for (const auto& c : cases) {
    tallix_test::TempFolder dir;
    dir.write("tallix.def", c.file);
    hl::start("");
    task tk;
    readtask(&tk);
    EXPECT_EQ(std::string(tk.name), c.name) << c.file;
    EXPECT_EQ(tk.code, c.code) << c.file;
    EXPECT_EQ(tk.port, c.port) << c.file;
    EXPECT_TRUE(hl::snapshots().empty()) << "nothing asked: " << c.file;
  }
}

// A missing file ends the program with status 0, which the headless console turns into a
// ProgramExit exception so that the test can look at the screen afterwards.
TEST(Readtask, WithoutTheFileTheUserIsToldToStartFromWindows) {
  tallix_test::TempFolder dir;
  hl::start("x");
  task tk;
  try {
    readtask(&tk);
    ADD_FAILURE() << "the program went on";
  } catch (const hl::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  ASSERT_EQ(hl::snapshots().size(), 1u);
  EXPECT_TEXT(hl::snapshots()[0], 10, 10, "Please start the program from WINDOWS", 0x70);
  EXPECT_TEXT(hl::snapshots()[0], 10, 12, "See Readme.TXT for starting instructions", 0x70);
  EXPECT_TEXT(hl::snapshots()[0], 10, 14, "Press a key", 0x70);
  // The program leaves a visible cursor and attribute 0x07, light grey on black, not the 0x70 of
  // its message.
  EXPECT_FALSE(hl::screen().cursor_shape().hidden());
  EXPECT_EQ(hl::screen().at(1, 1).attr, 0x07);
}

TEST(Savetask, WritesTheShellsLayoutInOneStep) {
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"current\",1,0");
  task tk{"C:\\SURVEYS\\", 32, -3};
  EXPECT_TRUE(savetask(&tk));
  EXPECT_EQ(dir.read("tallix.def"), "\"C:\\SURVEYS\\\",32,-3");
  // Counting the folder's entries shows that only tallix.def remains after the save.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) ++files, (void)e;
  EXPECT_EQ(files, 1) << "no work file is left";
}

TEST(Savetask, AFolderThatCannotBeWrittenKeepsTheOldFile) {
  // /sys takes no new file, not even from root: the program's folder cannot be written
  std::filesystem::path old = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back below. EXPECT_FALSE lets
  // the test run on to that line even when the check fails.
  std::filesystem::current_path("/sys");
  task tk{"D:", 1, 0};
  EXPECT_FALSE(savetask(&tk));
  std::filesystem::current_path(old);
}

// Only the exact lower-case "current" and a blank name mean no prefix; "Current" is a folder like
// any other. Otherwise leading spaces go, letters become capitals and one backslash closes the
// name, so "  e:\x" becomes "E:\X\". A bare drive gets its colon but no backslash.
TEST(Taskdir, TheNameInTheDirectoryDialoguesForms) {
  struct Case {
    const char* name;
    const char* dfds;
  } cases[] = {
      {"current", ""},
      {"", ""},
      {"   ", ""},
      {"c", "C:"},
      {"d:", "D:"},
      {"c:\\data", "C:\\DATA\\"},
      {"C:\\DATA\\", "C:\\DATA\\"},
      {"  e:\\x", "E:\\X\\"},
      {"Current", "CURRENT\\"},
      {"\\surveys", "\\SURVEYS\\"},
  };
  for (const auto& c : cases) {
    task tk{};
    std::snprintf(tk.name, sizeof tk.name, "%s", c.name);
    char dfds[DIRLEN];
    taskdir(&tk, dfds);
    EXPECT_EQ(std::string(dfds), c.dfds) << c.name;
  }
}

TEST(Names, WhatASurveysNameMayHold) {
  for (int ch = 1; ch < 256; ++ch) {
    bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
              std::string("_-$!#%&").find(static_cast<char>(ch)) != std::string::npos;
    EXPECT_EQ(namechar(ch), ok) << ch;
    EXPECT_EQ(namerule("AB", ch) == nullptr, ok) << ch;
  }
  // A name holds eight characters at most: 'H' may still be the eighth, while 'I' as the ninth is
  // refused although the character itself is allowed.
  EXPECT_EQ(namerule("ABCDEFGH", 'I'), NAMEMSG);
  EXPECT_EQ(namerule("ABCDEFG", 'H'), nullptr);
  // Zero stands outside the loop because a lookup with strchr would match the string's terminator
  // and accept it.
  EXPECT_EQ(namechar(0), false);
}

}  // namespace
