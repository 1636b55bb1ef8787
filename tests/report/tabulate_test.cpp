// The report's figures against figures worked out by hand: DEMO's report (every type, three
// groups and the responses without one, the pair), a question nobody answered, ties, a survey
// left blank throughout; and the rules a data file must keep to be reported at all.
#include <gtest/gtest.h>

#include <cstring>

#include "report_test.h"

using namespace rpt;

namespace {

// An A question has two figures, so its rows leave the third pointer null; figuresare reads null
// as an empty figure.
struct Row {
  const char* title;
  const char* f[3];  // the figures as the report writes them, "" past the last
};
// Parts count from 0, all responses first, then the groups by number, then the responses without a
// group: 4 in DEMO with its three groups. Questions count from 1.
struct Case {
  int part;
  int qn;
  long answered, blank;
  std::vector<Row> rows;  // in the report's order
};

// DEMO.DTA, worked out by hand from make-demo.py's 19 returns. Shares are rounded half up
// (5 of 16 = 31.25% gives 31.3%); a mean rank is the ranks' sum over the times ranked (Lower
// prices: 13 times ranked, 44 points, so ranks summing to 5 x 13 - 44 = 21, 21 / 13 = 1.62).
const std::vector<Case> demo = {
    // All groups together: 19 responses.
    {0,
     1,
     16,
     3,
     {{"Production", {"6", "37.5%"}},
      {"Sales", {"5", "31.3%"}},
      {"Administration", {"5", "31.3%"}}}},
    {0,
     2,
     17,
     2,
     {{"Satisfied", {"7", "41.2%"}},
      {"Very satisfied", {"5", "29.4%"}},
      {"Dissatisfied", {"4", "23.5%"}},
      {"Very dissatisfied", {"1", "5.9%"}}}},
    {0,
     3,
     18,
     1,
     {{"Canteen", {"13", "72.2%", "38.2%"}},
      {"Car park", {"8", "44.4%", "23.5%"}},
      {"Library", {"7", "38.9%", "20.6%"}},
      {"Sports club", {"3", "16.7%", "8.8%"}},
      {"Creche", {"3", "16.7%", "8.8%"}}}},
    {0,
     4,
     17,
     2,
     {{"Lower prices", {"13", "44", "1.62"}},
      {"Longer opening hours", {"12", "37", "1.92"}},
      {"More choice of meals", {"9", "29", "1.78"}},
      {"Quieter rest rooms", {"4", "12", "2.00"}}}},
    {0,
     5,
     17,
     2,
     {{"Meetings", {"13", "80", "6.15"}},
      {"Travel between sites", {"7", "37", "5.29"}},
      {"Training", {"5", "23", "4.60"}}}},
    {0,
     6,
     17,
     2,
     {{"Satisfied", {"7", "41.2%"}},
      {"Very satisfied", {"4", "23.5%"}},
      {"Dissatisfied", {"4", "23.5%"}},
      {"Very dissatisfied", {"2", "11.8%"}}}},
    // Group 2, Production: 6 responses.
    {2,
     3,
     5,
     1,
     {{"Canteen", {"4", "80.0%", "36.4%"}},
      {"Car park", {"2", "40.0%", "18.2%"}},
      {"Sports club", {"2", "40.0%", "18.2%"}},
      {"Creche", {"2", "40.0%", "18.2%"}},
      {"Library", {"1", "20.0%", "9.1%"}}}},
    {2,
     4,
     5,
     1,
     {{"More choice of meals", {"4", "14", "1.50"}},
      {"Lower prices", {"3", "9", "2.00"}},
      {"Longer opening hours", {"2", "7", "1.50"}},
      {"Quieter rest rooms", {"1", "4", "1.00"}}}},
    // Group 3, Administration: 5 responses.
    {3,
     5,
     5,
     0,
     {{"Meetings", {"5", "49", "9.80"}},
      {"Travel between sites", {"2", "3", "1.50"}},
      {"Training", {"1", "3", "3.00"}}}},
    {3,
     6,
     5,
     0,
     {{"Very satisfied", {"2", "40.0%"}},
      {"Dissatisfied", {"2", "40.0%"}},
      {"Satisfied", {"1", "20.0%"}},
      {"Very dissatisfied", {"0", "0.0%"}}}},
    // The 3 responses without a group: a choice never ranked, a choice never scored.
    {4,
     4,
     2,
     1,
     {{"Lower prices", {"2", "7", "1.50"}},
      {"Longer opening hours", {"2", "5", "2.50"}},
      {"More choice of meals", {"1", "4", "1.00"}},
      {"Quieter rest rooms", {"0", "0", "\u2013"}}}},
    {4,
     5,
     2,
     1,
     {{"Travel between sites", {"1", "5", "5.00"}},
      {"Meetings", {"1", "2", "2.00"}},
      {"Training", {"0", "0", "\u2013"}}}},
};

::testing::AssertionResult figuresare(const profile* pr, const Case& c) {
  // rptfigsof takes no survey: it answers from the last rptlayout, so the caller must have laid
  // out the survey that `pr` belongs to.
  const qfigs* qf = rptfigsof(c.part, c.qn);
  if (qf->answered != c.answered || qf->blank != c.blank)
    return ::testing::AssertionFailure() << "answered " << qf->answered << ", blank " << qf->blank;
  // Checked before the loop, which runs to nch and would otherwise read past the end of c.rows.
  if (qf->nch != static_cast<int>(c.rows.size()))
    return ::testing::AssertionFailure() << qf->nch << " choices";
  for (int k = 0; k < qf->nch; ++k) {
    char t[3][24];
    // rptfigs returns how many figures it wrote; t[n] and beyond stay unset, hence the `i < n`
    // below.
    int n = rptfigs(qf, &qf->f[k], t);
    // The title is looked up through the choice number at place k, so a row out of order fails
    // even when its figures happen to match.
    std::string got = pr->qu[c.qn].choice[qf->f[k].ch], want = c.rows[k].title;
    for (int i = 0; i < 3; ++i) {
      got += std::string(" ") + (i < n ? utf8(t[i]) : "");
      want += std::string(" ") + (c.rows[k].f[i] ? c.rows[k].f[i] : "");
    }
    // Title and figures are compared as one string, so a failure prints the whole row as found and
    // as wanted.
    if (got != want)
      return ::testing::AssertionFailure()
             << "row " << k + 1 << ": \"" << got << "\", not \"" << want << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// Runs every hand-worked case against one layout, after checking that the parts themselves are the
// expected five.
TEST(Tabulate, DemoByHand) {
  Survey s;
  loaddemo(&s);
  rptlayout(s.pr.get(), s.df.get(), "DEMO.DTA");
  ASSERT_EQ(rptnparts(), 5);
  const char* names[] = {"All groups together", "Group 1, Sales", "Group 2, Production",
                         "Group 3, Administration", "Responses without a group"};
  // The three groups and the part without one add up to the first figure: 5 + 6 + 5 + 3 = 19.
  long resp[] = {19, 5, 6, 5, 3};
  for (int k = 0; k < 5; ++k) {
    EXPECT_STREQ(rptpartof(k)->name, names[k]);
    EXPECT_EQ(rptpartof(k)->responses, resp[k]);
  }
  for (const Case& c : demo)
    EXPECT_TRUE(figuresare(s.pr.get(), c)) << "part " << c.part << ", question " << c.qn;
  char why[81];
  // The unspoiled file must pass tabcheck; DefectiveDataFiles starts from this same file and
  // breaks one rule at a time.
  EXPECT_TRUE(tabcheck(s.pr.get(), s.df.get(), why)) << why;
}

// A share's heading carries its base. For question 3 that is first the 18 who answered, then the
// 34 marks made (13 + 8 + 7 + 3 + 3); in group 2 it is 5 and 4 + 2 + 2 + 2 + 1 = 11.
TEST(Tabulate, ColumnHeadingsNameEveryBase) {
  Survey s;
  loaddemo(&s);
  rptlayout(s.pr.get(), s.df.get(), "DEMO.DTA");
  struct H {
    int part, qn;
    const char* h[3];
  } cases[] = {
      {0, 2, {"Count", "% of 17", ""}},          {0, 3, {"Marked", "% of 18", "% of 34"}},
      {0, 4, {"Ranked", "Points", "Mean rank"}}, {0, 5, {"Entries", "Total", "Mean"}},
      {2, 3, {"Marked", "% of 5", "% of 11"}},
  };
  for (const H& c : cases) {
    char t[3][24];
    int n = rptheads(rptfigsof(c.part, c.qn), t);
    // An A question has only two headings, so the third is taken as empty rather than read from
    // the unset buffer.
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(i < n ? t[i] : "", c.h[i]) << c.qn;
  }
}

// A survey made in the test: ties everywhere, a question nobody answered.
TEST(Tabulate, TiesStandInChoiceOrderAndNoAnswersGiveDashes) {
  Survey s;
  mkprofile(s.pr.get(), "Ties", 1,
            {{'A', "Colour", {"Red", "Green", "Blue", "Grey"}},
             {'B', "Fruit", {"Apple", "Pear", "Plum"}},
             {'C', "Rank", {"One", "Two", "Three"}},
             {'D', "Score", {"X", "Y", "Z"}},
             {'A', "Nobody answers this", {"Yes", "No"}}});
  // An answer is a choice number for A, the marked numbers for B, choice=rank for C and
  // choice=value for D. Blue is chosen before Red here, yet Red must stand first: the tie goes by
  // choice number, not by who came first.
  std::vector<response> rs = {
      mkresp(s.pr.get(), {"3", "1 3", "1=1 2=2", "1=4 3=2", ""}),
      mkresp(s.pr.get(), {"1", "3", "1=2 2=1", "2=4 3=2", ""}),
      mkresp(s.pr.get(), {"", "1", "3=1", "", ""}),
  };
  // C: choice 1 ranked 1 and 2 (3 + 2 = 5 points), choice 2 ranked 2 and 1 (5 points), choice 3
  // ranked 1 (3 points): 1 and 2 tie on points and stay in choice order.
  // D: choice 1 total 4, choice 2 total 4, choice 3 total 4: all tie.
  tallyall(s.pr.get(), s.df.get(), rs);
  rptlayout(s.pr.get(), s.df.get(), "TIES.DTA");
  // A survey with one group has no parts for groups, just the one for all responses, under another
  // name than in a grouped survey.
  ASSERT_EQ(rptnparts(), 1);
  EXPECT_STREQ(rptpartof(0)->name, "All responses");
  // Fruit shows the two bases at work: Apple is marked by 2 of 3 responses (66.7%) and takes 2 of
  // the 4 marks (50.0%).
  const std::vector<Case> cases = {
      {0,
       1,
       2,
       1,
       {{"Red", {"1", "50.0%"}},
        {"Blue", {"1", "50.0%"}},
        {"Green", {"0", "0.0%"}},
        {"Grey", {"0", "0.0%"}}}},
      {0,
       2,
       3,
       0,
       {{"Apple", {"2", "66.7%", "50.0%"}},
        {"Plum", {"2", "66.7%", "50.0%"}},
        {"Pear", {"0", "0.0%", "0.0%"}}}},
      {0,
       3,
       3,
       0,
       {{"One", {"2", "5", "1.50"}}, {"Two", {"2", "5", "1.50"}}, {"Three", {"1", "3", "1.00"}}}},
      {0,
       4,
       2,
       1,
       {{"X", {"1", "4", "4.00"}}, {"Y", {"1", "4", "4.00"}}, {"Z", {"2", "4", "2.00"}}}},
      {0, 5, 0, 3, {{"Yes", {"0", "\u2013"}}, {"No", {"0", "\u2013"}}}},
  };
  for (const Case& c : cases) EXPECT_TRUE(figuresare(s.pr.get(), c)) << "question " << c.qn;
  char t[3][24];
  rptheads(rptfigsof(0, 5), t);
  EXPECT_STREQ(t[1], "% of 0");
}

// Every response left every question blank: every share and mean is a dash, every bar empty.
TEST(Tabulate, AllBlank) {
  Survey s;
  mkprofile(s.pr.get(), "Blank", 3,
            {{'A', "Group", {"G1", "G2", "G3"}},
             {'B', "Several", {"P", "Q"}},
             {'C', "Ranked", {"R", "S"}},
             {'D', "Scored", {"T", "U"}}},
            0, 0);
  // An empty list of answers leaves all four questions blank, the groups' question included, so
  // none of the four responses falls in a group.
  std::vector<response> rs(4, mkresp(s.pr.get(), {}));
  tallyall(s.pr.get(), s.df.get(), rs);
  rptlayout(s.pr.get(), s.df.get(), "BLANK.DTA");
  // All together, the three groups with no responses, the four without a group.
  ASSERT_EQ(rptnparts(), 5);
  EXPECT_EQ(rptpartof(4)->responses, 4);
  // Each part says through rptfirst where its questions begin, so the loop asks for no figures
  // before that.
  for (int part = 0; part < 5; ++part)
    for (int qn = rptfirst(part); qn <= 4; ++qn) {
      const qfigs* qf = rptfigsof(part, qn);
      EXPECT_EQ(qf->answered, 0);
      // The groups' parts have neither answers nor blanks, so the dash is tested both with
      // responses and without.
      EXPECT_EQ(qf->blank, part == 0 || part == 4 ? 4 : 0);
      for (int k = 0; k < qf->nch; ++k) {
        char t[3][24];
        int n = rptfigs(qf, &qf->f[k], t);
        // The count stays a plain 0; the last figure, a share or a mean, has no base and becomes
        // the dash. That is t[1] for an A question and t[2] for the others.
        EXPECT_STREQ(t[0], "0");
        EXPECT_EQ(utf8(t[n - 1]), "\u2013") << "part " << part << ", question " << qn;
        long num, full;
        // rptbarof gives the bar's figure and the figure that would fill the whole width; fmtbar
        // must cope with the pair when nothing was answered.
        rptbarof(qf, &qf->f[k], &num, &full);
        char bar[64];
        fmtbar(num, full, 40, bar);
        EXPECT_STREQ(bar, "");
      }
    }
}

// Bars are measured in half columns, rounded half up. 13 of 18 on 40 columns is 80 x 13 / 18 =
// 57.8 halves, so 58, which is 29 full blocks; 1 of 1000 rounds to no half at all and is raised to
// one.
TEST(Tabulate, Bars) {
  struct B {
    long num, full;
    int width;
    int blocks, halves;
  } cases[] = {
      {0, 10, 40, 0, 0},   {10, 10, 40, 40, 0},
      {5, 10, 40, 20, 0},  {13, 18, 40, 29, 0},  // 28.9 columns
      {1, 1000, 40, 0, 1},                       // a figure above 0 always shows
      {3, 0, 40, 0, 0},                          // no base, no bar
      {7, 17, 10, 4, 0},                         // 4.12 columns: 8.2 halves, 8
      {3, 4, 5, 4, 0},                           // 3.75 columns: 7.5 halves, rounded up to 8
      {1, 3, 40, 13, 1},                         // 13.3 columns: 26.7 halves, 27
  };
  for (const B& c : cases) {
    char bar[128];
    fmtbar(c.num, c.full, c.width, bar);
    // In code page 437 DB is the full block and DD the left half block; a half can only come last.
    std::string want(c.blocks, '\xDB');
    if (c.halves) want += '\xDD';
    EXPECT_EQ(std::string(bar), want) << c.num << " of " << c.full;
  }
}

// Exact halves are the point: 1/8 is 0.125 and must give 0.13, where printf's usual rounding to
// even would give 0.12. A base of 0 gives the code page byte 1A, which utf8 turns into the dash.
// 80 of 13 shows that a share is not capped at 100%.
TEST(Tabulate, SharesAndMeansRoundHalfUp) {
  struct F {
    long num, base;
    const char* pct;
    const char* mean;
  } cases[] = {
      {1, 8, "12.5%", "0.13"}, {1, 16, "6.3%", "0.06"},    {2, 3, "66.7%", "0.67"},
      {0, 5, "0.0%", "0.00"},  {5, 5, "100.0%", "1.00"},   {32767, 32767, "100.0%", "1.00"},
      {1, 0, "\x1A", "\x1A"},  {80, 13, "615.4%", "6.15"}, {1, 200, "0.5%", "0.01"},
  };
  for (const F& c : cases) {
    char p[24], m[24];
    fmtpct(c.num, c.base, p);
    fmtmean(c.num, c.base, m);
    EXPECT_STREQ(p, c.pct) << c.num << "/" << c.base;
    EXPECT_STREQ(m, c.mean) << c.num << "/" << c.base;
  }
  char r[24];
  // The arguments are times ranked, points and number of choices. With nothing ranked the result
  // is the dash, not a division by 0.
  fmtmeanrank(13, 44, 4, r);
  EXPECT_STREQ(r, "1.62");
  fmtmeanrank(0, 0, 4, r);
  EXPECT_STREQ(r, "\x1A");
}

// Random surveys: the figures of every part agree with a count made from the responses.
TEST(Tabulate, RandomSurveysAgreeWithTheResponses) {
  // The fixed seed gives the same surveys on each run, so a round that fails can be run again.
  std::mt19937 rng(11);
  Survey s;
  for (int round = 0; round < 40; ++round) {
    svt::randomprofile(rng, s.pr.get(), 8);
    std::vector<response> rs(1 + rng() % 30);
    for (auto& r : rs) {
      svt::randomresponse(rng, s.pr.get(), &r);
      // Entries of D questions are held to 500, so with at most 30 responses a choice's total
      // stays within 15000.
      for (int j = 1; j <= s.pr->sv.q; ++j)
        if (s.pr->qu[j].type == 'D')
          for (int k = 1; k <= MAXCHOICE; ++k)
            if (r.an[j].v[k] > 500) r.an[j].v[k] = 500;
    }
    // The tally starts from an empty file, so one Survey can serve all the rounds without carrying
    // counts over.
    tallyall(s.pr.get(), s.df.get(), rs);
    rptlayout(s.pr.get(), s.df.get(), "R.DTA");
    char why[81];
    ASSERT_TRUE(tabcheck(s.pr.get(), s.df.get(), why)) << why;
    const profile* pr = s.pr.get();
    for (int part = 0; part < rptnparts(); ++part) {
      int grp = rptpartof(part)->grp;
      // Whether a response belongs to the part: ALLGRP takes all of them, 0 those that left
      // question 1 blank, and any other number those whose answer to question 1 is that group.
      auto inpart = [&](const response& r) {
        if (grp == ALLGRP) return true;
        if (grp == 0) return r.an[1].blank;
        return !r.an[1].blank && r.an[1].v[0] == grp;
      };
      for (int qn = rptfirst(part); qn <= pr->sv.q; ++qn) {
        const qfigs* qf = rptfigsof(part, qn);
        // Indexed by choice number from 1, hence the extra element. n counts the times chosen, w
        // the points or the total.
        long ans = 0, bl = 0, n[MAXCHOICE + 1] = {}, w[MAXCHOICE + 1] = {};
        int nc = pr->sv.choicenum[qn];
        for (const auto& r : rs) {
          if (!inpart(r)) continue;
          const answer& a = r.an[qn];
          (a.blank ? bl : ans)++;
          if (a.blank) continue;
          // An answer's values depend on the type: A keeps the chosen number in v[0], while the
          // others keep one value per choice in v[k].
          for (int k = 1; k <= nc; ++k) switch (pr->qu[qn].type) {
              case 'A': n[k] += a.v[0] == k; break;
              case 'B': n[k] += a.v[k] != 0; break;
              case 'C':
                // An unranked choice holds 0. Rank 1 earns as many points as there are choices and
                // the last rank earns 1: with four choices, rank 2 gives 4 - 2 + 1 = 3.
                if (a.v[k] > 0) n[k]++, w[k] += nc - a.v[k] + 1;
                break;
              default:
                // 0 is a real entry here and counts towards the mean, so only a negative value
                // means no entry.
                if (a.v[k] >= 0) n[k]++, w[k] += a.v[k];
                break;
            }
        }
        ASSERT_EQ(qf->answered, ans);
        ASSERT_EQ(qf->blank, bl);
        bool cd = pr->qu[qn].type == 'C' || pr->qu[qn].type == 'D';
        for (int k = 0; k < nc; ++k) {
          int ch = qf->f[k].ch;
          ASSERT_EQ(qf->f[k].n, n[ch]);
          // A and B questions have no points, and their w must be 0.
          ASSERT_EQ(qf->f[k].w, cd ? w[ch] : 0);
          if (k > 0) {
            // Rows run downwards by points or total for C and D, by count for A and B; equal rows
            // must have rising choice numbers.
            long a = cd ? qf->f[k - 1].w : qf->f[k - 1].n, b = cd ? qf->f[k].w : qf->f[k].n;
            ASSERT_GE(a, b);
            if (a == b) {
              ASSERT_LT(qf->f[k - 1].ch, ch);
            }
          }
        }
      }
    }
  }
}

// Data files that break a rule of a tally are refused with the rule named.
TEST(Tabulate, DefectiveDataFiles) {
  // This survey is never spoiled: it only supplies `sv`, with which the cases below find their
  // cells.
  Survey s;
  loaddemo(&s);
  const survey* sv = &s.pr->sv;
  struct D {
    const char* what;
    std::function<void(datafile*)> spoil;
  } cases[] = {
      {"below 0", [&](datafile* d) { d->c[5].a = -1; }},
      {"question 2 does not add up in group 1",
       [&](datafile* d) { d->c[cellof(sv, d->hd.skip, 1, 2, 0)].b += 1; }},
      {"question 2: its choices do not add up, in group 3",
       [&](datafile* d) {
         // Group 3 has 1 and 2 in these choices, so the cells fall to 0 and 1, not below 0. The
         // choices then sum to 2 against 4 answered.
         d->c[cellof(sv, d->hd.skip, 3, 2, 1)].a -= 1;
         d->c[cellof(sv, d->hd.skip, 3, 2, 2)].a -= 1;
       }},
      {"question 3, choice 2: more than answered",
       [&](datafile* d) { d->c[cellof(sv, d->hd.skip, 2, 3, 2)].a = 6; }},
      {"question 4, choice 1: rank points do not fit",
       [&](datafile* d) { d->c[cellof(sv, d->hd.skip, 1, 4, 1)].b = 99; }},
      {"the blocks do not add up to 20 responses", [&](datafile* d) { d->hd.response = 20; }},
      {"closing count of question 5",
       [&](datafile* d) { d->c[cellof(sv, d->hd.skip, TRAIL, 5, 0)].a += 1; }},
      {"groups' question does not fit group 2",
       [&](datafile* d) {
         // One of Production's 6 moves to another choice: the sum is still 6, so the question adds
         // up and the fault lies in block 2 naming group 3.
         d->c[cellof(sv, d->hd.skip, 2, 1, 2)].a -= 1;
         d->c[cellof(sv, d->hd.skip, 2, 1, 3)].a += 1;
       }},
  };
  for (const D& c : cases) {
    // Loaded afresh for each case, so the faults do not pile up and each message answers to its
    // own.
    Survey t;
    loaddemo(&t);
    c.spoil(t.df.get());
    char why[81];
    EXPECT_FALSE(tabcheck(t.pr.get(), t.df.get(), why)) << c.what;
    // `what` need only be part of the message: a refusal for some other reason fails here.
    EXPECT_NE(std::string(why).find(c.what), std::string::npos) << why;
  }
}
