// "I  responses from a file" in More Data Added's box, on the headless console: the file asked
// for by a DOS name in the data directory or a host path, the rows added as one change on Y; a
// refused row listed with its line, column and rule, and N adding nothing; a file refused whole.
#include <gtest/gtest.h>

#include <string>

#include "TLXRESP.h"
#include "headless.h"
#include "respond_test.h"

using namespace rst;

namespace {

const std::string kHead =
    "id,verified,Q1,Q2,Q3_1,Q3_2,Q3_3,Q3_4,Q3_5,Q4_1,Q4_2,Q4_3,Q4_4,Q5_1,Q5_2,Q5_3,Q6\r\n";
const std::string kRow1 = "1,0,2,3,1,0,1,0,0,2,1,,,5,,0,1\r\n";
const std::string kRow2 = ",,1,1,0,0,0,0,0,,,,,,,,4\r\n";
const std::string kBad = "3,0,1,9,1,0,0,0,0,,,,,,,,2\r\n";

struct Demo : Folder {
  Demo() {
    write("DEMO.PRO", shipped("DEMO.PRO"));
    write("DEMO.DTA", shipped("DEMO.DTA"));
  }
};

}  // namespace

TEST(FromFile, TheRowsAddedOnY) {
  Demo d;
  d.write("WEB.CSV", kHead + kRow1 + kRow2);
  ASSERT_EQ(run_main(22, "demo\ri"
                         "web.csv\r"
                         "y "
                         "\x1b"),
            0);
  EXPECT_TRUE(shown("A DOS name in the data directory, or a host path with /:"));
  EXPECT_TRUE(shown("File:"));
  EXPECT_TRUE(shown(" Add the 2 responses? (Y/N) "));
  EXPECT_TRUE(shown("2 responses added, numbered 1 to 2."));
  // NAME.RSP started with the data file's 19 as its base, then the one change of two records.
  std::string rsp = d.read("DEMO.RSP");
  EXPECT_EQ(rsp.substr(0, 22), "TALLIX RESPONSES,3,19,");
  size_t l2 = rsp.find("\r\n") + 2;
  EXPECT_EQ(rsp.substr(l2, 3), "#2,");
  EXPECT_EQ(live(rsp).size(), 2u);
  EXPECT_EQ(d.read("DEMO.DTA").substr(0, 3), "21,");
}

TEST(FromFile, ARefusedRowIsListedAndNAddsNothing) {
  Demo d;
  d.write("WEB.CSV", kHead + kRow1 + kBad + kRow2);
  std::string dta = d.read("DEMO.DTA");
  ASSERT_EQ(run_main(22, "demo\ri"
                         "web.csv\r"
                         "n "
                         "\x1b"),
            0);
  EXPECT_TRUE(shown("1 of the 3 rows are refused:"));
  EXPECT_TRUE(shown("line 3, column Q2: a choice from 1 to 4, not 9"));
  EXPECT_TRUE(shown(" Add the 2 good rows alone? (Y/N) "));
  EXPECT_TRUE(shown("Nothing has been added."));
  EXPECT_EQ(d.read("DEMO.DTA"), dta);
  EXPECT_FALSE(d.exists("DEMO.RSP"));
  // Y adds the good rows alone.
  ASSERT_EQ(run_main(22, "demo\ri" + (d.path() / "WEB.CSV").string() +
                             "\r"
                             "y "
                             "\x1b"),
            0);
  EXPECT_TRUE(shown("2 responses added, numbered 1 to 2."));
  EXPECT_EQ(d.read("DEMO.DTA").substr(0, 3), "21,");
}

TEST(FromFile, AFileRefusedWhole) {
  Demo d;
  d.write("WEB.CSV", "id,Q1,Q2\r\n1,1,1\r\n");
  std::string dta = d.read("DEMO.DTA");
  ASSERT_EQ(run_main(22, "demo\ri"
                         "web.csv\r"
                         " "
                         "\x1b"),
            0);
  EXPECT_TRUE(shown("web.csv is refused: column Q3_1 is missing"));
  EXPECT_EQ(d.read("DEMO.DTA"), dta);
  ASSERT_EQ(run_main(22, "demo\ri"
                         "none.csv\r"
                         " "
                         "\x1b"),
            0);
  EXPECT_TRUE(shown("none.csv is refused: the file cannot be opened: No such file or directory"));
}
