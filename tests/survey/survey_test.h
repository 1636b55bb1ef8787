// Shared pieces of the survey library's tests: defects caught as exceptions, the sample survey,
// random legal profiles and responses, and the tally of a list of responses into a whole data file
// by the tests' survey model (tests/support), independent of the library's.
#pragma once
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SURVEY.h"
#include "screen_test.h"
#include "survey_model.h"

namespace svt {

// A defect handed to `throwing`: the file, the words of its kind, what is wrong in particular
// ("" when the reader did not say), the kind.
struct Defect {
  std::string file, what, detail;
  defkind kind;
};
[[noreturn]] void throwing(const char* file, const defect& what);

// The source folder (TALLIX_SOURCE) and a file of dist/ there.
std::string source();
std::string distfile(const std::string& name);
std::string slurp(const std::string& hostpath);  // a host file's bytes; "<missing>" if none

// A random legal profile: q up to `maxq`, texts of any code-page-437 bytes a line can hold
// (commas included), at times at their limits.
void randomprofile(std::mt19937& rng, profile* pr, int maxq = 12);
// A random legal response to it; blanks now and then.
void randomresponse(std::mt19937& rng, const profile* pr, response* rs);

// The data file of these responses, as the tests' survey model tallies them: header, blocks,
// trailing cells. Counts are kept wide, so a test can see where one passes 32767.
struct widecell {
  long a = 0, b = 0;
};
struct widedata {
  long response = 0, skip = 0, mtch = 0, nomtch = 0;
  std::vector<widecell> c;
};
widedata model(const profile* pr, const std::vector<response>& rs);
// A profile and a response in the terms of the tests' survey model.
edm::Survey modelsurvey(const profile* pr);
edm::Response modelresponse(const profile* pr, const response& r);
// The model's counts of a data file, kept wide.
widedata wide(const edm::Data& d);
// Whether a data file holds exactly the model's counts (a message naming the first difference).
::testing::AssertionResult same(const widedata& m, const datafile& df);

// The sample survey's 19 returns as make-demo.py lists them.
std::vector<response> demoreturns();

// The sample survey in a folder of its own, its data file read and a responses file started for it
// (base 19, DEMO.DTA's CRC): the fixture of the responses file's tests.
struct DemoRsp : ::testing::Test {
  tallix_test::TempFolder dir;
  static profile pr;
  static datafile df;
  static char buf[MAXDTABYTES];
  char why[81] = "";
  std::vector<response> rets = demoreturns();
  void SetUp() override;
};

}  // namespace svt
