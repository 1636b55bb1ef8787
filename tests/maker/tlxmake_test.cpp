// TLXMAKE's start: the code of its command, the Edit commands' survey list, a code it does not
// know, no hand-off file, a data directory that is not there.
#include <gtest/gtest.h>

#include <string>

#include "TLXMAKE.h"
#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using mkt::shown;

TEST(Start, TheEditCommandsOpenTheSurveyList) {
  const char* heads[8] = {"Title of Survey",  "Summary Statement",     "Choice Title",
                          "Question Text",    "Add a Question",        "Delete a Question",
                          "One Choice Added", "Remove Question Choice"};
  for (int code = 11; code <= 18; ++code) {
    tallix_test::TempFolder dir;
    std::string def = "\"current\"," + std::to_string(code) + ",0";
    EXPECT_EQ(mkt::runmake(def, "\x1b"), 0) << code;
    EXPECT_TRUE(shown(3, 3, std::string(heads[code - 11]) + ": choose the survey")) << code;
    EXPECT_EQ(dir.read("tallix.def"), def) << code;
    EXPECT_EQ(mkt::disk(dir.path().string()).size(), 1u) << code;
    EXPECT_EQ(hl::screen().at(1, 1).attr, 0x07) << code;
  }
}

TEST(Start, ACodeItDoesNotKnow) {
  for (const char* def : {"\"current\",0,0", "\"current\",3,0", "\"current\",21,0", "\"\""}) {
    tallix_test::TempFolder dir;
    EXPECT_EQ(mkt::runmake(def, "x"), 0) << def;
    EXPECT_TRUE(mkt::anywhere("TLXMAKE has no command with the code")) << def;
    EXPECT_TRUE(shown(10, 12, "Please start it from the WINDOWS menu. Press a key")) << def;
    EXPECT_EQ(mkt::disk(dir.path().string()).size(), 1u) << def;
  }
}

TEST(Start, WithoutTheHandOffFile) {
  tallix_test::TempFolder dir;
  hl::start("x");
  EXPECT_THROW(tlxmake_main(), hl::ProgramExit);
  EXPECT_TRUE(shown(10, 10, "Please start the program from WINDOWS"));
  EXPECT_FALSE(dir.exists("tallix.def"));
}

TEST(Start, ADataDirectoryThatIsNotThereIsAskedForAgain) {
  tallix_test::TempFolder dir;
  std::filesystem::create_directory(dir.path() / "here");
  // the folder named is gone: a key, then the folder dialogue, where HERE is given
  EXPECT_EQ(mkt::runmake("\"GONE\\\",1,0", " " + std::string(10, '\b') + "here\r\x1b"), 0);
  EXPECT_TRUE(mkt::anywhere("The folder of the surveys cannot be read: GONE\\"));
  EXPECT_TRUE(shown(11, 4, "HERE\\")) << "the survey list of that folder";
  EXPECT_EQ(dir.read("tallix.def"), "\"HERE\\\",1,0") << "kept for the next command";
}

}  // namespace
