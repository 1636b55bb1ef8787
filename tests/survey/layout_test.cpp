// The place of every count in a data file: the worked example of 2 questions with 3 and 2
// choices, the order of all places on random profiles, and the sample survey as make-demo.py
// builds it.
#include <cstring>
#include <set>

#include "survey_test.h"

using namespace svt;

static survey example(unsigned short demog) {
  survey sv{};
  sv.q = 2;
  sv.demog = demog;
  sv.choicenum[1] = 3;
  sv.choicenum[2] = 2;
  return sv;
}

TEST(Layout, WorkedExampleCellCounts) {
  struct {
    unsigned short demog;
    short skip;
    long cells;
  } cases[] = {{1, 0, 10}, {1, 4, 10}, {3, 0, 26}, {3, 1, 34}, {3, 200, 34}, {9, 1, 10 * 8 + 2}};
  for (auto& c : cases) {
    survey sv = example(c.demog);
    EXPECT_EQ(bypass(&sv), 8);
    EXPECT_EQ(cellcount(&sv, c.skip), c.cells) << c.demog << " groups, skip " << c.skip;
  }
}

TEST(Layout, WorkedExamplePlaces) {
  struct {
    unsigned short demog;
    short skip;
    int grp, qn, ch;
    long at;
  } cases[] = {// one group: the one block, then the two trailing cells
               {1, 0, 1, 0, 0, 0},
               {1, 0, 1, 1, 0, 1},
               {1, 0, 1, 1, 3, 4},
               {1, 0, 1, 2, 0, 5},
               {1, 0, 1, 2, 2, 7},
               {1, 0, TRAIL, 1, 0, 8},
               {1, 0, TRAIL, 2, 0, 9},
               {1, 3, 1, 2, 2, 7},
               {1, 3, 0, 0, 0, -1},  // skip does not add a block to one group
               // three groups, none left blank
               {3, 0, 0, 0, 0, -1},
               {3, 0, 1, 0, 0, 0},
               {3, 0, 2, 0, 0, 8},
               {3, 0, 3, 2, 2, 23},
               {3, 0, TRAIL, 1, 0, 24},
               {3, 0, TRAIL, 2, 0, 25},
               // three groups and the block of responses without a group first
               {3, 2, 0, 0, 0, 0},
               {3, 2, 0, 2, 2, 7},
               {3, 2, 1, 0, 0, 8},
               {3, 2, 3, 2, 2, 31},
               {3, 2, TRAIL, 1, 0, 32},
               {3, 2, TRAIL, 2, 0, 33},
               // places that are not there
               {3, 0, 4, 0, 0, -1},
               {3, 0, 1, 1, 4, -1},
               {3, 0, 1, 2, 3, -1},
               {3, 0, 1, 3, 0, -1},
               {3, 0, 1, 0, 1, -1},
               {3, 0, TRAIL, 0, 0, -1},
               {3, 0, TRAIL, 1, 1, -1},
               {3, 0, -2, 1, 0, -1},
               {3, 0, 1, -1, 0, -1},
               {3, 0, 1, 1, -1, -1}};
  for (auto& c : cases) {
    survey sv = example(c.demog);
    EXPECT_EQ(cellof(&sv, c.skip, c.grp, c.qn, c.ch), c.at)
        << c.demog << " groups, skip " << c.skip << ": " << c.grp << "/" << c.qn << "/" << c.ch;
  }
}

// Every place, in the order block, question, choice, then the trailing cells, is the next cell of
// the body: all of them together are the body, each once. With the first block there, each group's
// places lie one block further on (the rest lines up cell for cell).
TEST(Layout, PlacesRunThroughTheBodyInOrder) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    static profile pr;
    randomprofile(rng, &pr, round % 10 == 0 ? MAXQ : 15);
    survey* sv = &pr.sv;
    if (round % 7 == 0) sv->choicenum[1 + rng() % sv->q] = 0;  // the combiner's 0 choices
    for (short skip : {0, 1, 5}) {
      long next = 0;
      bool first = sv->demog > 1 && skip > 0;
      for (int g = first ? 0 : 1; g <= sv->demog; ++g) {
        ASSERT_EQ(cellof(sv, skip, g, 0, 0), next++);
        for (int j = 1; j <= sv->q; ++j)
          for (int k = 0; k <= sv->choicenum[j]; ++k) {
            long at = cellof(sv, skip, g, j, k);
            ASSERT_EQ(at, next++) << "round " << round << " group " << g << " q " << j;
            if (first && g > 0) {
              ASSERT_EQ(at, cellof(sv, 0, g, j, k) + bypass(sv));
            }
          }
      }
      for (int j = 1; j <= sv->q; ++j) ASSERT_EQ(cellof(sv, skip, TRAIL, j, 0), next++);
      ASSERT_EQ(next, cellcount(sv, skip));
      if (!first) {
        ASSERT_EQ(cellof(sv, skip, 0, 0, 0), -1);
      }
    }
  }
}

// The table of places worked out once for a profile gives cellof's place of every cell, and -1
// for each group's block exactly where cellof has none.
TEST(Layout, TableOfPlacesIsCellof) {
  std::mt19937 rng(23);
  for (int round = 0; round < 300; ++round) {
    static profile pr;
    randomprofile(rng, &pr, round % 10 == 0 ? MAXQ : 15);
    survey* sv = &pr.sv;
    if (round % 7 == 0) sv->choicenum[1 + rng() % sv->q] = 0;  // the combiner's 0 choices
    for (short skip : {0, 1, 5}) {
      places pl;
      placesof(sv, skip, &pl);
      ASSERT_EQ(pl.by, bypass(sv));
      for (int g = 0; g <= MAXDEMOG; ++g) {
        ASSERT_EQ(pl.grpat[g], cellof(sv, skip, g, 0, 0)) << "round " << round << " group " << g;
        if (pl.grpat[g] < 0) continue;
        for (int j = 1; j <= sv->q; ++j)
          for (int k = 0; k <= sv->choicenum[j]; ++k)
            ASSERT_EQ(cellat(&pl, g, j, k), cellof(sv, skip, g, j, k))
                << "round " << round << " group " << g << " q " << j << " choice " << k;
      }
      for (int j = 1; j <= sv->q; ++j) ASSERT_EQ(trailat(&pl, j), cellof(sv, skip, TRAIL, j, 0));
    }
  }
}

TEST(Layout, LargestProfileFitsTheTables) {
  survey sv{};
  sv.q = MAXQ;
  sv.demog = MAXDEMOG;
  for (int j = 1; j <= MAXQ; ++j) sv.choicenum[j] = MAXCHOICE;
  EXPECT_EQ(cellcount(&sv, 1), MAXCELLS);
  EXPECT_EQ(cellof(&sv, 1, TRAIL, MAXQ, 0), MAXCELLS - 1);
  EXPECT_EQ(cellof(&sv, 1, MAXDEMOG, MAXQ, MAXCHOICE), MAXCELLS - MAXQ - 1);
}

// The sample survey: the counts of DEMO.DTA follow from the 19 returns of make-demo.py.
struct Demo : ::testing::Test {
  static profile pr;
  static datafile df;
  void SetUp() override {
    readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
    readdata(distfile("DEMO.DTA").c_str(), &pr.sv, &df, throwing);
  }
};
profile Demo::pr;
datafile Demo::df;

TEST_F(Demo, IsWhatMakeDemoBuilds) {
  tallix_test::TempFolder tmp;
  std::string out = tallix_test::command_output("python3 " + distfile("make-demo.py") + " " +
                                                tmp.path().string() + " && echo done");
  ASSERT_EQ(out, "done\n");
  EXPECT_EQ(tmp.read("DEMO.PRO"), slurp(distfile("DEMO.PRO")));
  EXPECT_EQ(tmp.read("DEMO.DTA"), slurp(distfile("DEMO.DTA")));
}

TEST_F(Demo, PlacesHoldTheReturnsCounts) {
  const survey* sv = &pr.sv;
  short skip = df.hd.skip;
  ASSERT_EQ(skip, 3);  // three returns left the department blank: the first block is there
  struct {
    int grp, qn, ch;
    short a, b;
  } cases[] = {
      {0, 0, 0, 3, 0},                        // the block of the three without a department
      {0, 1, 0, 0, 3},                        // ... none of them answered question 1
      {1, 0, 0, 5, 0},                        // Sales: five returns
      {1, 1, 1, 5, 0},                        // ... all of them chose Sales
      {1, 1, 2, 0, 0},      {1, 2, 2, 2, 0},  // Sales, canteen "Satisfied": returns 2 and 3
      {1, 2, 0, 4, 1},                        // Sales, canteen answered 4, blank 1
      {1, 4, 2, 5, 18},  // Sales, "Lower prices": ranked 5 times, 3 x 4 + 2 x 3 points
      {2, 5, 1, 3, 6},   // Production, meetings: 3 entries, 2 + 1 + 3 hours
      {2, 3, 0, 5, 1},   // Production, services: one return marked none
      {3, 0, 0, 5, 0},      {TRAIL, 1, 0, 16, 3},  // over all returns
      {TRAIL, 6, 0, 17, 2},
  };
  for (auto& c : cases) {
    long at = cellof(sv, skip, c.grp, c.qn, c.ch);
    ASSERT_GE(at, 0);
    EXPECT_EQ(df.c[at].a, c.a) << c.grp << "/" << c.qn << "/" << c.ch;
    EXPECT_EQ(df.c[at].b, c.b) << c.grp << "/" << c.qn << "/" << c.ch;
  }
  EXPECT_EQ(df.hd.response, 19);
  EXPECT_EQ(df.hd.bigtotmtch, 9);
  EXPECT_EQ(df.hd.bigtotnomtch, 6);
}

TEST_F(Demo, ModelOfTheReturnsIsTheFile) { EXPECT_TRUE(same(model(&pr, demoreturns()), df)); }

// Tallied one by one onto an empty data file, the returns give DEMO.DTA byte for byte.
TEST_F(Demo, TalliedReturnsGiveTheFileBytes) {
  static datafile d;
  std::memset(&d, 0, sizeof d);
  d.ncell = cellcount(&pr.sv, 0);
  char why[81];
  for (const response& r : demoreturns()) ASSERT_TRUE(tally(&pr, &d, &r, 1, why)) << why;
  static char buf[MAXDTABYTES];
  long n = databytes(&pr.sv, &d, buf, MAXDTABYTES);
  EXPECT_EQ(std::string(buf, n), slurp(distfile("DEMO.DTA")));
}
