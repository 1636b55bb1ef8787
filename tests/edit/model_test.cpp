// The tests' model of the survey files against the package's sample survey as make-demo.py writes
// it: the model's writers give its files byte for byte, and its tally of the 19 returns gives
// the counts of DEMO.DTA.
#include <gtest/gtest.h>

#include "edit_test.h"
#include "program_run.h"
#include "screen_test.h"

using namespace edt;

TEST(Model, WritesTheSampleSurveyAsMakeDemoDoes) {
  tallix_test::TempFolder tmp;
  std::string out = tallix_test::command_output(
      "python3 " + (tallix_test::source_dir() / "dist" / "make-demo.py").string() + " " +
      tmp.path().string() + " && echo done");
  ASSERT_EQ(out, "done\n");
  const std::string pro = tmp.read("DEMO.PRO"), dta = tmp.read("DEMO.DTA");
  edm::Survey sv = edm::proparse(pro);
  EXPECT_EQ(sv.q(), 6);
  EXPECT_EQ(sv.demog, 3);
  EXPECT_EQ(edm::protext(sv), pro);
  EXPECT_EQ(edm::dtatext(sv, edm::dtaparse(dta)), dta);
  Case m = democase();
  EXPECT_EQ(edm::dtatext(sv, edm::tally(sv, m.truth)), dta) << "the model's tally of the returns";
}
