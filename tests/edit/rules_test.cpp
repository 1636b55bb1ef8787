// The rules and limits of the edits case by case, and the sample survey DEMO (19 responses kept
// only as totals) edited where the rules allow and refused with the reason where they do not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "edit_test.h"
#include "screen_test.h"

using namespace edt;

namespace {

// Every text is built from the stem and a number, such as "Q2 choice 3", so a wrongly moved choice
// or question shows in a failed comparison.
edm::Question mkquestion(char type, int n, const std::string& stem = "Q") {
  edm::Question qu;
  qu.type = type;
  qu.text = stem + " text";
  qu.summary = stem + " summary";
  qu.note = "";
  for (int c = 1; c <= n; ++c) qu.choices.push_back(stem + " choice " + std::to_string(c));
  return qu;
}

// Makes one question per letter of types. With groups, question 1 gets demog choices in place of
// n, since its choices are the groups: mksurvey(9, "AB") has 9 choices in question 1 and 3 in
// question 2. The pair stays 0, 0 until a test sets it.
edm::Survey mksurvey(int demog, const std::string& types, int n = 3) {
  edm::Survey sv;
  sv.title = "Rules";
  sv.demog = demog;
  for (size_t i = 0; i < types.size(); ++i)
    sv.qs.push_back(mkquestion(types[i], i == 0 && demog > 1 ? demog : n,
                               "Q" + std::to_string(i + 1)));
  return sv;
}

// Splits the responses into a base, known only through the totals, and those that also have a
// record. The order of rs decides which is which: the first c.base go to the base. rs is a copy
// because the ids are rewritten here.
Case casefor(const edm::Survey& sv, std::vector<edm::Response> rs, Rsp rsp, int base = 0) {
  Case c;
  c.sv = sv;
  c.rsp = rsp;
  // With Rsp::none no response is kept singly, so the whole list becomes the base and the base
  // argument is ignored.
  c.base = rsp == Rsp::none ? (int)rs.size() : base;
  long id = 0;
  for (size_t i = 0; i < rs.size(); ++i) {
    // Base responses carry id 0 and the others count up from 1. Six responses with base 2 get the
    // ids 0, 0, 1, 2, 3, 4 and leave four records.
    if ((int)i < c.base) {
      rs[i].id = 0;
    } else {
      rs[i].id = ++id;
      if (rsp != Rsp::none) c.recs.push_back({1, rs[i]});
    }
    // The truth takes in base responses too, because the expected tally is worked out from the
    // full list.
    c.truth.push_back(rs[i]);
  }
  return c;
}

struct Outcome {
  bool ok;
  std::string why;
  long touch;
};

// The edit prepared and, when allowed, put in place; a refusal leaves every file as it was.
Outcome edit(const std::filesystem::path& dir, const profedit& ed) {
  // Taken before the edit is prepared, so that a file changed by the preparing itself is noticed
  // as well.
  std::vector<std::string> before = snapshot(dir);
  Outcome o{false, "", -1};
  char why[81] = "";
  editinfo info{};
  std::string pro = propath(dir);
  o.ok = editprepare(pro.c_str(), &ed, &info, why, throwing);
  // Read even after a refusal, which can come once the answers have been counted; the DEMO cases
  // expect such counts.
  o.touch = info.touch;
  o.why = why;
  if (o.ok) {
    // The commit is given no edit: it puts in place what the editprepare just before it made
    // ready. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(editcommit(why)) << why;
  } else {
    EXPECT_EQ(snapshot(dir), before) << "a refused edit changed a file";
  }
  return o;
}

// refusal is a piece of the reason to be found in it, not the whole text.
struct Rule {
  const char* name;
  Case c;
  profedit ed;
  const char* refusal;  // nullptr: allowed
};

}  // namespace

TEST(Rules, EachLimitAndRuleRefusesWithItsReasonAndChangesNothing) {
  edm::Survey hundred = mksurvey(1, std::string(100, 'A'), 1);
  edm::Survey ninetynine = mksurvey(1, std::string(99, 'A'), 1);
  edm::Survey longtitle = ninetynine;
  // "99,1," takes 5 characters, so the line is exactly 98 long now. A hundredth question makes it
  // "100,1,", one character more, and the line no longer fits.
  longtitle.title = std::string(98 - 5, 'T');  // "99,1," and the title: 98 characters
  edm::Survey fits = ninetynine;
  // One character shorter than the title above: 92 and the 6 of "100,1," give 98, the longest line
  // allowed.
  fits.title = std::string(98 - 6, 'T');  // fits beside "100,1," too
  edm::Survey forty = mksurvey(1, "B", 40);
  edm::Survey nine = mksurvey(9, "AB");
  edm::Survey two = mksurvey(2, "AB");
  edm::Survey one = mksurvey(1, "C", 1);
  edm::Survey paired = mksurvey(3, "AABA");
  paired.pair[0] = 2;
  paired.pair[1] = 4;
  // Here the pair includes the demographic question, so removing a group also touches the pair.
  // Question 2 is replaced by one of type A to be the other half.
  edm::Survey grpair = mksurvey(3, "AB");
  grpair.qs[1] = mkquestion('A', 3, "Q2");
  grpair.pair[0] = 1;
  grpair.pair[1] = 2;
  // The generator starts again from the same seed at each call, so a case does not depend on the
  // ones before it.
  auto some = [](const edm::Survey& sv) {
    std::mt19937 g(5);
    std::vector<edm::Response> rs;
    for (int i = 0; i < 6; ++i) rs.push_back(edm::randresponse(g, sv));
    return rs;
  };

  // Limits are tried from both sides where it matters, and the same removal is tried with
  // different records. A count of a B choice does not tell which of its choosers marked something
  // else too, so its removal needs the single responses; with base 2 of 6 only 4 are there. An A
  // choice outside the pair can go by the totals alone.
  std::vector<Rule> rules = {
      {"a 101st question", casefor(hundred, {}, Rsp::nodata), addq(101, mkquestion('A', 2)),
       "at most 100 questions"},
      {"a 100th question beside a title too long for it", casefor(longtitle, {}, Rsp::nodata),
       addq(1, mkquestion('A', 2)), "title is too long"},
      {"a 100th question beside a title that fits", casefor(fits, {}, Rsp::nodata),
       addq(100, mkquestion('A', 2)), nullptr},
      {"a 41st choice", casefor(forty, {}, Rsp::nodata), addch(1, "More"), "at most 40 choices"},
      {"a tenth group", casefor(nine, some(nine), Rsp::none), addch(1, "Tenth"), "at most 9"},
      {"a choice title of 48 characters", casefor(two, {}, Rsp::nodata),
       addch(2, std::string(48, 'x')), nullptr},
      {"the last question deleted", casefor(one, {}, Rsp::nodata), delq(1),
       "at least one question"},
      {"the demographic question deleted", casefor(two, some(two), Rsp::none), delq(1),
       "demographic groups"},
      {"a question before the demographic one", casefor(two, some(two), Rsp::none),
       addq(1, mkquestion('B', 2)), "demographic groups"},
      {"a question after the demographic one", casefor(two, some(two), Rsp::none),
       addq(2, mkquestion('B', 2)), nullptr},
      {"the last choice removed", casefor(one, {}, Rsp::nodata), delch(1, 1),
       "at least one choice"},
      {"one of two groups removed", casefor(two, some(two), Rsp::none), delch(1, 2),
       "at least two"},
      {"a B choice without single responses", casefor(two, some(two), Rsp::none), delch(2, 1),
       "Only totals are kept"},
      {"a B choice with 2 of 6 responses in the base", casefor(two, some(two), Rsp::part, 2),
       delch(2, 1), "Only 4 of the 6 responses"},
      {"a B choice with every response kept", casefor(two, some(two), Rsp::all), delch(2, 1),
       nullptr},
      {"a pair question's choice without single responses",
       casefor(paired, some(paired), Rsp::none), delch(2, 2), "compared pair"},
      {"a pair question's choice with the pair dropped", casefor(paired, some(paired), Rsp::none),
       delch(2, 2, true), nullptr},
      {"a group of the pair's demographic question", casefor(grpair, some(grpair), Rsp::none),
       delch(1, 3), "compared pair"},
      {"a group removed with the pair dropped", casefor(grpair, some(grpair), Rsp::none),
       delch(1, 3, true), nullptr},
      {"a pair question's choice with every response kept", casefor(paired, some(paired), Rsp::all),
       delch(4, 1), nullptr},
  };
  // Not const, because apply changes the case into the one expected after the edit.
  for (Rule& r : rules) {
    SCOPED_TRACE(r.name);
    tallix_test::TempFolder dir;
    writecase(dir.path(), r.c);
    Outcome o = edit(dir.path(), r.ed);
    if (r.refusal) {
      EXPECT_FALSE(o.ok);
      EXPECT_NE(o.why.find(r.refusal), std::string::npos) << o.why;
      // The reason has to fit the 81 places of why, the closing null included.
      EXPECT_LE(o.why.size(), 80u);
      continue;
    }
    ASSERT_TRUE(o.ok) << o.why;
    apply(r.c, r.ed);
    EXPECT_TRUE(ondisk(dir.path(), r.c));
    // Dropping the pair has to reach both the profile, as the model has it, and the mt count in
    // the data file's header.
    if (r.ed.droppair) {
      EXPECT_EQ(r.c.sv.pair[0], 0);
      EXPECT_EQ(edm::dtaparse(slurp(dir.path() / "S.DTA")).mt, 0);
    }
  }
}

TEST(Rules, CountsThatWouldPass32767AreRefused) {
  // 16000 responses rank choice 1 first of two: 32000 rank points, one more each with a third
  edm::Survey ranked = mksurvey(1, "C", 2);
  // With a third choice a first rank gives 3 points in place of 2, so 32000 becomes 48000.
  std::vector<edm::Response> rs(16000, resp(ranked, {{1, 2}}));
  // the responses without a group and group 3 score 9999 each: together more than 32767
  edm::Survey scored = mksurvey(3, "AD", 1);
  // Three responses without a group hold 29997, which still fits; group 3 brings it to 39996.
  // Group 1 keeps its own block and does not add to that. Two groups would remain, so the number
  // of groups is no ground for the refusal.
  std::vector<edm::Response> sc = {resp(scored, {{}, {9999}}), resp(scored, {{}, {9999}}),
                                   resp(scored, {{}, {9999}}), resp(scored, {{3}, {9999}}),
                                   resp(scored, {{1}, {9999}})};
  struct {
    const char* name;
    Case c;
    profedit ed;
  } rules[] = {
      {"rank points of a choice added", casefor(ranked, rs, Rsp::none), addch(1, "Third")},
      {"scores of a group joined to those without one", casefor(scored, sc, Rsp::none),
       delch(1, 3)},
  };
  for (auto& r : rules) {
    SCOPED_TRACE(r.name);
    tallix_test::TempFolder dir;
    writecase(dir.path(), r.c);
    Outcome o = edit(dir.path(), r.ed);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.why.find("32767"), std::string::npos) << o.why;
  }
}

TEST(Rules, TheCountOfAnswersARemovalTakesIsShownFirst) {
  edm::Survey sv = mksurvey(3, "ABCD", 3);
  // Blank answers and zeros are mixed in on purpose. In question 4 a score of 0 is an answer and
  // -1 is none, so choice 3 with 0, 7 and 5 counts 3, while choice 1 with 5, -1 and 3 counts 2. In
  // question 3 a 0 is no rank, so choice 1 with 2, 1 and 0 counts 2.
  std::vector<edm::Response> rs = {
      resp(sv, {{1}, {1, 0, 1}, {2, 1, 0}, {5, -1, 0}}),
      resp(sv, {{2}, {0, 0, 1}, {1, 0, 0}, {-1, -1, 7}}),
      resp(sv, {{}, {1, 1, 1}, {}, {3, 4, 5}}),
      resp(sv, {{2}, {}, {0, 0, 1}, {}}),
  };
  struct {
    profedit ed;
    long touch;
  } rules[] = {
      {delq(2), 3},     {delq(3), 3},       {delch(2, 3), 3},
      {delch(3, 1), 2}, {delch(4, 1), 2},   {delch(4, 3), 3},
      {delch(1, 2), 2}, {addch(2, "x"), 0}, {addq(2, mkquestion('A', 2)), 0},
  };
  for (auto& r : rules) {
    SCOPED_TRACE(std::to_string(r.ed.kind) + " " + std::to_string(r.ed.qn) + " " +
                 std::to_string(r.ed.ch));
    tallix_test::TempFolder dir;
    writecase(dir.path(), casefor(sv, rs, Rsp::none));
    editinfo info{};
    char why[81];
    std::string pro = propath(dir.path());
    // The result is left aside: with totals only, the removals of B, C and D choices are refused,
    // yet their count must be given all the same. Nothing is committed.
    editprepare(pro.c_str(), &r.ed, &info, why, throwing);
    EXPECT_EQ(info.touch, r.touch);
    EXPECT_EQ(info.responses, 4);
    EXPECT_TRUE(info.hasdta);
  }
}

TEST(Rules, AResponsesFileThatDoesNotBelongIsNotRewritten) {
  edm::Survey sv = mksurvey(1, "AB");
  std::mt19937 g(9);
  std::vector<edm::Response> rs;
  for (int i = 0; i < 5; ++i) rs.push_back(edm::randresponse(g, sv));
  struct {
    const char* name;
    // A std::function, so that lambdas with and without captures fit the same table.
    std::function<void(const std::filesystem::path&)> spoil;
    const char* refusal;
  } rules[] = {
      {"no data file beside it",
       [](const std::filesystem::path& d) { std::filesystem::remove(d / "S.DTA"); },
       "no data file"},
      {"a data file it is not of",
       [&](const std::filesystem::path& d) {
         // The data file then counts six responses while the responses file accounts for five.
         std::vector<edm::Response> more = rs;
         more.push_back(rs[0]);
         spill(d / "S.DTA", edm::dtatext(sv, edm::tally(sv, more)));
       },
       "does not belong"},
  };
  for (auto& r : rules) {
    SCOPED_TRACE(r.name);
    tallix_test::TempFolder dir;
    writecase(dir.path(), casefor(sv, rs, Rsp::all));
    // Spoiled before edit takes its snapshot, so the refusal must leave the files just as spoiled.
    // The added choice itself breaks no limit.
    r.spoil(dir.path());
    Outcome o = edit(dir.path(), addch(1, "New"));
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.why.find(r.refusal), std::string::npos) << o.why;
  }
}

// ---- the sample survey -------------------------------------------------------------------------

TEST(Demo, TheModelGivesTheSampleFilesThemselves) {
  // Compares the model with the sample before any edit, so a difference here is not blamed on an
  // edit.
  Case c = democase();
  tallix_test::TempFolder dir;
  writedemo(dir.path());
  EXPECT_TRUE(ondisk(dir.path(), c));
}

TEST(Demo, EditedWhereTheRulesAllowRefusedWithTheReasonWhereTheyDoNot) {
  // The order of the rows matters, as question numbers follow the edits already made. Deleting
  // question 2 turns the C question from 4 into 3, where the choice is added. The question then
  // added at 2 moves the D question back to 5, and deleting that one brings the A question once
  // numbered 6 to 5 for the last row.
  struct {
    const char* name;
    profedit ed;
    const char* refusal;
    long touch;
  } rules[] = {
      {"a B choice", delch(3, 2), "Only totals are kept", 7},
      {"a C choice", delch(4, 1), "Only totals are kept", 12},
      {"a D choice", delch(5, 3), "Only totals are kept", 5},
      {"a choice of the compared pair", delch(2, 4), "compared pair", 1},
      {"the demographic question (refused before the counts are read)", delq(1),
       "demographic groups", 0},
      {"a choice of the compared pair, the pair dropped", delch(6, 4, true), nullptr, 2},
      {"a question once of the pair deleted", delq(2), nullptr, 17},
      {"group 2, its responses joining those without a group", delch(1, 2), nullptr, 6},
      {"a C choice added: the rank points follow", addch(3, "Longer breaks"), nullptr, 0},
      {"a group added", addch(1, "Research"), nullptr, 0},
      {"a question added after the demographic one", addq(2, mkquestion('D', 2)), nullptr, 0},
      {"the D question deleted", delq(5), nullptr, 17},
      {"an A choice removed: those who chose it leave the question blank", delch(5, 1), nullptr, 4},
  };
  // One case and one folder serve the whole table, so allowed edits pile up in both; a refused one
  // leaves them as they were for the next row.
  Case c = democase();
  tallix_test::TempFolder dir;
  writedemo(dir.path());
  for (auto& r : rules) {
    SCOPED_TRACE(r.name);
    Outcome o = edit(dir.path(), r.ed);
    EXPECT_EQ(o.touch, r.touch);
    if (r.refusal) {
      EXPECT_FALSE(o.ok);
      EXPECT_NE(o.why.find(r.refusal), std::string::npos) << o.why;
      continue;
    }
    ASSERT_TRUE(o.ok) << o.why;
    apply(c, r.ed);
    // Stops the test at the first difference, since the later rows build on these files.
    ASSERT_TRUE(ondisk(dir.path(), c));
  }
}
