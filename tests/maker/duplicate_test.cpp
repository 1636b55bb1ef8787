// "Duplicate Survey with New Name": the sample survey copied whole, its title kept or changed,
// and the names a copy may not take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using mkt::shown;

// The 2 is what leads to duplicating: the end-to-end test has 1 in its place and gets "Make New
// Survey".
const char kDef[] = "\"current\",2,0";

// Keeps the first line up to its second comma and everything from its line end on, so only the
// title differs: "4,3,Old" with the title "New" gives "4,3,New".
std::string retitled(const std::string& pro, const std::string& title) {
  std::string head = pro.substr(0, pro.find("\r\n"));
  std::string pre = head.substr(0, head.find(',', head.find(',') + 1) + 1);
  return pre + title + pro.substr(pro.find("\r\n"));
}

struct Case {
  const char* name;
  // One string for the whole run: survey, new name, title, then a space to answer the closing
  // message. A refusal in between takes a key of its own, as the space after the second "demo"
  // does.
  std::string keys;
  const char* copy;   // the file the copy must be, or nullptr for none
  std::string title;  // its title, "" for DEMO's
  const char* said;   // anywhere on a screen, or nullptr
};

// In the 95-character case 94 letters go in, the 95th brings the message and the x only answers
// it, so the title expected is 94 long. In the last case 40 backspaces empty the title offered.
const Case kCases[] = {
    {"the first survey listed, its title kept", "\rcopy1\r\r ", "COPY1.PRO", "",
     "The copy COPY1 has been written to COPY1.PRO. It has no data yet. Press a key"},
    {"a new title", "demo\rcopy2\rOur own copy\r ", "COPY2.PRO", "Our own copy", nullptr},
    {"not under its own name", "demo\rdemo\r copy3\r\r ", "COPY3.PRO", "",
     "That is the survey being copied: please give a new name. Press a key"},
    {"not over another survey's data", "demo\rx\r copy4\r\r ", "COPY4.PRO", "",
     "X.DTA is already there: please choose another name. Press a key"},
    {"a survey that is not there", "nosuch\r demo\rcopy5\r\r ", "COPY5.PRO", "",
     "There is no survey of that name in this folder. Press a key"},
    {"Esc at the title", "demo\rcopy6\r\x1b ", nullptr, "",
     "Nothing has been written. Press a key"},
    {"Esc in the second list", "demo\r\x1b", nullptr, "", nullptr},
    {"a title of 95 characters", "demo\rcopy7\r" + std::string(95, 't') + "x\r ", "COPY7.PRO",
     std::string(94, 't'), "A title has at most 94 characters"},
    {"no title", "demo\rcopy8\r" + std::string(40, '\b') + "\r T\r ", "COPY8.PRO", "T",
     "A survey needs a title. Press a key"},
};

TEST(Duplicate, KeyTables) {
  const std::string pro = mkt::demo();
  ASSERT_FALSE(pro.empty());
  for (const Case& c : kCases) {
    tallix_test::TempFolder dir;
    dir.write("DEMO.PRO", pro);
    // Takes the name X by a data file alone, with no X.PRO beside it.
    dir.write("X.DTA", "0,1,0,0,0\r\n");
    EXPECT_EQ(mkt::runmake(kDef, c.keys), 0) << c.name;
    if (c.copy) {
      EXPECT_EQ(dir.read(c.copy), c.title.empty() ? pro : retitled(pro, c.title)) << c.name;
    }
    // Two files are written above and a third comes with the run, so 3 proves that a cancelled
    // copy left nothing behind.
    EXPECT_EQ(mkt::disk(dir.path().string()).size(), c.copy ? 4u : 3u) << c.name;
    EXPECT_EQ(dir.read("DEMO.PRO"), pro) << c.name;
    if (c.said) {
      EXPECT_TRUE(mkt::anywhere(c.said)) << c.name;
    }
  }
}

TEST(Duplicate, ADefectiveProfileIsNamed) {
  tallix_test::TempFolder dir;
  dir.write("BAD.PRO", "this is no profile\r\n");
  // The space answers the message; a defective profile still ends the run with status 0.
  EXPECT_EQ(mkt::runmake(kDef, "bad\r "), 0);
  EXPECT_TRUE(shown(5, 5, "BAD.PRO is not a profile file"));
  EXPECT_TRUE(shown(5, 7, "PRESS A KEY"));
  EXPECT_EQ(hl::bells(), 1);
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 2u);
}

}  // namespace
