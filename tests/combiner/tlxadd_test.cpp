// The combiner run from start to end in-process: the hand-off file, the order of the dialogues,
// the confirmation, the combination, every failure and what each leaves on disk.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/resource.h>

#include "TLXADD.h"
#include "combiner_test.h"

using namespace cbt;
using console::headless::bells;
using console::headless::snapshots;
using tallix_test::row_trimmed;
namespace fs = std::filesystem;

// Everything in a folder: each file's bytes, a folder as "<folder>", a link as where it points.
static std::map<std::string, std::string> disk(const fs::path& dir) {
  // Keyed by name, so two maps compare equal only when the same names hold the same bytes,
  // whatever order the directory is listed in.
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Links are tested first because is_directory and the ifstream both follow them. ReadErrors
    // puts a link to an unreadable target in the folder, and only the place it points to can be
    // compared.
    if (e.is_symlink()) {
      m[e.path().filename()] = "<link to " + fs::read_symlink(e.path()).string() + ">";
    } else if (e.is_directory()) {
      m[e.path().filename()] = "<folder>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      m[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return m;
}

// The first nine keys give the three names, so snapshots()[9] is the confirmation in tests that
// start with these names. The y answers it and the blank is the key the result or error message
// waits for.
static const char kRun[] = "demo\ra\rb\ry ";  // DEMO.PRO, A.DTA, B.DTA, yes, the result's key

// The worked example: 2 questions of 3 and 2 choices, 3 groups, bypass 8.
struct Example : ::testing::Test {
  Folder dir;
  std::string pro = profile(3, {3, 2});
  // Cell j of cells(n, base) is {base + j, 2 * (base + j)}, so a starts {1, 2} and b starts {101,
  // 202}. The size is groups x bypass + questions: 3 x 8 + 2 = 26 for b, and one more block of 8
  // makes the 34 of a.
  Cells a = cells(34, 0), b = cells(26, 100);
  void SetUp() override { fresh(); }
  // The folder as at the start: tallix.def, DEMO.PRO, A.DTA and B.DTA alone.
  void fresh() {
    // remove_all also takes the folders with contents that some failure cases create. Tests with a
    // table of cases call this again for each case, since SetUp runs once per test only.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    dir.def("current");
    dir.write("DEMO.PRO", pro);
    // The third header field is the skip. With 4 here the file has the extra block and 34 cells;
    // B.DTA has 0 and so 26.
    dir.write("A.DTA", data("10,2,4,3,5", a));
    dir.write("B.DTA", data("4,2,0,1,1", b));
  }
  // An older pair that a failure must leave as it is.
  void older() {
    dir.write("COMBINED.DTA", data("1,2,0,0,0", cells(26, 7)));
    dir.write("combined.pro", "old profile\r\n");
  }
  // The first 8 cells are the extra block, which b lacks, and pass through unchanged. From cell 9
  // on b lags by 8: cell 9 is a[8] + b[0] = {9 + 101, 18 + 202} = {110, 220}, and cell 34 is a[33]
  // + b[25] = {160, 320}.
  Cells expect_ab() const {
    Cells w;
    for (int j = 1; j <= 34; ++j)
      if (j <= 8) w.push_back(a[j - 1]);
      else w.push_back({a[j - 1].first + b[j - 9].first, a[j - 1].second + b[j - 9].second});
    return w;
  }
};

TEST_F(Example, FirstFileCarriesTheExtraBlock) {
  ASSERT_EQ(run_main(kRun), 0);
  std::string c = dir.read("COMBINED.DTA");
  // Responses 10 + 4, skip 4 + 0, matches 3 + 1 and non-matches 5 + 1 are sums; the 2 is the
  // number of questions and is not added.
  EXPECT_EQ(header_line(c), "14,2,4,4,6");
  EXPECT_EQ(body(c), expect_ab());
  EXPECT_EQ(c.substr(0, 12), "14,2,4,4,6\r\n");  // DOS line ends
  EXPECT_EQ(dir.read("combined.pro"), pro);
  // The whole set of names is compared, so a work file left behind fails the test as surely as a
  // missing result.
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"tallix.def", "DEMO.PRO", "A.DTA", "B.DTA",
                                                      "COMBINED.DTA", "combined.pro"}));
}

TEST_F(Example, ReplacesAnOlderPair) {
  // The old pair has other contents than the expected result, so a run that left either file in
  // place would be noticed.
  older();
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  EXPECT_EQ(dir.read("combined.pro"), pro);
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"tallix.def", "DEMO.PRO", "A.DTA", "B.DTA",
                                                      "COMBINED.DTA", "combined.pro"}));
}

// The files are named in the other order, so the block of 8 must now come from the second one.
// Sums do not depend on the order, hence the same expected cells as with kRun.
TEST_F(Example, SecondFileCarriesTheExtraBlock) {
  ASSERT_EQ(run_main("demo\rb\ra\ry "), 0);
  std::string c = dir.read("COMBINED.DTA");
  EXPECT_EQ(header_line(c), "14,2,4,4,6");
  EXPECT_EQ(body(c), expect_ab());
}

TEST_F(Example, ResultScreen) {
  ASSERT_EQ(run_main(kRun), 0);
  // The result is read from the last key wait, because the screen is cleared once that key is
  // pressed. What the program leaves behind is checked separately below through screen().
  const auto& s = last_wait();
  EXPECT_EQ(row_trimmed(s, 5), "    The combined data has been placed in the File <COMBINED.DTA>");
  EXPECT_EQ(row_trimmed(s, 6),
            "    and a new duplicate profile file named <COMBINED.PRO> has been created");
  EXPECT_EQ(row_trimmed(s, 7), "    PRESS ANY KEY");
  const auto& end = console::headless::screen();
  EXPECT_EQ(row_trimmed(end, 5), "");
  // 0x07 is light grey on black, the usual DOS text colours. The blank row, this attribute and the
  // visible cursor together show that the terminal is handed back in its normal state.
  EXPECT_EQ(end.at(1, 1).attr, 0x07);
  EXPECT_FALSE(end.cursor_shape().hidden());
}

TEST_F(Example, HeadersAddFieldByField) {
  // Skip 0 in both files means neither has the extra block, so 26 cells are added one to one with
  // no shift. Cell 1 becomes {1 + 51, 2 + 102} = {52, 104}.
  dir.write("A.DTA", data("10,2,0,3,5", cells(26)));
  dir.write("B.DTA", data("4,2,0,1,1", cells(26, 50)));
  ASSERT_EQ(run_main(kRun), 0);
  std::string c = dir.read("COMBINED.DTA");
  EXPECT_EQ(header_line(c), "14,2,0,4,6");
  Cells w;
  for (int j = 1; j <= 26; ++j) w.push_back({j + 50 + j, 2 * j + 2 * (50 + j)});
  EXPECT_EQ(body(c), w);
}

// The files claim 7 and 9 questions while the profile has 2. Neither claim is an error, and the
// result is headed by the 2, not by one of them or their sum.
TEST_F(Example, HeaderTakesTheProfilesQuestionCount) {
  dir.write("A.DTA", data("1,7,0,0,0", cells(26)));
  dir.write("B.DTA", data("1,9,0,0,0", cells(26)));
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(header_line(dir.read("COMBINED.DTA")), "2,2,0,0,0");
}

TEST_F(Example, BothWithTheExtraBlockAddEveryCell) {
  // Any block is added cell by cell once both files have it, so nothing is copied unchanged here:
  // the first cell is {1 + 101, 2 + 202}. The skip fields add as well, 4 + 1 = 5.
  dir.write("B.DTA", data("4,2,1,1,1", cells(34, 100)));
  ASSERT_EQ(run_main(kRun), 0);
  std::string c = dir.read("COMBINED.DTA");
  EXPECT_EQ(header_line(c), "14,2,5,4,6");
  Cells w;
  for (int j = 1; j <= 34; ++j) w.push_back({j + 100 + j, 2 * j + 2 * (100 + j)});
  EXPECT_EQ(body(c), w);
}

TEST_F(Example, CellsBeyondTheCountAreNotRead) {
  // With skip 0 the profile calls for 26 cells, so reading must stop there. Cells 27 to 40 must
  // not be added, and the last line would be refused as defective if it were ever parsed.
  dir.write("B.DTA", data("4,2,0,1,1", cells(40, 100)) + "not a cell\r\n");
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
}

TEST_F(Example, QuestionWithoutChoicesHasItsOneCellInEachBlock) {
  // 3 questions of 2, 0 and 3 choices, 2 groups: bypass 5 + 3 + 1 = 9, 2 x 9 + 3 = 21 cells
  dir.write("DEMO.PRO", profile(2, {2, 0, 3}));
  dir.write("A.DTA", data("1,3,0,0,0", cells(21)));
  // The extra line stands where a 22nd cell would be. If the question without choices were given a
  // wrong number of cells, the count would differ from 21 and the body with it.
  dir.write("B.DTA", data("2,3,0,0,0", cells(21, 30)) + "99,99\r\n");
  ASSERT_EQ(run_main(kRun), 0);
  std::string c = dir.read("COMBINED.DTA");
  EXPECT_EQ(header_line(c), "3,3,0,0,0");
  Cells w;
  for (int j = 1; j <= 21; ++j) w.push_back({j + 30 + j, 2 * j + 2 * (30 + j)});
  EXPECT_EQ(body(c), w);
}

TEST_F(Example, CombinedDataWithAnotherFile) {
  ASSERT_EQ(run_main(kRun), 0);
  // Kept before the second run, which reads this same file as its input and then replaces it.
  Cells first = body(dir.read("COMBINED.DTA"));
  // COMBINED.DTA (skip 4, 34 cells) with B.DTA again
  ASSERT_EQ(run_main("demo\rcombined\rb\ry "), 0);
  std::string c = dir.read("COMBINED.DTA");
  // Fed back in, the header 14,2,4,4,6 gains 4,2,0,1,1: 14 + 4, 4 + 0, 4 + 1 and 6 + 1. The skip
  // stays nonzero, so the result still counts as having the extra block.
  EXPECT_EQ(header_line(c), "18,2,4,5,7");
  Cells w;
  // B.DTA is now in the cells from 9 on twice: cell 9 goes from {110, 220} to {211, 422}, while
  // the first 8 still hold A.DTA's own values.
  for (int j = 1; j <= 34; ++j)
    if (j <= 8) w.push_back(first[j - 1]);
    else w.push_back({first[j - 1].first + b[j - 9].first, first[j - 1].second + b[j - 9].second});
  EXPECT_EQ(body(c), w);
  EXPECT_FALSE(dir.exists("temps.dta"));
}

TEST_F(Example, ProfileWithBareLineFeedsAndCtrlZIsCopiedInDosForm) {
  // The literal is split after \x1a because a hex escape takes every hex digit that follows, and
  // the a of "after" is one. The copy must end at that Ctrl-Z and have CR LF line ends, which
  // makes it equal to pro.
  dir.write("DEMO.PRO", profile(3, {3, 2}, true) + "\x1a"
                                                   "after the end");
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(dir.read("combined.pro"), pro);
}

TEST_F(Example, ConfirmationScreen) {
  // The x is neither yes nor no: it only rings the bell, and the question stays open for the y.
  ASSERT_EQ(run_main("demo\ra\rb\rxy "), 0);
  const auto& s = snapshots()[9];  // after the 9 keys of the names
  EXPECT_CELL(s, 3, 5, "╔", 0x71);
  EXPECT_CELL(s, 78, 21, "╝", 0x71);
  EXPECT_TEXT(s, 7, 7, "Let's check this:", 0x70);
  EXPECT_TEXT(s, 7, 9, "Both Data Files have been created with the profile file:", 0x70);
  EXPECT_TEXT(s, 7, 10, "DEMO.PRO", 0x1E);
  EXPECT_TEXT(s, 7, 11, "or a duplicate.", 0x70);
  EXPECT_TEXT(s, 7, 13, "The data in Data File:", 0x70);
  EXPECT_TEXT(s, 29, 13, "B.DTA", 0x1E);
  EXPECT_TEXT(s, 7, 14, "will be combined with", 0x70);
  EXPECT_TEXT(s, 7, 15, "the data in Data File:", 0x70);
  EXPECT_TEXT(s, 29, 15, "A.DTA", 0x1E);
  EXPECT_TEXT(s, 7, 16, "and the result will be a new date file named:", 0x70);
  EXPECT_TEXT(s, 7, 17, "COMBINED.DTA", 0x1E);
  EXPECT_TEXT(s, 25, 19, " IS THIS CORRECT? (Y/N) ", 0x1F);
  EXPECT_TRUE(s.cursor_shape().hidden());
  EXPECT_EQ(bells(), 1);  // the x
}

TEST_F(Example, NoAtTheConfirmationAsksForTheProfileAgain) {
  dir.write("C.DTA", data("0,2,0,0,0", cells(26)));
  // An empty directory text brings up the directory dialogue, which the first Enter answers. After
  // the N only the names are typed again, so a second directory dialogue would swallow keys meant
  // for the profile.
  dir.def("");
  // the directory once; N; then the names again
  ASSERT_EQ(run_main("\rdemo\ra\rb\rndemo\ra\rc\rY "), 0);
  EXPECT_TEXT(snapshots()[0], 10, 7, "Please enter the Drive letter", 0x70);
  // Eleven keys come before this screen: Enter, five for demo, two each for a and b, and the n.
  EXPECT_TEXT(snapshots()[11], 37, 7, "PROFILE", 0x1E);  // after the N
  EXPECT_TRUE(snapshots()[11].cursor_shape().hidden());
  // C.DTA has 0 responses and zeros in the other summed fields, so the header equals A.DTA's. With
  // B.DTA, the choice that was turned down, it would start with 14.
  EXPECT_EQ(header_line(dir.read("COMBINED.DTA")), "10,2,4,3,5");  // A and C
}

TEST_F(Example, SameNameTwiceAsksForTheSecondAgain) {
  // The k only dismisses the message; were it taken as input, the second name would become kb.
  // Then b answers the repeated dialogue.
  ASSERT_EQ(run_main("demo\ra\ra\rkb\ry "), 0);
  const auto& s = snapshots()[9];  // the key after the message
  EXPECT_TEXT(s, 37, 7, " SECOND DATA ", 0x1E);
  EXPECT_TEXT(s, 8, 15, "Both data files can not have the same name. Press a key", 0x70);
  EXPECT_TRUE(s.cursor_shape().hidden());
  EXPECT_TEXT(snapshots()[10], 37, 7, " SECOND DATA ", 0x1E);  // not the first again
  EXPECT_FALSE(snapshots()[10].cursor_shape().hidden());
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
}

TEST_F(Example, SameFileUnderTwoSpellings) {
  // "A.DTA " is A.DTA on disk: blanks at the end of a name count for nothing
  ASSERT_EQ(run_main("demo\ra\ra.dta \rkb\ry "), 0);
  EXPECT_TEXT(snapshots()[14], 8, 15, "Both data files can not have the same name. Press a key",
              0x70);
}

// The name is the text between the first two quotes. Without both quotes, or with more than 28
// characters between them, it comes out empty, and what follows the closing quote has no effect.
TEST(HandOff, DirectoryTexts) {
  struct {
    std::string def, dirs;
  } cases[] = {
      {"\"current\",3,0", "current"},
      {"\"\",3,0", ""},
      {"\"C:\\DATA\\\",3,0", "C:\\DATA\\"},
      {"ab\"cd\",3,0", "cd"},  // characters before the first quote are no part of the name
      {"x\"current\",3,1", "current"},
      {"\"a\"b\"c\",3,0", "a"},
      {"\"" + std::string(28, 'n') + "\",3,0", std::string(28, 'n')},
      {"\"" + std::string(29, 'n') + "\",3,0", ""},
      {"\"current", ""},
      {"current,3,0", ""},
      {"", ""},
  };
  for (auto& c : cases) {
    tallix_test::TempFolder dir;
    dir.write("tallix.def", c.def);
    // Starts as "x" so that the cases expecting an empty name show that readdef clears the buffer,
    // not merely leaves it alone.
    char dirs[ADDDIRS] = "x";
    ASSERT_EQ(run([&] { readdef(dirs); }, ""), -2);
    EXPECT_EQ(std::string(dirs), c.dirs) << c.def;
  }
}

// The comparison is exact: "CURRENT" in capitals still brings the dialogue. Names that come out
// empty, such as one of 29 characters or a text without quotes, bring it too.
TEST(HandOff, OnlyCurrentSkipsTheDirectoryDialogue) {
  struct {
    std::string def;
    bool dialogue;
  } cases[] = {
      {"\"current\",3,0", false},
      {"\"\",3,0", true},
      {"\"C:\\DATA\\\",3,0", true},
      {"\"CURRENT\",3,0", true},
      {"\"" + std::string(29, 'n') + "\",3,0", true},
      {"no quote", true},
      {"x\"current\",3,1", false},
  };
  for (auto& c : cases) {
    tallix_test::TempFolder dir;
    dir.write("tallix.def", c.def);
    // With no keys to give, the run stops at its first key wait, which is enough to tell which
    // dialogue comes first.
    EXPECT_EQ(run_main(""), -1);
    bool drv = tallix_test::text_at(last_wait(), 10, 7, "Please enter the Drive letter");
    EXPECT_EQ(drv, c.dialogue) << c.def;
  }
}

TEST(HandOff, MissingFile) {
  tallix_test::TempFolder dir;
  // The one key answers the message and the program ends with status 0. The empty folder
  // afterwards shows that nothing was created on the way.
  EXPECT_EQ(run_main("k"), 0);
  const auto& s = last_wait();
  EXPECT_TEXT(s, 10, 10, "Please start the program from WINDOWS", 0x70);
  EXPECT_TEXT(s, 10, 12, "See Readme.TXT for starting instructions", 0x70);
  EXPECT_TEXT(s, 10, 14, "Press a key", 0x70);
  EXPECT_EQ(names(dir.path()).size(), 0u);
}

TEST(Drive, FilesInTheChosenDirectory) {
  Folder dir;
  // The folder c stands in for drive C: through TALLIX_DRIVE_C. Typing c:\data in small letters
  // has to find DATA, and the names are shown in capitals.
  fs::create_directories(dir.path() / "c" / "DATA");
  ::setenv("TALLIX_DRIVE_C", (dir.path() / "c").c_str(), 1);
  dir.def("");
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // run reads it.
  std::ofstream(dir.path() / "c" / "DATA" / "DEMO.PRO", std::ios::binary) << profile(1, {2});
  std::ofstream(dir.path() / "c" / "DATA" / "A.DTA", std::ios::binary)
      << data("1,1,0,0,0", cells(5));
  std::ofstream(dir.path() / "c" / "DATA" / "B.DTA", std::ios::binary)
      << data("2,1,0,0,0", cells(5));
  // The status is kept and the variable unset before the ASSERT, which returns from the test when
  // it fails and would otherwise leave the drive set for the tests that follow.
  int st = run_main("c:\\data\rdemo\ra\rb\ry ");
  ::unsetenv("TALLIX_DRIVE_C");
  ASSERT_EQ(st, 0);
  // The 17 keys are 8 for the directory, 5 for the profile and 2 for each data file, so this is
  // the confirmation.
  EXPECT_TEXT(snapshots()[17], 7, 10, "C:\\DATA\\DEMO.PRO", 0x1E);
  EXPECT_TEXT(snapshots()[17], 7, 17, "C:\\DATA\\COMBINED.DTA", 0x1E);
  std::ifstream in(dir.path() / "c" / "DATA" / "COMBINED.DTA", std::ios::binary);
  std::string c(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(header_line(c), "3,1,0,0,0");
  // One question of 2 choices gives a bypass of 2 + 1 + 1 = 4, and one group makes 1 x 4 + 1 = 5
  // cells.
  EXPECT_EQ(body(c).size(), 5u);
  EXPECT_TRUE(fs::exists(dir.path() / "c" / "DATA" / "combined.pro"));
  // The three inputs and the two results, with no work file among them.
  EXPECT_EQ(names(dir.path() / "c" / "DATA").size(), 5u);
}

// Failures of the run: the message and its place, and nothing on disk changed - the older
// COMBINED.DTA and combined.pro stay, and no work file is left.
struct Failure {
  const char* what;
  // Runs after the standard files and the older pair are written, so it can overwrite or remove
  // whichever of them the case needs changed.
  std::function<void(Example&)> setup;
  std::string keys;
  int row;
  std::string text;       // the row as shown at the last key wait, blanks at its end dropped
  std::string row7 = {};  // row 7 likewise, when there is more to say
};

struct Failures : Example {
  void check(const Failure& f) {
    SCOPED_TRACE(f.what);
    fresh();
    older();
    f.setup(*this);
    // Taken after the setup, so what the case itself broke belongs to the state that must be kept.
    // Bytes are compared, not just names.
    auto before = disk(dir.path());
    // A reported failure still ends with status 0; the message on screen and the bell are what
    // tell it from a success.
    EXPECT_EQ(run_main(f.keys), 0);
    EXPECT_EQ(row_trimmed(last_wait(), f.row), f.text);
    // An empty row7 means the case makes no statement about that row, not that the row must be
    // blank.
    if (!f.row7.empty()) {
      EXPECT_EQ(row_trimmed(last_wait(), 7), f.row7);
    }
    EXPECT_GE(bells(), 1);
    EXPECT_EQ(disk(dir.path()), before);
  }
};

// For cases where the typed names alone cause the failure.
static auto nothing = [](Example&) {};

TEST_F(Failures, MessagesOfTheRun) {
  Failure cases[] = {
      {"profile missing", nothing, "none\ra\rb\ry ", 5, "    Can't find NONE.PRO in this directory",
       "    PRESS A KEY"},
      {"first data file missing", nothing, "demo\rnone\rb\ry ", 5,
       "    Can't find first data file. Press a key"},
      {"second data file missing", nothing, "demo\ra\rnone\ry ", 5,
       "    Can't find second data file. Press a key"},
      {"first data file empty", [](Example& e) { e.dir.write("A.DTA", ""); }, kRun, 5,
       "         Cannot add an empty data file. Press a key"},
      {"second data file empty", [](Example& e) { e.dir.write("B.DTA", ""); }, kRun, 5,
       "         Cannot add an empty data file. Press a key"},
      {"first data file ends early",
       [](Example& e) { e.dir.write("A.DTA", data("10,2,4,3,5", cells(33))); }, kRun, 5,
       "                   Please wait - creating filesDefective data file"},
      {"second data file ends early",
       [](Example& e) { e.dir.write("B.DTA", data("4,2,0,1,1", cells(25))); }, kRun, 5,
       "                   Please wait - creating filesDefective data file"},
  };
  for (auto& f : cases) check(f);
}

TEST_F(Failures, FilesOutsideTheFormat) {
  // Both helpers return a setup that holds its own copy of the text. It runs later from check,
  // when the parameter t no longer exists, so a capture by reference would dangle.
  auto pro = [](std::string t) { return [t](Example& e) { e.dir.write("DEMO.PRO", t); }; };
  auto dta = [](std::string t) { return [t](Example& e) { e.dir.write("B.DTA", t); }; };
  std::string bad_pro = "    Defective profile file DEMO.PRO",
              bad_b = "    Defective data file B.DTA";
  // One complete question with one choice: its head line, three further lines and the choice. The
  // cases below put a head line before it, and "2,3," promises a second question that never comes.
  std::string q1 = "A,1\r\nq\r\ns\r\nn\r\nc\r\n";
  Failure cases[] = {
      {"head line without its commas", pro("1,3\r\n" + q1), kRun, 5, bad_pro, "    PRESS A KEY"},
      {"101 questions", pro("101,3,\r\n" + q1), kRun, 5, bad_pro},
      {"10 groups", pro("1,10,\r\n" + q1), kRun, 5, bad_pro},
      {"41 choices", pro(profile(3, {41})), kRun, 5, bad_pro},
      {"choice line too long",
       pro("1,3,\r\nA,1\r\nq\r\ns\r\nn\r\n" + std::string(49, 'c') + "\r\n"), kRun, 5, bad_pro},
      {"profile ends early", pro("2,3,\r\n" + q1), kRun, 5, bad_pro},
      {"header of four fields", dta(data("4,2,0,1", cells(26))), kRun, 5, bad_b, "    PRESS A KEY"},
      {"number too long", dta(data("4,2,0,1,1", {{123456, 1}})), kRun, 5, bad_b},
      {"body line without comma", dta("4,2,0,1,1\r\n17\r\n"), kRun, 5, bad_b},
      {"cell beyond 16 bits", dta(data("4,2,0,1,1", {{40000, 1}})), kRun, 5, bad_b},
      {"header beyond 16 bits", dta(data("40000,2,0,1,1", cells(26))), kRun, 5, bad_b},
      {"head line too long", pro("1,3," + std::string(95, 't') + "\r\n" + q1), kRun, 5, bad_pro},
      {"question line too long",
       pro("1,3,\r\nA,1" + std::string(96, ' ') + "\r\nq\r\ns\r\nn\r\nc\r\n"), kRun, 5, bad_pro},
      {"further line too long",
       pro("1,3,\r\nA,1\r\nq\r\n" + std::string(99, 's') + "\r\nn\r\nc\r\n"), kRun, 5, bad_pro},
      {"question line without comma", pro("1,3,\r\nA1\r\nq\r\ns\r\nn\r\nc\r\n"), kRun, 5, bad_pro},
      {"header of six fields", dta(data("4,2,0,1,1,0", cells(26))), kRun, 5, bad_b},
      {"header line too long", dta(data("4,2,0,1,1" + std::string(40, ' '), cells(26))), kRun, 5,
       bad_b},
      {"negative skip", dta(data("4,2,-1,1,1", cells(26))), kRun, 5, bad_b},
      {"body line too long", dta(data("4,2,0,1,1", {{1, 1}}) + "    12,    34    \r\n"), kRun, 5,
       bad_b},
      // a zero byte hides the rest of a line: read as two cells, it would shift every later cell
      {"zero byte in a body line",
       [](Example& e) {
         // Inserted right after the header line, ahead of the 26 good cells. The length 23 must be
         // given, since a string built from the literal alone would stop at the zero byte: 3 + 1 +
         // 14 for the first part, 5 for "9,9" and its line end.
         std::string t = data("4,2,0,1,1", e.b);
         t.replace(t.find("\r\n") + 2, 0,
                   std::string("7,7\0"
                               "xxxxxxxxxxxxxx"
                               "9,9\r\n",
                               23));
         e.dir.write("B.DTA", t);
       },
       kRun, 5, bad_b},
      {"first data file outside the format", [](Example& e) { e.dir.write("A.DTA", "1,2,3\r\n"); },
       kRun, 5, "    Defective data file A.DTA", "    PRESS A KEY"},
  };
  for (auto& f : cases) check(f);
}

// Each input is valid by itself and only the sum leaves the signed 16-bit range, which ends at
// 32767: responses 10 + 32760 = 32770, matches 3 + 32767, non-matches 5 + 32767. For the skip,
// B.DTA needs 34 cells, as a nonzero skip means the extra block.
TEST_F(Failures, SumsBeyondSixteenBits) {
  std::string msg = "    The totals are too large for COMBINED.DTA";
  Failure cases[] = {
      {"responses", [](Example& e) { e.dir.write("B.DTA", data("32760,2,0,1,1", e.b)); }, kRun, 5,
       msg, "    PRESS A KEY"},
      {"skip", [](Example& e) { e.dir.write("B.DTA", data("4,2,32767,1,1", cells(34))); }, kRun, 5,
       msg},
      {"matches", [](Example& e) { e.dir.write("B.DTA", data("4,2,0,32767,1", e.b)); }, kRun, 5,
       msg},
      {"non-matches", [](Example& e) { e.dir.write("B.DTA", data("4,2,0,1,32767", e.b)); }, kRun, 5,
       msg},
      {"a first count",
       [](Example& e) {
         Cells b = e.b;
         // The last cell of b meets a[33], whose first count is 34: 34 + 32767 = 32801.
         b[25].first = 32767;
         e.dir.write("B.DTA", data("4,2,0,1,1", b));
       },
       kRun, 5, msg},
      {"a second count",
       [](Example& e) {
         Cells b = e.b;
         // b[0] is added to a[8], the first cell after the block of 8, and that one's second count
         // is 18: 32778 in all.
         b[0].second = 32760;  // + 18
         e.dir.write("B.DTA", data("4,2,0,1,1", b));
       },
       kRun, 5, msg},
      {"a sum a cell cannot hold again",
       [](Example& e) {
         Cells a = e.a, b = e.b;
         // a[20] and b[12] are the same cell, as 20 - 8 = 12. The sum -11000 fits in 16 bits but
         // takes six characters, as many as the 123456 refused above as too long, so the file
         // could not be read back.
         a[20].first = -9000;
         b[12].first = -2000;
         e.dir.write("A.DTA", data("10,2,4,3,5", a));
         e.dir.write("B.DTA", data("4,2,0,1,1", b));
       },
       kRun, 5, msg},
  };
  for (auto& f : cases) check(f);
}

TEST_F(Failures, FilesThatCannotBeWritten) {
  Failure cases[] = {
      {"COMBINED.DTA cannot be replaced",
       [](Example& e) {
         fs::remove(e.dir.path() / "COMBINED.DTA");
         // The folder is given contents because an empty one could simply be removed to make room
         // for the file.
         fs::create_directories(e.dir.path() / "COMBINED.DTA" / "inside");
       },
       kRun, 5, "    Can't replace COMBINED.DTA", "    PRESS A KEY"},
      {"COMBINED.DTA cannot be replaced, and there was no combined.pro",
       [](Example& e) {
         fs::remove(e.dir.path() / "COMBINED.DTA");
         // With no older profile to put back, the run must not leave its new combined.pro behind;
         // check would see it as an added name.
         fs::remove(e.dir.path() / "combined.pro");
         fs::create_directories(e.dir.path() / "COMBINED.DTA" / "inside");
       },
       kRun, 5, "    Can't replace COMBINED.DTA", "    PRESS A KEY"},
      {"combined.pro cannot be replaced",
       [](Example& e) {
         fs::remove(e.dir.path() / "combined.pro");
         // The mirror case: the older COMBINED.DTA must survive a failure that concerns only the
         // profile's copy, so the two results change together or not at all.
         fs::create_directories(e.dir.path() / "combined.pro" / "inside");
       },
       kRun, 5, "    Can't replace combined.pro", "    PRESS A KEY"},
      // read-only files (no write permission for the owner) are not replaced, as DOS keeps them
      {"combined.pro is read-only",
       [](Example& e) { fs::permissions(e.dir.path() / "combined.pro", fs::perms(0444)); }, kRun, 5,
       "    Can't replace combined.pro", "    PRESS A KEY"},
      {"COMBINED.DTA is read-only",
       [](Example& e) { fs::permissions(e.dir.path() / "COMBINED.DTA", fs::perms(0444)); }, kRun, 5,
       "    Can't replace COMBINED.DTA", "    PRESS A KEY"},
  };
  for (auto& f : cases) check(f);
}

// A full disk, made with a limit on the size of the files this process writes.
TEST_F(Failures, DiskFull) {
  // the profile's copy is some 170 bytes, the combined data some 330
  ASSERT_LT(pro.size() + 40, data("14,2,4,4,6", a).size());
  struct {
    rlim_t limit;
    const char* text;
  } cases[] = {
      {20, "    Can't write combined.pro"},               // the profile's copy fails
      {pro.size() + 20, "    Can't write COMBINED.DTA"},  // the copy fits, the combined data not
  };
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error the combiner can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Written while the old limit is in force, so that the limit hits the combiner's files and not
    // the preparation.
    older();
    auto before = disk(dir.path());
    rlimit lim = old;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, and so the old value can be restored straight after the run, before any check writes
    // output.
    lim.rlim_cur = c.limit;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    int st = run_main(kRun);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(row_trimmed(last_wait(), 5), c.text);
    EXPECT_EQ(row_trimmed(last_wait(), 6), "    The disk is full");
    EXPECT_EQ(row_trimmed(last_wait(), 7), "    PRESS A KEY");
    EXPECT_EQ(disk(dir.path()), before);
  }
  std::signal(SIGXFSZ, SIG_DFL);
}

// Inputs that share a name with a file the combiner writes are read intact first.
TEST_F(Example, ProfileIsCombinedPro) {
  // Differs from the DOS form the copy normally gets, so the comparison below would show if the
  // file had been rewritten from itself.
  std::string own = profile(3, {3, 2}, true);  // bare line feeds: must stay as they are
  dir.write("combined.pro", own);
  ASSERT_EQ(run_main("combined.pro\ra\rb\ry "), 0);
  EXPECT_EQ(dir.read("combined.pro"), own);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"tallix.def", "DEMO.PRO", "A.DTA", "B.DTA",
                                                      "COMBINED.DTA", "combined.pro"}));
}

TEST_F(Example, DataFileIsTempsDta) {
  std::string t = data("4,2,0,1,1", b);
  dir.write("temps.dta", t);
  // The name temps gets the extension .DTA and must find the user's temps.dta, which has B.DTA's
  // contents and so gives the usual result.
  ASSERT_EQ(run_main("demo\ra\rtemps\ry "), 0);
  EXPECT_EQ(dir.read("temps.dta"), t);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  EXPECT_EQ(names(dir.path()),
            (std::set<std::string>{"tallix.def", "DEMO.PRO", "A.DTA", "B.DTA", "temps.dta",
                                   "COMBINED.DTA", "combined.pro"}));
}

TEST_F(Example, DataFileIsTempsDtaUnderAnotherSpelling) {
  // .\TEMPS.DTA is temps.dta: no file that exists is taken for the work file
  std::string t = data("4,2,0,1,1", b);
  dir.write("temps.dta", t);
  ASSERT_EQ(run_main("demo\ra\r.\\temps.dta\ry "), 0);
  EXPECT_EQ(dir.read("temps.dta"), t);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  EXPECT_EQ(names(dir.path()),
            (std::set<std::string>{"tallix.def", "DEMO.PRO", "A.DTA", "B.DTA", "temps.dta",
                                   "COMBINED.DTA", "combined.pro"}));
}

TEST_F(Example, WorkFilesOfTheUserAreLeftAlone) {
  // temps.pro and TEMPS1.DTA are the user's own: the combiner takes names that do not exist
  dir.write("temps.dta", data("4,2,0,1,1", b));
  dir.write("temps.pro", "mine");
  dir.write("TEMPS1.DTA", "mine too");
  ASSERT_EQ(run_main("demo\ra\rtemps\ry "), 0);
  EXPECT_EQ(dir.read("temps.pro"), "mine");
  EXPECT_EQ(dir.read("TEMPS1.DTA"), "mine too");
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  // Had the combiner counted on from the names already taken, these would be the next ones it
  // used.
  EXPECT_FALSE(dir.exists("TEMPS2.DTA"));
  EXPECT_FALSE(dir.exists("temps1.pro"));
}

// Names a survey may have are never taken for work files: the user's temps files, a folder named
// temps.dta, any number of them, stay as they are and the combination goes on.
TEST_F(Example, FilesNamedLikeWorkFilesOfOldAreTheUsers) {
  dir.write("temps.dta", data("4,2,0,1,1", b));
  dir.write("temps.pro", "mine");
  dir.write("TEMPS.BAK", "mine");
  for (char d = '1'; d <= '9'; ++d) {
    dir.write(std::string("TEMPS") + d + ".DTA", "mine too");
    dir.write(std::string("temps") + d + ".pro", "mine too");
  }
  fs::create_directory(dir.path() / "temps.dta.d");
  fs::create_directory(dir.path() / "TEMPS9.BAK");
  auto before = disk(dir.path());
  ASSERT_EQ(run_main("demo\ra\rtemps\ry "), 0);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  auto after = disk(dir.path());
  // The two results are the only names the run may add, as there was no older pair. With them
  // taken out, the rest must match byte for byte, folders included.
  after.erase("COMBINED.DTA");
  after.erase("combined.pro");
  EXPECT_EQ(after, before);
}

TEST_F(Example, AFolderNamedTempsDtaIsLeftAlone) {
  fs::create_directory(dir.path() / "temps.dta");
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  EXPECT_TRUE(fs::is_directory(dir.path() / "temps.dta"));
}

// A run removes what interrupted runs left: work names nobody holds, and nothing else.
TEST_F(Example, LeftoversOfInterruptedRunsAreRemoved) {
  older();
  dir.write("~TX00017.TMP", "half a combined file");
  dir.write("~tx00003.tmp", "half a profile");
  dir.write("~TX3.TMP", "one digit: no work name");
  dir.write("~TX123456.TMP", "six digits: no work name");
  dir.write("TX00001.TMP", "no tilde: no work name");
  fs::create_directory(dir.path() / "~TX00018.TMP");
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), expect_ab());
  // The two leftovers with ~TX, five digits and .TMP are gone, in capitals or small letters alike.
  // The folder stays although its name fits the pattern.
  EXPECT_EQ(names(dir.path()),
            (std::set<std::string>{"tallix.def", "DEMO.PRO", "A.DTA", "B.DTA", "COMBINED.DTA",
                                   "combined.pro", "~TX3.TMP", "~TX123456.TMP", "TX00001.TMP",
                                   "~TX00018.TMP"}));
}

// A read error is named as one, never taken for an empty or a defective file.
TEST_F(Failures, ReadErrors) {
  auto unreadable = [](const char* name) {
    // Only the pointer is captured, which is enough because the names passed below are string
    // literals and live as long as the program.
    return [name](Example& e) {
      fs::remove(e.dir.path() / name);
      fs::create_symlink("/proc/self/mem", e.dir.path() / name);  // every read fails
    };
  };
  Failure cases[] = {
      {"the profile", unreadable("DEMO.PRO"), kRun, 5, "    DEMO.PRO could not be read",
       "    PRESS A KEY"},
      {"the first data file", unreadable("A.DTA"), kRun, 5, "    A.DTA could not be read",
       "    PRESS A KEY"},
      {"the second data file", unreadable("B.DTA"), kRun, 5, "    B.DTA could not be read",
       "    PRESS A KEY"},
      {"tallix.def", unreadable("tallix.def"), " ", 5, "    tallix.def could not be read",
       "    PRESS A KEY"},
  };
  for (auto& f : cases) check(f);
}

TEST_F(Example, OneGroupIgnoresSkip) {
  // with one demographic group neither file carries the extra block: 8 + 2 cells each
  dir.write("DEMO.PRO", profile(1, {3, 2}));
  dir.write("A.DTA", data("10,2,4,3,5", cells(10)));
  dir.write("B.DTA", data("4,2,0,1,1", cells(10, 100)));
  // A.DTA has skip 4 but only 10 cells. Taken at its word it would need 8 more and count as ending
  // early, so both orders check that neither file's skip is believed. The field is still summed
  // into the header.
  for (const char* keys : {"demo\ra\rb\ry ", "demo\rb\ra\ry "}) {
    ASSERT_EQ(run_main(keys), 0);
    std::string c = dir.read("COMBINED.DTA");
    EXPECT_EQ(header_line(c), "14,2,4,4,6");
    Cells w;
    for (int j = 1; j <= 10; ++j) w.push_back({j + 100 + j, 2 * j + 2 * (100 + j)});
    EXPECT_EQ(body(c), w) << keys;
  }
}

TEST_F(Example, NoGroupsIgnoresSkip) {
  dir.write("DEMO.PRO", profile(0, {3, 2}));
  // Without groups the size is 0 x 8 + 2 = 2 cells, one for each question. They add to {1 + 11, 2
  // + 22} and {2 + 12, 4 + 24}, and the skip of 3 in B.DTA calls for no block.
  dir.write("A.DTA", data("1,2,0,0,0", cells(2)));
  dir.write("B.DTA", data("1,2,3,0,0", cells(2, 10)));
  ASSERT_EQ(run_main(kRun), 0);
  EXPECT_EQ(body(dir.read("COMBINED.DTA")), (Cells{{12, 24}, {14, 28}}));
}
