// Adding and subtracting responses, checked against the tests' own tally worked out from the
// list of responses a file holds; refusals past 32767 and subtractions no list could explain.
#include <cstring>

#include "survey_test.h"

using namespace svt;

namespace {

datafile df, before;

void empty(const profile* pr) {
  std::memset(&df, 0, sizeof df);
  df.ncell = cellcount(&pr->sv, 0);
}

bool unchanged() {
  return df.ncell == before.ncell && std::memcmp(&df.hd, &before.hd, sizeof df.hd) == 0 &&
         std::memcmp(df.c, before.c, sizeof(cell) * df.ncell) == 0;
}

// A refused change: false, a reason, and the file as it was.
::testing::AssertionResult refused(const profile* pr, const response* rs, int sign) {
  before = df;
  char why[81] = "";
  if (tally(pr, &df, rs, sign, why)) return ::testing::AssertionFailure() << "taken";
  if (!why[0]) return ::testing::AssertionFailure() << "no reason";
  if (!unchanged()) return ::testing::AssertionFailure() << "changed: " << why;
  return ::testing::AssertionSuccess() << why;
}

// A small profile: q1 the demographic question of 3 groups (or an A question), then A, B, C, D.
void small(profile* pr, int demog) {
  std::memset(pr, 0, sizeof *pr);
  pr->sv.q = 5;
  pr->sv.demog = (unsigned short)demog;
  const char types[] = "AABCD";
  const short n[] = {3, 3, 3, 3, 3};
  for (int j = 1; j <= 5; ++j) {
    pr->qu[j].type = types[j - 1];
    pr->sv.choicenum[j] = n[j - 1];
  }
  pr->pairq[0] = 1;
  pr->pairq[1] = 2;
}

// q1..q5: A, A, B marks, C ranks of choices 1-3, D scores (-1 none); 0 / empty = blank.
response resp(int a1, int a2, std::vector<int> b, std::vector<int> c, std::vector<int> d) {
  response rs;
  std::memset(&rs, 0, sizeof rs);
  rs.an[1].blank = a1 == 0;
  rs.an[1].v[0] = (short)a1;
  rs.an[2].blank = a2 == 0;
  rs.an[2].v[0] = (short)a2;
  rs.an[3].blank = b.empty();
  for (int k : b) rs.an[3].v[k] = 1;
  rs.an[4].blank = c.empty();
  for (size_t k = 0; k < c.size(); ++k) rs.an[4].v[k + 1] = (short)c[k];
  for (int k = 1; k <= MAXCHOICE; ++k) rs.an[5].v[k] = -1;
  rs.an[5].blank = d.empty();
  for (size_t k = 0; k < d.size(); ++k) rs.an[5].v[k + 1] = (short)d[k];
  return rs;
}

// Whether any number of the tally passes what a data file can hold.
bool past(const widedata& m) {
  if (m.response > MAXCOUNT || m.skip > MAXCOUNT || m.mtch > MAXCOUNT || m.nomtch > MAXCOUNT)
    return true;
  for (auto& c : m.c)
    if (c.a > MAXCOUNT || c.b > MAXCOUNT) return true;
  return false;
}

// A random response; with `high`, its scores near the top, so that totals soon near 32767.
void randomresponse(std::mt19937& rng, const profile* pr, response* rs, bool high) {
  svt::randomresponse(rng, pr, rs);
  if (!high) return;
  for (int j = 1; j <= pr->sv.q; ++j)
    for (int k = 1; pr->qu[j].type == 'D' && k <= pr->sv.choicenum[j]; ++k)
      if (rs->an[j].v[k] >= 0) rs->an[j].v[k] = (short)(9000 + rng() % 1000);
}

}  // namespace

// Random surveys, random responses, random runs of additions and subtractions of responses the
// file holds: after every step the file is the tally of what it holds.
TEST(Tally, RandomAddsAndSubtractsMatchTheTally) {
  std::mt19937 rng(5);
  static profile pr;
  char why[81];
  int refusals = 0;
  for (int round = 0; round < 150; ++round) {
    randomprofile(rng, &pr, round % 15 == 0 ? 40 : 8);
    empty(&pr);
    std::vector<response> held;
    int steps = 20 + (int)(rng() % 60);
    for (int s = 0; s < steps; ++s) {
      bool take = !held.empty() && rng() % 3 == 0;
      if (take) {
        size_t i = rng() % held.size();
        ASSERT_TRUE(tally(&pr, &df, &held[i], -1, why)) << "round " << round << ": " << why;
        held.erase(held.begin() + (long)i);
      } else {
        response rs;
        randomresponse(rng, &pr, &rs, round % 4 == 0);
        held.push_back(rs);
        if (past(model(&pr, held))) {  // large scores: refused whole, nothing changed
          held.pop_back();
          ASSERT_TRUE(refused(&pr, &rs, 1)) << "round " << round;
          ++refusals;
        } else {
          ASSERT_TRUE(tally(&pr, &df, &rs, 1, why)) << "round " << round << ": " << why;
        }
      }
      ASSERT_TRUE(same(model(&pr, held), df)) << "round " << round << " step " << s;
    }
    // all taken back, in another order: the empty file, without the first block
    std::shuffle(held.begin(), held.end(), rng);
    for (auto& r : held) ASSERT_TRUE(tally(&pr, &df, &r, -1, why)) << why;
    ASSERT_TRUE(same(model(&pr, {}), df)) << "round " << round;
    ASSERT_EQ(df.ncell, cellcount(&pr.sv, 0));
  }
  EXPECT_GT(refusals, 0);  // the runs met the limit now and then
}

// The tests' model tallying a response at a time (as the benchmarks' largest survey is made)
// takes and refuses what the library takes and refuses, and holds the same counts after each.
TEST(Tally, TheModelsTallyOneAtATimeRefusesWhatTheLibraryRefuses) {
  std::mt19937 rng(11);
  static profile pr;
  char why[81];
  int refusals = 0;
  for (int round = 0; round < 60; ++round) {
    randomprofile(rng, &pr, round % 10 == 0 ? 40 : 8);
    empty(&pr);
    const edm::Survey sv = modelsurvey(&pr);
    edm::Tally t(sv);
    for (int s = 0; s < 40; ++s) {
      response rs;
      randomresponse(rng, &pr, &rs, round % 3 == 0);
      bool took = tally(&pr, &df, &rs, 1, why);
      ASSERT_EQ(t.add(modelresponse(&pr, rs)), took) << "round " << round << " step " << s;
      refusals += !took;
      ASSERT_TRUE(same(wide(t.data()), df)) << "round " << round << " step " << s;
    }
  }
  EXPECT_GT(refusals, 0);  // the runs met the limit now and then
  // at the limit itself: a D total of 29997 takes 2770 more, not 2771
  small(&pr, 1);
  empty(&pr);
  const edm::Survey sv = modelsurvey(&pr);
  edm::Tally t(sv);
  const response steps[] = {resp(0, 0, {}, {}, {9999}), resp(0, 0, {}, {}, {9999}),
                            resp(0, 0, {}, {}, {9999}), resp(0, 0, {}, {}, {2771}),
                            resp(0, 0, {}, {}, {2770}), resp(0, 0, {}, {}, {1})};
  const bool takes[] = {true, true, true, false, true, false};
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(tally(&pr, &df, &steps[i], 1, why), takes[i]) << "step " << i;
    ASSERT_EQ(t.add(modelresponse(&pr, steps[i])), takes[i]) << "step " << i;
    ASSERT_TRUE(same(wide(t.data()), df)) << "step " << i;
  }
}

TEST(Tally, FirstBlockComesAndGoesWithTheResponsesWithoutAGroup) {
  static profile pr;
  small(&pr, 3);
  empty(&pr);
  char why[81];
  response g2 = resp(2, 1, {1}, {1}, {4}), none = resp(0, 3, {2, 3}, {2, 1}, {-1, 7});
  ASSERT_TRUE(tally(&pr, &df, &g2, 1, why));
  datafile one = df;
  ASSERT_TRUE(tally(&pr, &df, &none, 1, why));
  EXPECT_EQ(df.hd.skip, 1);
  EXPECT_EQ(df.ncell, cellcount(&pr.sv, 0) + bypass(&pr.sv));
  // the rest of the body lines up with the file before, cell for cell, except the counts of none
  EXPECT_EQ(df.c[cellof(&pr.sv, 1, 0, 0, 0)].a, 1);
  EXPECT_EQ(df.c[cellof(&pr.sv, 1, 0, 1, 0)].b, 1);  // its question 1 left blank
  EXPECT_EQ(df.c[cellof(&pr.sv, 1, 0, 4, 1)].a, 1);  // choice 1 ranked 2 of 3: 2 points
  EXPECT_EQ(df.c[cellof(&pr.sv, 1, 0, 4, 1)].b, 2);
  EXPECT_EQ(df.c[cellof(&pr.sv, 1, 0, 5, 2)].b, 7);
  EXPECT_EQ(std::memcmp(&df.c[bypass(&pr.sv)], one.c, sizeof(cell) * 1), 0);
  EXPECT_EQ(df.c[cellof(&pr.sv, 1, 2, 2, 1)].a, 1);
  EXPECT_EQ(df.hd.bigtotnomtch, 1);  // g2: 2 against 1; none left question 1 blank
  EXPECT_EQ(df.hd.bigtotmtch, 0);
  ASSERT_TRUE(tally(&pr, &df, &none, -1, why)) << why;
  EXPECT_EQ(df.hd.skip, 0);
  EXPECT_EQ(df.ncell, one.ncell);
  EXPECT_EQ(std::memcmp(df.c, one.c, sizeof(cell) * df.ncell), 0);
  // with one group there is no such block: question 1 is an ordinary question
  small(&pr, 1);
  empty(&pr);
  ASSERT_TRUE(tally(&pr, &df, &none, 1, why));
  EXPECT_EQ(df.hd.skip, 0);
  EXPECT_EQ(df.ncell, cellcount(&pr.sv, 0));
}

TEST(Tally, AdditionPastTheLimitIsRefusedWhole) {
  static profile pr;
  small(&pr, 1);
  char why[81];
  // the responses counter: 32767 responses, not one more
  empty(&pr);
  response r = resp(1, 2, {1}, {}, {});
  for (int i = 0; i < MAXCOUNT; ++i) ASSERT_TRUE(tally(&pr, &df, &r, 1, why));
  EXPECT_EQ(df.hd.response, MAXCOUNT);
  EXPECT_TRUE(refused(&pr, &r, 1));
  // a D total: 9999 three times goes, the fourth would pass 32767
  empty(&pr);
  response d = resp(0, 0, {}, {}, {9999});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tally(&pr, &df, &d, 1, why));
  EXPECT_TRUE(refused(&pr, &d, 1));
  response d2 = resp(0, 0, {}, {}, {2770});
  ASSERT_TRUE(tally(&pr, &df, &d2, 1, why));  // 29997 + 2770 = 32767 exactly
  EXPECT_EQ(df.c[cellof(&pr.sv, 0, 1, 5, 1)].b, MAXCOUNT);
  // rank points: rank 1 of 40 choices earns 40 a time, 819 times is 32760
  static profile big;
  std::memset(&big, 0, sizeof big);
  big.sv.q = 1;
  big.sv.demog = 1;
  big.sv.choicenum[1] = MAXCHOICE;
  big.qu[1].type = 'C';
  std::memset(&df, 0, sizeof df);
  df.ncell = cellcount(&big.sv, 0);
  response c;
  std::memset(&c, 0, sizeof c);
  c.an[1].v[1] = 1;
  for (int i = 0; i < 819; ++i) ASSERT_TRUE(tally(&big, &df, &c, 1, why));
  EXPECT_TRUE(refused(&big, &c, 1));
  EXPECT_EQ(df.c[cellof(&big.sv, 0, 1, 1, 1)].b, 32760);
}

// Subtractions that would leave a file no list of responses could have made.
TEST(Tally, SubtractionBreakingARuleIsRefusedWhole) {
  static profile pr;
  small(&pr, 3);
  char why[81];
  response held = resp(1, 2, {1, 2}, {1, 2}, {5, -1, 0});
  struct {
    const char* what;
    response rs;
  } cases[] = {
      {"another group", resp(2, 2, {1, 2}, {1, 2}, {5, -1, 0})},
      {"no group", resp(0, 2, {1, 2}, {1, 2}, {5, -1, 0})},
      {"another A choice", resp(1, 3, {1, 2}, {1, 2}, {5, -1, 0})},
      {"A blank for answered", resp(1, 0, {1, 2}, {1, 2}, {5, -1, 0})},
      {"a B choice fewer", resp(1, 2, {1}, {1, 2}, {5, -1, 0})},
      {"a B choice more", resp(1, 2, {1, 2, 3}, {1, 2}, {5, -1, 0})},
      {"other ranks", resp(1, 2, {1, 2}, {2, 1}, {5, -1, 0})},
      {"fewer ranks", resp(1, 2, {1, 2}, {1}, {5, -1, 0})},
      {"another score", resp(1, 2, {1, 2}, {1, 2}, {4, -1, 0})},
      {"a score fewer", resp(1, 2, {1, 2}, {1, 2}, {5, -1, -1})},
  };
  for (auto& c : cases) {
    empty(&pr);
    ASSERT_TRUE(tally(&pr, &df, &held, 1, why));
    EXPECT_TRUE(refused(&pr, &c.rs, -1)) << c.what;
    ASSERT_TRUE(tally(&pr, &df, &held, -1, why)) << why;  // the one it holds goes
    EXPECT_TRUE(refused(&pr, &held, -1)) << "from an empty file";
  }
  // the first block goes only when it is empty again
  empty(&pr);
  response none = resp(0, 1, {3}, {}, {2});
  ASSERT_TRUE(tally(&pr, &df, &none, 1, why));
  EXPECT_TRUE(refused(&pr, &cases[1].rs, -1));  // no group, but other answers
  response nd = resp(0, 1, {3}, {}, {1});
  EXPECT_TRUE(refused(&pr, &nd, -1));  // a score apart: the block would keep a total of 1
  // a file that never held a response without a group has no first block to take from
  empty(&pr);
  ASSERT_TRUE(tally(&pr, &df, &held, 1, why));
  EXPECT_TRUE(refused(&pr, &none, -1));
}

TEST(Tally, AnswersThatCannotBeEnteredAreRefused) {
  static profile pr;
  small(&pr, 3);
  empty(&pr);
  struct {
    const char* what;
    response rs;
  } cases[] = {
      {"group 4 of 3", resp(4, 1, {1}, {1}, {1})},
      {"A choice 0", resp(1, -1, {1}, {1}, {1})},
      {"ranks with a gap", resp(1, 1, {1}, {1, 3}, {1})},
      {"a rank twice", resp(1, 1, {1}, {1, 1}, {1})},
      {"a rank past the choices", resp(1, 1, {1}, {4}, {1})},
      {"a score past 9999", resp(1, 1, {1}, {1}, {10000})},
  };
  for (auto& c : cases) EXPECT_TRUE(refused(&pr, &c.rs, 1)) << c.what;
}
