// The folder dialogue: the answer, what it keeps in tallix.def and what it tells the user.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <cstring>
#include <string>

#include "SCREENS.h"
#include "conio.h"
#include "headless.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
namespace fs = std::filesystem;
using tallix_test::ext;

// Whether any screen shown at a key wait had `text` at (col, row).
bool said(int col, int row, const std::string& text) {
  // Goes through the screen kept at each key wait, not just the last one: a message is answered by
  // a key and the dialogue goes on, so the final screen need not show it.
  for (const console::Screen& s : hl::snapshots())
    if (tallix_test::text_at(s, col, row, text)) return true;
  return false;
}

// Gives each test a one-line tallix.def and real folders for its answers to name. The variable
// points drive D at drive_d, so that "d" and "D:" find a folder on a machine without such a drive.
struct Folder : tallix_test::TempFolder {
  Folder() {
    write("tallix.def", "\"current\",32,4");
    fs::create_directories(path() / "data");
    fs::create_directories(path() / "drive_d");
    // Ten letters, a backslash, eleven letters and a closing backslash make 23, the longest folder
    // tallix.def keeps; the next line has one letter more and makes 24.
    fs::create_directories(path() / "abcdefghij" / "klmnopqrstu");   // 23 with its backslashes
    fs::create_directories(path() / "abcdefghij" / "klmnopqrstuv");  // 24
    ::setenv("TALLIX_DRIVE_D", (path() / "drive_d").c_str(), 1);
  }
  // The environment belongs to the whole process, so without this the next test would inherit a
  // path into this test's folder.
  ~Folder() { ::unsetenv("TALLIX_DRIVE_D"); }
};

struct Case {
  const char* name;
  std::string keys;
  const char* before;  // the prefix in use
  bool taken;
  const char* dfds;  // afterwards
  // Also gives the folder name expected in the task itself, which must agree with the file.
  const char* def;   // tallix.def afterwards
  const char* told;  // a message on row 17, or nullptr
  int bells;
};

// The x after a refusal is the key that answers the message and must not reach the field: in
// da"xta the quote is refused, x is used up and ta follows, giving DATA.
const Case kCases[] = {
    {"a folder of the package's folder", "data\r", "", true, "DATA\\", "\"DATA\\\",32,4", nullptr,
     0},
    {"a drive letter gets its colon", "d\r", "", true, "D:", "\"D:\",32,4", nullptr, 0},
    {"blanks in front are dropped", "  d:\r", "", true, "D:", "\"D:\",32,4", nullptr, 0},
    {"Enter takes the folder shown", "\r", "D:", true, "D:", "\"D:\",32,4", nullptr, 0},
    {"an empty field is the package's folder", "\b\b\r", "D:", true, "", "\"current\",32,4",
     nullptr, 0},
    {"23 characters are kept", "abcdefghij\\klmnopqrstu\r", "", true, "ABCDEFGHIJ\\KLMNOPQRSTU\\",
     "\"ABCDEFGHIJ\\KLMNOPQRSTU\\\",32,4", nullptr, 0},
    {"24 are used for this run only", "abcdefghij\\klmnopqrstuv\\\rx", "", true,
     "ABCDEFGHIJ\\KLMNOPQRSTUV\\", "\"current\",32,4",
     "For this run only: a folder over 23 characters is not kept. Press a key", 1},
    {"Esc keeps the folder as it was", "data\x1b", "D:", false, "D:", "\"current\",32,4", nullptr,
     0},
    {"a folder that is not there is refused", "nothere\rx\x1b", "", false, "", "\"current\",32,4",
     "There is no such folder. Press a key to try again", 1},
    {"a drive that is not ready is refused", "q:\rx\b\b\bdata\r", "", true, "DATA\\",
     "\"DATA\\\",32,4", "There is no such folder. Press a key to try again", 1},
    {"no double quote", "da\"xta\r", "", true, "DATA\\", "\"DATA\\\",32,4",
     "A folder's name holds no double quote and no comma", 1},
    {"no comma", "da,xta\r", "", true, "DATA\\", "\"DATA\\\",32,4",
     "A folder's name holds no double quote and no comma", 1},
    {"Up and PgUp do nothing here", "data" + ext(72) + ext(73) + "\r", "", true, "DATA\\",
     "\"DATA\\\",32,4", nullptr, 0},
};

TEST(Getfolder, KeyTables) {
  for (const Case& c : kCases) {
    Folder dir;
    hl::start(c.keys);
    task tk{"current", 32, 4};
    char dfds[DIRLEN];
    std::strcpy(dfds, c.before);
    EXPECT_EQ(getfolder(&tk, dfds), c.taken) << c.name;
    EXPECT_EQ(std::string(dfds), c.dfds) << c.name;
    EXPECT_EQ(dir.read("tallix.def"), c.def) << c.name;
    std::string def = c.def;
    // The name in memory must match the file even where dfds does not: with 24 characters dfds
    // holds the long path while both stay "current".
    EXPECT_EQ("\"" + std::string(tk.name) + "\",32,4", def) << c.name << ": the task follows";
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    if (c.told) {
      EXPECT_TRUE(said(5, 17, c.told)) << c.name;
    }
    EXPECT_EQ(hl::keys_left(), 0) << c.name;
    int files = 0;
    // Only the top folder is listed and a directory adds 0, so 1 means tallix.def alone.
    for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1) << c.name << ": no work file is left";
  }
}

TEST(Getfolder, TheDialogue) {
  Folder dir;
  // With no keys the dialogue draws itself and throws at its first key wait, which leaves the
  // opening screen to be examined.
  hl::start("");
  task tk{"D:", 1, 0};
  char dfds[DIRLEN] = "D:";
  EXPECT_THROW(getfolder(&tk, dfds), hl::KeysExhausted);
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 1, 1, "                              TALLIX for WINDOWS", 0x1E);
  EXPECT_CELL(s, 3, 5, "╔", 0x71);
  EXPECT_CELL(s, 79, 15, "╝", 0x71);
  EXPECT_TEXT(s, 10, 7, "Please enter the Drive letter or complete Directory/Path for", 0x70);
  EXPECT_TEXT(s, 10, 8, "the folder that holds the survey files (.PRO and .DTA)", 0x70);
  EXPECT_TEXT(s, 9, 13, "[D:                            ]", 0x5E);
  EXPECT_EQ(s.cursor_col(), 12);
  EXPECT_EQ(s.cursor_row(), 13);
}

}  // namespace
