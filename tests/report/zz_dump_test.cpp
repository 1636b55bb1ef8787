#include "report_test.h"
#include <iostream>
static void put(const char* u, void*) { std::cout << u; }
TEST(Dump, Demo) {
  rpt::Survey s; rpt::loaddemo(&s);
  rpt::report(s);
  long n = pages(rptview(), put, nullptr);
  std::cout << "PAGES " << n << "\n";
}
