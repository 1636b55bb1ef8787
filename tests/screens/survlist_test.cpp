// The survey list: what it lists, how a survey is chosen or typed, and another folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "SCREENS.h"
#include "conio.h"
#include "headless.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
namespace fs = std::filesystem;
using tallix_test::ext;

// A row of the list's frame with nothing listed on it.
const std::string kEmptyRow = "  │" + std::string(74, ' ') + "│";

const std::string kDown = ext(80), kUp = ext(72), kPgDn = ext(81), kPgUp = ext(73), kHome = ext(71),
                  kEnd = ext(79), kF2 = ext(60);

// The names are in mixed case and written out of order, yet are expected in capitals and sorted:
// B, COMBINED, DEMO for PRO and COMBINED, DEMO, ORPHAN for DTA. The expected names and rows below
// rest on these two lists, so a file added here with a valid survey name shifts them.
struct Surveys : tallix_test::TempFolder {
  Surveys() {
    write("tallix.def", "\"current\",32,0");
    write("DEMO.PRO", "6,3,DEMO - Staff Survey of Office Services\r\nA,3\r\n");
    write("b.pro", "2,1,Bee keeping\r\n");
    write("demo.dta", "0,6,0,0,0\r\n");
    write("COMBINED.DTA", "0,6,0,0,0\r\n");
    write("combined.pro", "6,3,The two together\r\n");
    write("orphan.dta", "0,1,0,0,0\r\n");          // a data file without its profile
    write("toolongname.pro", "1,1,too long\r\n");  // names no survey can have
    write("bad name.pro", "1,1,blank\r\n");
    write("a.b.pro", "1,1,two dots\r\n");
    write("NOTES.TXT", "x");
    fs::create_directories(path() / "more");
    write("more/Z1.PRO", "1,1,In another folder\r\n");
  }
};

struct Case {
  const char* name;
  const char* ext;
  // True starts with an empty field and no bar, as for naming a new survey; false starts with the
  // first survey in the field and under the bar.
  bool fresh;
  std::string keys;
  bool taken;
  const char* chosen;
};

// Bar moves are counted from the first survey when fresh is false, so two Downs over the data
// files go COMBINED, DEMO, ORPHAN. When it is true the first Down only brings the bar to B. In the
// F2 case the first Enter accepts the folder "more" and the second takes its only survey, Z1. In
// demo.xpro the full stop brings a message, x answers it, and pro goes on after demo to make
// DEMOPRO.
const Case kCases[] = {
    {"a new name typed", "PRO", true, "new_1\r", true, "NEW_1"},
    {"Enter alone takes the first survey", "PRO", false, "\r", true, "B"},
    {"Down moves the bar", "PRO", false, kDown + "\r", true, "COMBINED"},
    {"past the end the bar stays", "PRO", false, kDown + kDown + kDown + "\r", true, "DEMO"},
    {"Up before the first stays", "PRO", false, kUp + "\r", true, "B"},
    {"End and Home", "PRO", false, kEnd + kHome + "\r", true, "B"},
    {"PgDn to the last", "PRO", false, kPgDn + "\r", true, "DEMO"},
    {"PgUp to the first", "PRO", false, kEnd + kPgUp + "\r", true, "B"},
    {"a fresh list starts with no bar", "PRO", true, kDown + "\r", true, "B"},
    {"typing replaces the name at the bar", "PRO", false, kDown + "x\r", true, "X"},
    {"a name of another survey typed", "PRO", false, "demo\r", true, "DEMO"},
    {"Esc", "PRO", false, kDown + "\x1b", false, ""},
    {"data files", "DTA", false, kDown + kDown + "\r", true, "ORPHAN"},
    {"a name is typed in capitals, at most 8 places", "PRO", true, "abcdefghij\r", true,
     "ABCDEFGH"},
    // the key after the message answers it and does nothing else
    {"a full stop is refused", "PRO", true, "demo.xpro\r", true, "DEMOPRO"},
    {"Enter on an empty field asks again", "PRO", true, "\rxq\r", true, "Q"},
    {"F2 lists another folder", "PRO", false, kF2 + "\b\b\bmore\r\r", true, "Z1"},
    {"F2 and Esc lists the folder again", "PRO", false, kF2 + "\x1b" + kDown + "\r", true,
     "COMBINED"},
};

TEST(Survlist, KeyTables) {
  for (const Case& c : kCases) {
    // A new folder for each case, so that one which changes folder through F2 has no effect on the
    // next.
    Surveys dir;
    hl::start(c.keys);
    task tk{"current", 32, 0};
    char dfds[DIRLEN] = "";
    // The name is read as well as written: one passed in would be offered again in the field, so
    // these cases start from an empty one.
    char name[BASELEN] = "";
    EXPECT_EQ(survlist(&tk, dfds, c.ext, "Choose the survey", c.fresh, name), c.taken) << c.name;
    // After Esc only the return value is checked; the name is left out of the test.
    if (c.taken) {
      EXPECT_EQ(std::string(name), c.chosen) << c.name;
    }
    EXPECT_EQ(hl::keys_left(), 0) << c.name;
  }
}

TEST(Survlist, NamesTitlesAndTheBar) {
  Surveys dir;
  // One key gives two key waits: the first snapshot is the list as it opens, the last is the list
  // after Down, when the missing second key ends the run.
  hl::start(kDown);
  task tk{"current", 32, 0};
  char dfds[DIRLEN] = "", name[BASELEN];
  EXPECT_THROW(survlist(&tk, dfds, "PRO", "Print a Survey Form: which survey?", false, name),
               hl::KeysExhausted);
  const console::Screen& s0 = hl::snapshots().front();
  EXPECT_TEXT(s0, 1, 1, "                              TALLIX for WINDOWS", 0x1E);
  EXPECT_TEXT(s0, 3, 3, "Print a Survey Form: which survey?", 0x70);
  EXPECT_TEXT(s0, 3, 4, "Folder: ", 0x70);
  EXPECT_TEXT(s0, 11, 4, "the current Directory", 0x1E);
  EXPECT_TEXT(s0, 9, 6, "[B       ]", 0x5E);
  EXPECT_TEXT(s0, 4, 9, " B         Bee keeping", 0x1E);
  EXPECT_TEXT(s0, 4, 10, " COMBINED  The two together", 0x70);
  EXPECT_TEXT(s0, 4, 11, " DEMO      DEMO - Staff Survey of Office Services", 0x70);
  EXPECT_ROW(s0, 12, kEmptyRow);
  EXPECT_CELL(s0, 3, 8, "┌", 0x71);
  const console::Screen& s1 = hl::snapshots().back();
  // The bar is a colour and not a mark: 0x1E has passed from row 9 to row 10, and the field must
  // follow it.
  EXPECT_TEXT(s1, 4, 9, " B         Bee keeping", 0x70);
  EXPECT_TEXT(s1, 4, 10, " COMBINED  The two together", 0x1E);
  EXPECT_TEXT(s1, 9, 6, "[COMBINED]", 0x5E);
}

TEST(Survlist, DataFilesWithTheTitlesOfTheirProfiles) {
  Surveys dir;
  hl::start("");
  task tk{"current", 22, 0};
  char dfds[DIRLEN] = "", name[BASELEN];
  EXPECT_THROW(survlist(&tk, dfds, "DTA", "More Data Added", false, name), hl::KeysExhausted);
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 4, 9, " COMBINED  The two together", 0x1E);
  EXPECT_TEXT(s, 4, 10, " DEMO      DEMO - Staff Survey of Office Services", 0x70);
  EXPECT_TEXT(s, 4, 11, " ORPHAN    ", 0x70);
  EXPECT_ROW(s, 12, kEmptyRow);
}

TEST(Survlist, AnEmptyFolderSaysSoAndAManyAreScrolled) {
  tallix_test::TempFolder dir;
  hl::start("");
  task tk{"current", 1, 0};
  char dfds[DIRLEN] = "", name[BASELEN];
  EXPECT_THROW(survlist(&tk, dfds, "PRO", "Make New Survey", true, name), hl::KeysExhausted);
  EXPECT_TEXT(hl::screen(), 5, 9, "No survey profiles (.PRO) in this folder", 0x70);

  // Numbers from 100 to 129 all have three digits, so sorting the names as text also puts them in
  // number order.
  for (int i = 0; i < 30; ++i) dir.write("S" + std::to_string(100 + i) + ".PRO", "1,1,t\r\n");
  // The list shows 13 surveys, on rows 9 to 21. PgDn takes the bar from S100 to S113 and two Downs
  // take it to S115; with that on the last row, the top row holds S103, twelve before it.
  hl::start(kPgDn + kDown + kDown);
  EXPECT_THROW(survlist(&tk, dfds, "PRO", "Make New Survey", false, name), hl::KeysExhausted);
  const console::Screen& s = hl::screen();
  EXPECT_TEXT(s, 4, 21, " S115      t", 0x1E);  // the 16th at the list's last row
  EXPECT_TEXT(s, 4, 9, " S103      t", 0x70);
  EXPECT_TEXT(s, 9, 6, "[S115    ]", 0x5E);
}

// A name the caller refused (another window has it, no such file) comes back: it stays in the
// field, the bar on it when it is listed, and Enter takes it again, not the survey at the bar.
TEST(Survlist, ANameGivenBackStaysInTheField) {
  struct Case {
    const char* name;
    bool fresh;
    const char* given;
    // DEMO is third in the sorted list, which starts on row 9, hence 11.
    int barrow;  // the list's row with the bar; 0: none
  } cases[] = {
      {"a listed name", false, "DEMO", 11},
      {"a name not listed", false, "LIM", 0},
      {"a new name", true, "LIM", 0},
  };
  for (const Case& c : cases) {
    Surveys dir;
    // Enter is the only key, so the result shows what the list itself put forward: if the given
    // name were ignored, the first case would return B.
    hl::start("\r");
    task tk{"current", 13, 0};
    char dfds[DIRLEN] = "", name[BASELEN];
    std::snprintf(name, sizeof name, "%s", c.given);
    EXPECT_TRUE(survlist(&tk, dfds, "PRO", "Title of Survey: choose the survey", c.fresh, name))
        << c.name;
    EXPECT_EQ(std::string(name), c.given) << c.name;
    const console::Screen& s = hl::snapshots().back();
    // The field is 8 places wide, so the name is padded and cut to match: LIM is followed by five
    // blanks.
    EXPECT_TEXT(s, 9, 6, "[" + (std::string(c.given) + "        ").substr(0, 8) + "]", 0x5E)
        << c.name;
    // Column 5 holds the first letter of each name. Checking all three rows shows both that the
    // bar is where it belongs and that no other row has it, or that none has it when barrow is 0.
    for (int r = 9; r <= 11; ++r)
      EXPECT_EQ(s.at(5, r).attr, r == c.barrow ? 0x1E : 0x70) << c.name << ", row " << r;
  }
}

TEST(Survlist, ARefusedCharacterIsExplained) {
  Surveys dir;
  // The keys run out while the message waits for its answer, so it is still on the screen when
  // examined, and the field below holds only the two accepted letters.
  hl::start("de.");
  task tk{"current", 1, 0};
  char dfds[DIRLEN] = "", name[BASELEN];
  EXPECT_THROW(survlist(&tk, dfds, "PRO", "Make New Survey", true, name), hl::KeysExhausted);
  EXPECT_EQ(hl::bells(), 1);
  EXPECT_TEXT(hl::screen(), 3, 24, NAMEMSG, 0x70);
  EXPECT_TEXT(hl::screen(), 9, 6, "[DE      ]", 0x5E);
}

}  // namespace
