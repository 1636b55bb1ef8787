/*
 * Prints two of DEMO's cross-tabulations, the groups by question 2 and question 3 by the groups,
 * for reading by eye, with no expectations of its own.
 */
#include "report_test.h"
#include <iostream>
TEST(Dump, Xt) {
  rpt::Survey s; rpt::loaddemo(&s);
  static xtab xt;
  xtdata(s.pr.get(), s.df.get(), 1, 2, &xt);
  xtlayout(s.pr.get(), &xt, "DEMO.DTA", 19);
  char l[RPTLINE];
  for (long n = 0; n < xtlines(); ++n) { xtline(n, l); std::cout << rpt::utf8(l) << "\n"; }
  xtdata(s.pr.get(), s.df.get(), 3, 1, &xt);
  xtlayout(s.pr.get(), &xt, "DEMO.DTA", 19);
  for (long n = 0; n < xtlines(); ++n) { xtline(n, l); std::cout << rpt::utf8(l) << "\n"; }
}
