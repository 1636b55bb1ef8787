// TLXMAKE.EXE in a real 80 x 25 terminal (tmux): a survey of four questions, one of each type
// and three demographic groups, made by keys; two data files of zeros in its layout written
// through the survey library; then TLXADD.EXE combining them, which proves the profile is one the
// rest of the package reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SURVEY.h"
#include "program_run.h"
#include "screen_test.h"
#include "tmux.h"

namespace fs = std::filesystem;

namespace {

using tallix_test::eventually;
using tallix_test::Tmux;

// Static storage starts as zeros. The test sets just the header and the cell count of the data
// file, so the cells it writes out are zeros.
profile pr;
datafile zero;

}  // namespace

TEST(EndToEnd, MakeASurveyThenCombineTwoDataFilesOfIt) {
  const fs::path dist = tallix_test::dist_dir();
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"current\",1,0");

  {
    Tmux t("tlxmake-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXMAKE.EXE"));
    ASSERT_TRUE(t.shows("TALLIX for WINDOWS"));
    ASSERT_TRUE(t.shows("Make New Survey: the name of the new survey"));
    t.field("staff");
    ASSERT_TRUE(t.shows("Title of the survey (at most 92 characters):"));
    t.field("Staff survey of office services");
    t.field("3");
    ASSERT_TRUE(t.shows("Question 1 is the demographic question"));
    t.field("1. In which department do you work?");
    ASSERT_TRUE(t.shows(" TAKE 1. OFF THE QUESTION TEXT? (Y/N)"));
    t.key("n");  // the number kept as typed
    t.field("");
    t.field("Mark one department");
    ASSERT_TRUE(t.shows("Title of group 1 of 3:"));
    t.field("Sales");
    t.field("Production");
    t.field("Administration");
    ASSERT_TRUE(t.shows(" Question 2 "));
    t.field("b");
    t.field("2. Which services do you use?");
    ASSERT_TRUE(t.shows(" TAKE 2. OFF THE QUESTION TEXT? (Y/N)"));
    t.key("n");  // the number kept as typed
    t.field("The services used were:");
    t.field("");
    t.field("3");
    t.field("Canteen");
    t.field("Library");
    t.field("Car park");
    ASSERT_TRUE(t.shows(" Question 3 "));
    t.field("c");
    t.field("3. Rank these improvements");
    ASSERT_TRUE(t.shows(" TAKE 3. OFF THE QUESTION TEXT? (Y/N)"));
    t.key("n");  // the number kept as typed
    t.field("");
    t.field("Enter the ranks");
    t.field("2");
    t.field("Longer hours");
    t.field("Lower prices");
    ASSERT_TRUE(t.shows(" Question 4 "));
    t.field("d");
    ASSERT_TRUE(t.shows("For a D question, the total of scores of a choice is capped at 32767:"));
    t.field("4. Hours a week on each?");
    ASSERT_TRUE(t.shows(" TAKE 4. OFF THE QUESTION TEXT? (Y/N)"));
    t.key("n");  // the number kept as typed
    t.field("");
    t.field("");
    t.field("2");
    t.field("Meetings");
    t.field("Travel");
    ASSERT_TRUE(t.shows(" Question 5 "));
    t.field("");  // no more questions
    ASSERT_TRUE(t.shows("Questions: 4 (type A 1, B 1, C 1, D 1)"));
    EXPECT_TRUE(t.shows("Demographic groups: 3 (question 1)"));
    t.key("y");
    ASSERT_TRUE(t.shows("The survey STAFF has been written to STAFF.PRO. Press a key"));
    t.key("Space");
    EXPECT_TRUE(t.ends());
  }
  EXPECT_EQ(
      dir.read("STAFF.PRO"),
      "4,3,Staff survey of office services\r\n"
      "A,3\r\n1. In which department do you work?\r\n1. In which department do you work?\r\n"
      "Mark one department\r\nSales\r\nProduction\r\nAdministration\r\n"
      "B,3\r\n2. Which services do you use?\r\nThe services used were:\r\n\r\n"
      "Canteen\r\nLibrary\r\nCar park\r\n"
      "C,2\r\n3. Rank these improvements\r\n3. Rank these improvements\r\nEnter the ranks\r\n"
      "Longer hours\r\nLower prices\r\n"
      "D,2\r\n4. Hours a week on each?\r\n4. Hours a week on each?\r\n\r\nMeetings\r\nTravel\r\n"
      "pair,0,0\r\n");

  // two data files of zeros in the survey's layout
  std::string pro = (dir.path() / "STAFF.PRO").string();
  readprofile(pro.c_str(), &pr,
              [](const char* f, const defect& w) { FAIL() << f << " " << defecttext(w.kind); });
  zero.hd = {0, 0, 0, 0};
  zero.ncell = cellcount(&pr.sv, 0);
  ASSERT_EQ(zero.ncell, 3L * (10 + 4 + 1) + 4);  // three blocks of s + q + 1, and q
  char why[WHYLEN];
  for (const char* f : {"A.DTA", "B.DTA"})
    ASSERT_TRUE(writedata((dir.path() / f).c_str(), &pr.sv, &zero, why)) << why;

  dir.write("tallix.def", "\"current\",3,0");
  {
    Tmux t("tlxmake-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXADD.EXE"));
    ASSERT_TRUE(t.shows("PROFILE"));
    t.field("staff");
    ASSERT_TRUE(t.shows("FIRST DATA"));
    t.field("a");
    ASSERT_TRUE(t.shows("SECOND DATA"));
    t.field("b");
    ASSERT_TRUE(t.shows("IS THIS CORRECT? (Y/N)"));
    t.key("y");
    ASSERT_TRUE(t.shows("PRESS ANY KEY"));
    t.key("Space");
    EXPECT_TRUE(t.ends());
  }
  std::string combined = dir.read("COMBINED.DTA");
  std::string want = "0,4,0,0,0\r\n";
  for (long i = 0; i < zero.ncell; ++i) want += "0,0\r\n";
  EXPECT_EQ(combined, want);
  EXPECT_EQ(dir.read("combined.pro"), dir.read("STAFF.PRO"));
}

// A survey's title typed in a real terminal with an en dash and curly quotes, as a word processor
// or a keyboard layout makes them: kept as a hyphen and straight quotes. A star, which has no
// plain form, is refused with the message; the next key only answers it.
TEST(EndToEnd, ATitleTypedWithDashesAndCurlyQuotes) {
  const fs::path dist = tallix_test::dist_dir();
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"current\",1,0");
  Tmux t("tlxmake-e2e-plain");
  ASSERT_TRUE(t.run(dir.path(), dist / "TLXMAKE.EXE"));
  ASSERT_TRUE(t.shows("Make New Survey: the name of the new survey"));
  t.field("plain");
  ASSERT_TRUE(t.shows("Title of the survey (at most 92 characters):"));
  t.text("Staff \u2013 \u201cCanteen\u201d");
  ASSERT_TRUE(t.shows("Staff - \"Canteen\""));
  t.text("\u2605");
  ASSERT_TRUE(t.shows("A survey file cannot hold that character (U+2605)"));
  t.key("Space");  // answers the message, and nothing else
  ASSERT_TRUE(eventually([&] { return t.pane().text(24).find("U+2605") == std::string::npos; }));
  t.field("");
  t.field("");  // no groups
  ASSERT_TRUE(t.shows(" Question 1 "));
  t.field("a");
  t.field("Q");
  t.field("");
  t.field("");
  t.field("1");
  t.field("x");
  ASSERT_TRUE(t.shows(" Question 2 "));
  t.field("");
  ASSERT_TRUE(t.shows("WRITE THE SURVEY? (Y/N)"));
  t.key("y");
  ASSERT_TRUE(t.shows("The survey PLAIN has been written to PLAIN.PRO. Press a key"));
  t.key("Space");
  EXPECT_TRUE(t.ends());
  EXPECT_EQ(dir.read("PLAIN.PRO"),
            "1,1,Staff - \"Canteen\"\r\nA,1\r\nQ\r\nQ\r\n\r\nx\r\npair,0,0\r\n");
}
