// The chi-square test and the cross-tabulation's counts against figures worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "report_test.h"

using namespace rpt;

// Closed forms: Q(1, x) = e^-x; Q(k, x) = e^-x (1 + x + ... + x^(k-1)/(k-1)!) for whole k (the
// Poisson sum); Q(1/2, x) = erfc(sqrt x); and the 5% and 1% points of the chi-square tables.
TEST(Stats, IncompleteGammaAgainstClosedForms) {
  for (double x : {0.01, 0.5, 1.0, 2.0, 7.5, 30.0}) {
    EXPECT_NEAR(gammq(1.0, x), std::exp(-x), 1e-13) << x;
    EXPECT_NEAR(gammq(0.5, x), std::erfc(std::sqrt(x)), 1e-13) << x;
    EXPECT_NEAR(gammq(3.0, x), std::exp(-x) * (1 + x + x * x / 2), 1e-13) << x;
    EXPECT_NEAR(gammp(2.5, x) + gammq(2.5, x), 1.0, 1e-14) << x;
  }
  EXPECT_NEAR(gammq(50.0, 50.0), 0.4811916845, 1e-9);  // chi-square 100 on 100 df
  EXPECT_EQ(gammq(2.0, 0.0), 1.0);
  EXPECT_EQ(gammp(2.0, 0.0), 0.0);
  struct T {
    double chi;
    int df;
    double p;
  } table[] = {{3.841, 1, 0.05}, {5.991, 2, 0.05},   {9.488, 4, 0.05},    {18.307, 10, 0.05},
               {6.635, 1, 0.01}, {31.410, 20, 0.05}, {124.342, 100, 0.05}};
  for (const T& t : table) EXPECT_NEAR(chip(t.chi, t.df), t.p, 1e-4) << t.chi << " on " << t.df;
}

static void fill(long* tab, const std::vector<std::vector<long>>& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) tab[r * MAXXT + c] = rows[r][c];
}

TEST(Stats, ChiSquareByHand) {
  static long tab[MAXXT * MAXXT];
  chires cr;
  // 2 x 2: totals 30, 70 and 40, 60 of 100; expected 12, 18, 28, 42; chi-square
  // 4/12 + 4/18 + 4/28 + 4/42 = 0.79365; p = erfc(sqrt(0.39683)) = 0.37300; V = 0.08909.
  fill(tab, {{10, 20}, {30, 40}});
  chisq(tab, 2, 2, &cr);
  ASSERT_TRUE(cr.tested);
  EXPECT_NEAR(cr.chi, 0.7936508, 1e-6);
  EXPECT_EQ(cr.df, 1);
  EXPECT_NEAR(cr.p, 0.3729985, 1e-6);
  EXPECT_NEAR(cr.v, 0.0890871, 1e-6);
  EXPECT_EQ(cr.cells, 4);
  EXPECT_EQ(cr.low, 0);
  EXPECT_FALSE(cr.warn);

  // A row and a column with no response are left out: the same test as the 2 x 2 above.
  fill(tab, {{10, 0, 20}, {0, 0, 0}, {30, 0, 40}});
  chisq(tab, 3, 3, &cr);
  ASSERT_TRUE(cr.tested);
  EXPECT_EQ(cr.rows, 2);
  EXPECT_EQ(cr.cols, 2);
  EXPECT_EQ(cr.df, 1);
  EXPECT_NEAR(cr.chi, 0.7936508, 1e-6);

  // One column with responses: no test, and the reason.
  fill(tab, {{3, 0}, {4, 0}});
  chisq(tab, 2, 2, &cr);
  EXPECT_FALSE(cr.tested);
  EXPECT_STREQ(cr.why, "No test: it needs two rows and two columns with responses; here 2 and 1.");
  fill(tab, {{0, 0}, {0, 0}});
  chisq(tab, 2, 2, &cr);
  EXPECT_FALSE(cr.tested);

  // The warning: more than a fifth of the expected counts below 5.
  fill(tab, {{2, 8}, {8, 32}});  // expected 2, 8, 8, 32: one of four below 5, a fourth
  chisq(tab, 2, 2, &cr);
  EXPECT_EQ(cr.low, 1);
  EXPECT_TRUE(cr.warn);
  fill(tab, {{5, 20, 20, 20, 25}, {5, 20, 20, 20, 25}});  // expected 5, 20 ...: none below 5
  chisq(tab, 2, 5, &cr);
  EXPECT_EQ(cr.low, 0);
  EXPECT_FALSE(cr.warn);
  fill(tab, {{4, 20, 20, 20, 26}, {4, 20, 20, 20, 26}});  // expected 4: 2 of 10, a fifth
  chisq(tab, 2, 5, &cr);
  EXPECT_EQ(cr.low, 2);
  EXPECT_FALSE(cr.warn);
}

// DEMO.DTA, the groups against question 2 (canteen). Worked out by hand from its cells:
//            V.sat. Sat. Diss. V.diss. Blank
//   Sales       1     2    1     0      1
//   Production  2     2    1     1      0
//   Admin.      1     2    1     0      1
//   No group    1     1    1     0      0
// Tested: the three groups and the four choices, 14 responses; chi-square 0.375 + 1.0 + 0.375
// = 1.75 on 6 df, p = Q(3, 0.875) = e^-0.875 (1 + 0.875 + 0.875^2 / 2) = 0.94120, V =
// sqrt(1.75 / (14 x 2)) = 0.25; all 12 expected counts below 5.
TEST(Crosstab, DemoGroupsAgainstCanteen) {
  Survey s;
  loaddemo(&s);
  static xtab xt;
  xtdata(s.pr.get(), s.df.get(), 1, 2, &xt);
  EXPECT_TRUE(xt.rgrp);
  EXPECT_FALSE(xt.fromrsp);
  EXPECT_FALSE(xt.multi);
  ASSERT_EQ(xt.nr, 3);
  ASSERT_EQ(xt.nc, 4);
  EXPECT_TRUE(xt.rextra);
  long want[4][5] = {{1, 2, 1, 0, 1}, {2, 2, 1, 1, 0}, {1, 2, 1, 0, 1}, {1, 1, 1, 0, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(xt.t[r][c], want[r][c]) << r << "," << c;
  long rt[4] = {5, 6, 5, 3}, ct[5] = {5, 7, 4, 1, 2};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(xt.rt[r], rt[r]);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(xt.ct[c], ct[c]);
  EXPECT_EQ(xt.total, 19);
  ASSERT_TRUE(xt.cr.tested);
  EXPECT_NEAR(xt.cr.chi, 1.75, 1e-9);
  EXPECT_EQ(xt.cr.df, 6);
  EXPECT_NEAR(xt.cr.p, 0.9411963, 1e-6);
  EXPECT_NEAR(xt.cr.v, 0.25, 1e-9);
  EXPECT_EQ(xt.cr.total, 14);
  EXPECT_EQ(xt.cr.cells, 12);
  EXPECT_EQ(xt.cr.low, 12);
  EXPECT_TRUE(xt.cr.warn);

  // Turned round, the question down and the groups across: the same test.
  static xtab tt;
  xtdata(s.pr.get(), s.df.get(), 2, 1, &tt);
  EXPECT_TRUE(tt.cgrp);
  ASSERT_EQ(tt.nr, 4);
  ASSERT_EQ(tt.nc, 3);
  EXPECT_TRUE(tt.cextra);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(tt.t[r][c], want[c][r]);
  EXPECT_EQ(tt.rt[4], 2);  // the blanks
  EXPECT_EQ(tt.ct[3], 3);  // the responses without a group
  EXPECT_NEAR(tt.cr.chi, 1.75, 1e-9);
  EXPECT_EQ(tt.cr.df, 6);
}

// A B question crosses as the times each choice was marked, and gets no test.
TEST(Crosstab, SeveralChoicesGetNoTest) {
  Survey s;
  loaddemo(&s);
  static xtab xt;
  xtdata(s.pr.get(), s.df.get(), 1, 3, &xt);
  EXPECT_TRUE(xt.multi);
  EXPECT_FALSE(xt.cr.tested);
  EXPECT_STREQ(xt.cr.why, "No test: in question 3 a response may count in several cells.");
  // Production marked Canteen 4 times, Library once, Car park twice, Sports club and Creche twice.
  long prod[6] = {4, 1, 2, 2, 2, 1};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(xt.t[1][c], prod[c]);
  EXPECT_EQ(xt.rt[1], 6);
}

// Questions 2 and 6 of DEMO's 19 returns, counted one response at a time:
//            Q6:  V.sat. Sat. Diss. V.diss. Blank
//   Q2 V.sat.       3     1    0     0      1
//   Q2 Sat.         1     4    1     0      1
//   Q2 Diss.        0     0    2     2      0
//   Q2 V.diss.      0     1    0     0      0
//   Blank           0     1    1     0      0
// 15 answered both (the pair's 9 matches on the diagonal and 6 others). Over them, totals 4, 6,
// 4, 1 and 4, 6, 3, 2: chi-square 17.1875 on 9 df, p = Q(4.5, 8.59375) = 0.045859, V =
// sqrt(17.1875 / (15 x 3)) = 0.61802.
TEST(Crosstab, TwoQuestionsFromSingleResponses) {
  Survey s;
  loaddemo(&s);
  static xtab xt;
  xtbegin(s.pr.get(), 2, 6, &xt);
  for (const response& r : svt::demoreturns()) xtadd(s.pr.get(), &r, &xt);
  xtend(s.pr.get(), &xt);
  EXPECT_TRUE(xt.fromrsp);
  long want[5][5] = {
      {3, 1, 0, 0, 1}, {1, 4, 1, 0, 1}, {0, 0, 2, 2, 0}, {0, 1, 0, 0, 0}, {0, 1, 1, 0, 0}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(xt.t[r][c], want[r][c]) << r << "," << c;
  EXPECT_EQ(xt.total, 19);
  ASSERT_TRUE(xt.cr.tested);
  EXPECT_EQ(xt.cr.total, 15);
  EXPECT_NEAR(xt.cr.chi, 17.1875, 1e-9);
  EXPECT_EQ(xt.cr.df, 9);
  EXPECT_NEAR(xt.cr.p, 0.0458594, 1e-6);
  EXPECT_NEAR(xt.cr.v, 0.6180165, 1e-6);

  // Question 3 (several choices) against question 4 (ranked): a response counts in every pair
  // of a choice marked and a choice ranked.
  static xtab bc;
  xtbegin(s.pr.get(), 3, 4, &bc);
  for (const response& r : svt::demoreturns()) xtadd(s.pr.get(), &r, &bc);
  xtend(s.pr.get(), &bc);
  EXPECT_TRUE(bc.multi);
  EXPECT_FALSE(bc.cr.tested);
  // Each response counts once in every cell of a choice it marked and a choice it ranked.
  long canteen = 0, canteenlower = 0;
  for (const response& r : svt::demoreturns()) {
    if (r.an[3].blank || !r.an[3].v[1]) continue;
    ++canteen;
    if (!r.an[4].blank && r.an[4].v[2] > 0) ++canteenlower;
  }
  EXPECT_EQ(bc.rt[0], canteen);
  EXPECT_EQ(bc.t[0][1], canteenlower);
  EXPECT_EQ(bc.ct[4], 2);  // the two that left question 4 blank
}
