#include "report_test.h"
#include <iostream>
TEST(Dump, Demo) {
  rpt::Survey s; rpt::loaddemo(&s);
  auto l = rpt::report(s);
  for (size_t i = 0; i < l.size(); ++i) std::cout << l[i] << "\n";
}
