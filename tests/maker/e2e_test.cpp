// TLXMAKE.EXE in a real 80 x 25 terminal (tmux): a survey of four questions, one of each type
// and three demographic groups, made by keys; two data files of zeros in its layout written
// through the survey library; then TLXADD.EXE combining them, which proves the profile is one the
// rest of the package reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "SURVEY.h"
#include "screen_test.h"

namespace fs = std::filesystem;

namespace {

using tallix_test::command_output;

struct Tmux {
  std::string sock = "tlxmake-e2e-" + std::to_string(::getpid());
  std::string tmux = "tmux -L " + sock + " ";
  ~Tmux() { std::system((tmux + "kill-server 2>/dev/null").c_str()); }
  bool start(const fs::path& dir, const fs::path& exe) {
    std::string cmd = tmux + "new-session -d -s e2e -x 80 -y 25 -c '" + dir.string() +
                      "' 'env -u TALLIX_CONSOLE " + exe.string() + "'";
    return std::system(cmd.c_str()) == 0;
  }
  std::string screen() { return command_output(tmux + "capture-pane -p -t e2e 2>/dev/null"); }
  bool alive() { return std::system((tmux + "has-session -t e2e 2>/dev/null").c_str()) == 0; }
  void keys(const std::string& k) { std::system((tmux + "send-keys -t e2e " + k).c_str()); }
  // Text typed as it stands, then Enter.
  void line(const std::string& t) {
    if (!t.empty()) keys("-l '" + t + "'");
    keys("Enter");
  }
  ::testing::AssertionResult shows(const std::string& text) {
    std::string s;
    for (int i = 0; i < 400; ++i) {
      s = screen();
      if (s.find(text) != std::string::npos) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ::testing::AssertionFailure() << "no \"" << text << "\" on the screen:\n" << s;
  }
  ::testing::AssertionResult ends() {
    for (int i = 0; i < 200 && alive(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (alive()) return ::testing::AssertionFailure() << "still running:\n" << screen();
    return ::testing::AssertionSuccess();
  }
};

profile pr;
datafile zero;

}  // namespace

TEST(EndToEnd, MakeASurveyThenCombineTwoDataFilesOfIt) {
  const char* dist = std::getenv("TALLIX_DIST");
  ASSERT_NE(dist, nullptr) << "TALLIX_DIST names the folder of TLXMAKE.EXE";
  tallix_test::TempFolder dir;
  dir.write("tallix.def", "\"current\",1,0");

  {
    Tmux t;
    ASSERT_TRUE(t.start(dir.path(), fs::path(dist) / "TLXMAKE.EXE"));
    ASSERT_TRUE(t.shows("TALLIX for WINDOWS"));
    ASSERT_TRUE(t.shows("Make New Survey: the name of the new survey"));
    t.line("staff");
    ASSERT_TRUE(t.shows("Title of the survey (at most 92 characters):"));
    t.line("Staff survey of office services");
    t.line("3");
    ASSERT_TRUE(t.shows("Question 1 is the demographic question"));
    t.line("1. In which department do you work?");
    t.line("");
    t.line("Mark one department");
    ASSERT_TRUE(t.shows("Title of group 1 of 3:"));
    t.line("Sales");
    t.line("Production");
    t.line("Administration");
    ASSERT_TRUE(t.shows(" Question 2 "));
    t.line("b");
    t.line("2. Which services do you use?");
    t.line("The services used were:");
    t.line("");
    t.line("3");
    t.line("Canteen");
    t.line("Library");
    t.line("Car park");
    ASSERT_TRUE(t.shows(" Question 3 "));
    t.line("c");
    t.line("3. Rank these improvements");
    t.line("");
    t.line("Enter the ranks");
    t.line("2");
    t.line("Longer hours");
    t.line("Lower prices");
    ASSERT_TRUE(t.shows(" Question 4 "));
    t.line("d");
    ASSERT_TRUE(t.shows("For a D question, the total of scores of a choice is capped at 32767:"));
    t.line("4. Hours a week on each?");
    t.line("");
    t.line("");
    t.line("2");
    t.line("Meetings");
    t.line("Travel");
    ASSERT_TRUE(t.shows(" Question 5 "));
    t.line("");  // no more questions
    ASSERT_TRUE(t.shows("Questions: 4 (type A 1, B 1, C 1, D 1)"));
    EXPECT_TRUE(t.shows("Demographic groups: 3 (question 1)"));
    t.keys("y");
    ASSERT_TRUE(t.shows("The survey STAFF has been written to STAFF.PRO. Press a key"));
    t.keys("Space");
    EXPECT_TRUE(t.ends());
  }
  EXPECT_EQ(dir.read("STAFF.PRO"),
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
  readprofile(pro.c_str(), &pr, [](const char* f, const char* w) { FAIL() << f << " " << w; });
  zero.hd = {0, 0, 0, 0};
  zero.ncell = cellcount(&pr.sv, 0);
  ASSERT_EQ(zero.ncell, 3L * (10 + 4 + 1) + 4);  // three blocks of s + q + 1, and q
  char why[96];
  for (const char* f : {"A.DTA", "B.DTA"})
    ASSERT_TRUE(writedata((dir.path() / f).c_str(), &pr.sv, &zero, why)) << why;

  dir.write("tallix.def", "\"current\",3,0");
  {
    Tmux t;
    ASSERT_TRUE(t.start(dir.path(), fs::path(dist) / "TLXADD.EXE"));
    ASSERT_TRUE(t.shows("PROFILE"));
    t.line("staff");
    ASSERT_TRUE(t.shows("FIRST DATA"));
    t.line("a");
    ASSERT_TRUE(t.shows("SECOND DATA"));
    t.line("b");
    ASSERT_TRUE(t.shows("IS THIS CORRECT? (Y/N)"));
    t.keys("y");
    ASSERT_TRUE(t.shows("PRESS ANY KEY"));
    t.keys("Space");
    EXPECT_TRUE(t.ends());
  }
  std::string combined = dir.read("COMBINED.DTA");
  std::string want = "0,4,0,0,0\r\n";
  for (long i = 0; i < zero.ncell; ++i) want += "0,0\r\n";
  EXPECT_EQ(combined, want);
  EXPECT_EQ(dir.read("combined.pro"), dir.read("STAFF.PRO"));
}
