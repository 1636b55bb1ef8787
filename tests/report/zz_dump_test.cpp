#include "report_test.h"
#include <iostream>
#include <filesystem>
TEST(Dump, Big) {
  rpt::Survey s;
  std::vector<response> rs;
  rpt::bigsurvey(s.pr.get(), &rs, 240);
  std::filesystem::create_directories("/tmp/rpx");
  rpt::writesurvey("/tmp/rpx", "BIG", s.pr.get(), rs, 0);
  readprofile("/tmp/rpx/BIG.PRO", s.pr.get(), svt::throwing);
  readdata("/tmp/rpx/BIG.DTA", &s.pr->sv, s.df.get(), svt::throwing);
  rptlayout(s.pr.get(), s.df.get(), "BIG.DTA");
  char why[81]; long kept;
  ASSERT_TRUE(exportrpt("/tmp/rpx/BIG.RPT", why)) << why;
  ASSERT_TRUE(exporthtm("/tmp/rpx/BIG.HTM", why)) << why;
  ASSERT_TRUE(exportcsv("/tmp/rpx/BIG.CSV", "/tmp/rpx/BIG.RSP", svt::throwing, &kept, why)) << why;
  ASSERT_TRUE(exportsps("/tmp/rpx/BIG.SPS", "/tmp/rpx/BIG.CSV", kept, why)) << why;
}
