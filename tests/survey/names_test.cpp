// Survey names and the profile of a data file.
#include "survey_test.h"

using namespace svt;

// One to eight characters, without an extension: 12345678 passes, 123456789 and DEMO.PRO do not.
// Some punctuation is legal, but ~TX0001 is refused although its length fits.
TEST(Names, LegalSurveyNames) {
  struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"DEMO", true},    {"demo", true},   {"A", true},          {"12345678", true},
      {"_-$!#%&", true}, {"", false},      {"123456789", false}, {"DEMO.PRO", false},
      {"DE MO", false},  {"DE/MO", false}, {"DE\\MO", false},    {"~TX0001", false},
      {"A,B", false},    {"A\"B", false},  {"\x82TE", false},    {"*", false},
      {"?", false},      {"A:", false},
  };
  for (auto& c : cases) EXPECT_EQ(legalname(c.name), c.ok) << '"' << c.name << '"';
}

// The new extension follows the case of the old one, and only a dot after the last separator
// starts an extension: C:\DATA.D\X has none, so .PRO is appended.
TEST(Names, ProfileOfADataFile) {
  struct {
    const char* dta;
    const char* pro;
  } cases[] = {
      {"DEMO.DTA", "DEMO.PRO"},
      {"demo.dta", "demo.pro"},
      {"C:\\DATA\\X.DTA", "C:\\DATA\\X.PRO"},
      {"C:\\DATA.D\\X", "C:\\DATA.D\\X.PRO"},
      {"D:COMBINED.DTA", "D:COMBINED.PRO"},
      {"/tmp/data/s.dta", "/tmp/data/s.pro"},
      {"X", "X.PRO"},
  };
  for (auto& c : cases) {
    char out[SURVPATH];
    profileof(c.dta, out);
    EXPECT_STREQ(out, c.pro) << c.dta;
  }
  // COMBINED.DTA's profile is combined.pro, found whatever the case
  tallix_test::TempFolder dir;
  // The name derived below is COMBINED.PRO, so the read succeeds only if the lookup ignores case.
  dir.write("combined.pro", slurp(distfile("DEMO.PRO")));
  char out[SURVPATH];
  profileof("COMBINED.DTA", out);
  static profile pr;
  readprofile(out, &pr, throwing);
  EXPECT_EQ(pr.sv.q, 6);
}
