// TLXMAKE.EXE's Edit commands in a real 80 x 25 terminal (tmux): responses typed into a new
// survey by TLXRESP.EXE, then a choice added, a choice removed and a question deleted, the data
// file and the responses file checked each time against the tally of the same responses worked
// out here, and the report of the edited survey read on screen; and the sample survey DEMO (19 responses kept only as totals) refused a removal with
// the reason and then edited where the rules allow it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "edit_test.h"
#include "program_run.h"
#include "screen_test.h"
#include "tmux.h"

using namespace edt;
namespace fs = std::filesystem;
using tallix_test::Tmux;

namespace {

void def(const fs::path& dir, int code) {
  spill(dir / "tallix.def", "\"current\"," + std::to_string(code) + ",0");
}

// The response typed as its form asks: A the choice, B the choices marked, C and D choice by
// choice; then Y to save it.
void typeresp(const Tmux& t, const edm::Survey& sv, const edm::Response& r) {
  for (int n = 1; n <= sv.q(); ++n) {
    const edm::Question& qu = sv.qs[(size_t)n - 1];
    const edm::Answer& a = r.an[(size_t)n - 1];
    if (qu.type == 'A' || qu.type == 'B') {
      t.field(edm::answertext(qu, a));
      continue;
    }
    for (size_t c = 1; c < a.v.size(); ++c) {
      int v = a.v[c];
      t.field(a.blank || v == (qu.type == 'D' ? -1 : 0) ? "" : std::to_string(v));
    }
  }
  t.text("y");
}

// One step of a dialogue: a field typed and Enter, text typed, a key, or a text awaited on screen.
struct Act {
  enum { field, text, key, shows } kind;
  std::string s;
};
Act F(std::string s) { return {Act::field, std::move(s)}; }
Act T(std::string s) { return {Act::text, std::move(s)}; }
Act K(std::string s) { return {Act::key, std::move(s)}; }
Act S(std::string s) { return {Act::shows, std::move(s)}; }

// A command of TLXMAKE run from tallix.def to its end in tmux, and the edit it makes of the
// survey's model (none: the survey stays as it was).
struct Dialogue {
  const char* what;
  int code;
  std::vector<Act> acts;
  std::optional<profedit> edit;
};

::testing::AssertionResult talk(const fs::path& dir, const Dialogue& d) {
  def(dir, d.code);
  Tmux t("tlxedit-e2e");
  if (!t.run(dir, tallix_test::dist_dir() / "TLXMAKE.EXE"))
    return ::testing::AssertionFailure() << d.what << ": TLXMAKE.EXE did not start";
  for (const Act& a : d.acts) {
    switch (a.kind) {
      case Act::field: t.field(a.s); break;
      case Act::text: t.text(a.s); break;
      case Act::key: t.key(a.s); break;
      case Act::shows:
        if (!t.shows(a.s))
          return ::testing::AssertionFailure() << d.what << ": \"" << a.s << "\" never shown\n"
                                               << t.screen();
        break;
    }
  }
  if (!t.ends()) return ::testing::AssertionFailure() << d.what << ": TLXMAKE.EXE did not end";
  return ::testing::AssertionSuccess();
}

// Each dialogue in turn, the model edited as it is, the survey's files checked after each.
void talks(const fs::path& dir, Case& c, const std::string& name, const std::vector<Dialogue>& ds) {
  for (const Dialogue& d : ds) {
    std::vector<std::string> before = snapshot(dir, name);
    ASSERT_TRUE(talk(dir, d));
    if (d.edit) {
      apply(c, *d.edit);
      ASSERT_TRUE(ondisk(dir, c, name)) << d.what;
    } else {
      EXPECT_EQ(snapshot(dir, name), before) << d.what;
    }
  }
}

}  // namespace

TEST(EndToEnd, ResponsesTypedThenAChoiceAddedAChoiceRemovedAQuestionDeleted) {
  const fs::path dist = tallix_test::dist_dir();
  tallix_test::TempFolder dir;
  Case c;
  c.rsp = Rsp::all;
  c.sv.title = "Office services";
  c.sv.qs = {newq('A', "1. Your department?", {"Sales", "Production", "Administration"}),
             newq('B', "2. Services used?", {"Canteen", "Library", "Car park"}),
             newq('C', "3. Rank the improvements", {"Hours", "Prices", "Meals"}),
             newq('D', "4. Hours a week on each?", {"Meetings", "Travel"})};
  c.truth = {resp(c.sv, {{1}, {1, 0, 1}, {2, 1, 0}, {3, 0}}, 1),
             resp(c.sv, {{2}, {1, 0, 0}, {1, 3, 2}, {-1, 5}}, 2),
             resp(c.sv, {{}, {0, 1, 1}, {}, {2, 2}}, 3),
             resp(c.sv, {{3}, {1, 0, 0}, {0, 0, 1}, {}}, 4)};
  for (const edm::Response& r : c.truth) c.recs.push_back({1, r});
  spill(dir.path() / "STAFF.PRO", edm::protext(c.sv));

  {  // "Add Data 1st Time": the four responses typed
    def(dir.path(), 21);
    Tmux t("tlxedit-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXRESP.EXE"));
    ASSERT_TRUE(t.shows("Add Data 1st Time: the survey whose responses are entered"));
    t.field("staff");
    ASSERT_TRUE(t.shows("Question 1 of 4"));
    for (size_t k = 0; k < c.truth.size(); ++k) {
      typeresp(t, c.sv, c.truth[k]);
      ASSERT_TRUE(t.shows("Response " + std::to_string(k + 1) + " saved: STAFF.DTA holds " +
                          std::to_string(k + 1) + " responses"));
    }
    t.key("Escape");
    ASSERT_TRUE(t.ends());
  }
  ASSERT_TRUE(ondisk(dir.path(), c, "STAFF", true));

  talks(
      dir.path(), c, "STAFF",
      {
          {"a choice added to the ranked question",
           17,
           {S("One Choice Added: choose the survey"), F("staff"),
            S("The question that gets a choice more:"), F("3"),
            S("Title of the new choice 4 (at most 48 characters):"), F("Quiet rooms"),
            S("Ranked among 4 choices, every choice ranked earns a rank point more."), T("y"),
            S("Choice 4 has been added to question 3 of STAFF. Press a key"), K("Space")},
           addch(3, "Quiet rooms")},
          // every response is kept, the counts are tallied anew
          {"a choice of the B question removed",
           18,
           {S("Remove Question Choice: choose the survey"), F("staff"), F("2"),
            S("The choice to remove (ESC: back to the questions):"), F("1"),
            S("It was marked in 3 of the 4 responses."), S("Choices 2 to 3 become 1 to 2."), T("y"),
            S("Choice 1 has been removed from question 2 of STAFF. Press a key"), K("Space")},
           delch(2, 1)},
          {"the first question deleted",
           16,
           {S("Delete a Question: choose the survey"), F("staff"), F("1"),
            S("STAFF.DTA holds 4 responses; 3 of them answered question 1."), T("y"),
            S("Question 1 has been deleted from STAFF. Press a key"), K("Space")},
           delq(1)},
      });

  {  // the report of the edited survey: the marks of the B question, now question 1, without
     // Canteen (responses 1 and 3 marked Car park, response 3 Library; 2 and 4 marked nothing left)
    def(dir.path(), 31);
    Tmux t("tlxedit-e2e");
    ASSERT_TRUE(t.run(dir.path(), dist / "TLXRESP.EXE"));
    ASSERT_TRUE(t.shows("View a Report: the data file whose report is shown"));
    t.field("staff");
    EXPECT_TRUE(t.shows("All responses: 4 responses"));
    EXPECT_TRUE(t.shows("Several choices. Answered 2, left blank 2; 3 marks in all"));
    const std::string rows = t.screen();
    EXPECT_LT(rows.find("Car park"), rows.find("Library")) << rows;  // first in preference
    EXPECT_NE(rows.find("2    100.0%     66.7%"), std::string::npos) << rows;
    EXPECT_NE(rows.find("1     50.0%     33.3%"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("Canteen"), std::string::npos) << rows;  // the choice removed
    t.key("Escape");
    ASSERT_TRUE(t.ends());
  }
}

TEST(EndToEnd, DemoRefusesWhatItsTotalsCannotTellAndTakesWhatTheyCan) {
  const fs::path dist = tallix_test::dist_dir();
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  Case m = democase();
  talks(dir.path(), m, "DEMO",
        {
            // its counts would need every response
            {"a choice of the B question refused",
             18,
             {S("Remove Question Choice: choose the survey"), F("demo"), F("3"), F("2"),
              S("Only totals are kept, and a B, C or D choice needs every response one by one"),
              K("Space"), K("Escape"), S("The question whose choice is to go:"), K("Escape"),
              S("Nothing has been changed. Press a key"), K("Space")},
             std::nullopt},
            // its responses join those without a group
            {"a group removed",
             18,
             {S("Remove Question Choice: choose the survey"), F("demo"), F("1"), F("3"),
              S("Group 3 holds 5 of the 19 responses."), T("y"),
              S("Group 3 has been removed from question 1 of DEMO. Press a key"), K("Space")},
             delch(1, 3)},
            {"the D question deleted",
             16,
             {S("Delete a Question: choose the survey"), F("demo"), F("5"),
              S("DEMO.DTA holds 19 responses; 17 of them answered question 5."), T("y"),
              S("Question 5 has been deleted from DEMO. Press a key"), K("Space")},
             delq(5)},
        });
}
