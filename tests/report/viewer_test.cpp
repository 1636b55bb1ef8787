// The viewer on the headless console: DEMO's report page by page, every key of the viewer, the
// line that says where the user is, the ends of the report, and Esc.
#include <gtest/gtest.h>

#include <algorithm>

#include "report_test.h"

using namespace rpt;
using console::headless::bells;
using console::headless::snapshots;
using tallix_test::ext;
using tallix_test::row_text;
using tallix_test::row_trimmed;

namespace {

const std::string PGDN = ext(81), PGUP = ext(73), UP = ext(72), DOWN = ext(80), HOME = ext(71),
                  END = ext(79);

struct Viewer : ::testing::Test {
  Survey s;
  std::vector<std::string> lines;
  void SetUp() override {
    loaddemo(&s);
    lines = report(s);
  }
  // The lines shown on rows 2 to 24 of a screen are lines top .. top + 22 of the report.
  ::testing::AssertionResult shows(const console::Screen& sc, long top) {
    for (int r = 0; r < 23; ++r) {
      std::string want = top + r < static_cast<long>(lines.size()) ? lines[top + r] : "";
      // The screen has no dash of its own: the figure with no base shows the code page's line.
      for (size_t at; (at = want.find("\u2013")) != std::string::npos;)
        want.replace(at, 3, "\u2500");
      while (!want.empty() && want.back() == ' ') want.pop_back();
      std::string got = row_trimmed(sc, 2 + r);
      if (got != want)
        return ::testing::AssertionFailure()
               << "row " << 2 + r << ": \"" << got << "\", not \"" << want << "\"";
    }
    return ::testing::AssertionSuccess();
  }
  std::string status(const console::Screen& sc) { return row_text(sc, 25); }
};

// The screens at the waits for each key of `keys`: an extended key is read as two bytes, and
// its screen is the one at the wait for the first.
std::vector<console::Screen> perkey(const std::string& keys) {
  std::vector<console::Screen> out;
  const auto& sn = snapshots();
  size_t at = 0;
  for (size_t k = 0; k < keys.size() && at < sn.size(); ++k) {
    out.push_back(sn[at]);
    at += keys[k] == 0 ? 2 : 1;
    if (keys[k] == 0) ++k;
  }
  return out;
}

}  // namespace

TEST_F(Viewer, KeysMoveThroughTheReport) {
  long n = static_cast<long>(lines.size());
  ASSERT_GT(n, 3 * 23);
  std::string keys = PGDN + DOWN + UP + END + PGDN + HOME + PGUP + UP + "x" + DOWN + PGDN + PGUP +
                     "\x1b";
  ASSERT_EQ(on_console([] { viewer(rptview()); }, keys), -2);
  auto sn = perkey(keys);
  // One screen at each key: the first, then after each key before Esc.
  ASSERT_EQ(sn.size(), 13u);
  long tops[] = {0, 23, 24, 23, n - 23, n - 23, 0, 0, 0, 0, 1, 24, 1};
  for (size_t k = 0; k < sn.size(); ++k) EXPECT_TRUE(shows(sn[k], tops[k])) << "screen " << k;
  // PgDn at the end, PgUp and Up at the start, and the stray x: four bells.
  EXPECT_EQ(bells(), 4);
  // The title line and the line of where the user is, in their colours.
  EXPECT_TEXT(sn[0], 1, 1, " DEMO - Staff Survey of Office Services", 0x1E);
  // The place in the 53 columns before the keys, and a blank before them.
  auto placed = [&](long a, long b, const char* where) {
    return (" Lines " + std::to_string(a) + "-" + std::to_string(b) + " of " + std::to_string(n) +
            "  " + where + std::string(53, ' '))
               .substr(0, 53) +
           " ";
  };
  EXPECT_EQ(row_text(sn[0], 25),
            placed(1, 23, "The head of the report") + "PgUp PgDn \u2191\u2193 Home End Esc ");
  EXPECT_CELL(sn[0], 1, 25, " ", 0x1F);
  EXPECT_CELL(sn[0], 80, 25, " ", 0x1F);
  EXPECT_TEXT(sn[0], 1, 2, "DEMO - Staff Survey of Office Services", 0x70);
  EXPECT_EQ(row_text(sn[1], 25).substr(0, 54), placed(24, 46, "All groups together, question 2"));
  // The last screen: the part's whole name leaves no room for the question, its short name does.
  EXPECT_EQ(row_text(sn[4], 25).substr(0, 54), placed(n - 22, n, "No group, question 5"));
}

// The line of where the user is names the question whatever the part: the longest group titles,
// the last question of a hundred, line numbers of five digits.
TEST(ViewerPlace, TheQuestionIsNamedWhateverThePart) {
  Survey s;
  std::vector<std::string> groups;
  for (int g = 1; g <= 9; ++g) groups.push_back(std::string(47, 'a' + g) + std::to_string(g));
  std::vector<Q> qs{{'A', "Groups", groups}};
  for (int q = 2; q <= 100; ++q) {
    std::vector<std::string> ch;
    for (int c = 1; c <= 40; ++c) ch.push_back("Choice " + std::to_string(c));
    qs.push_back({q % 2 ? 'A' : 'B', "Question " + std::to_string(q), ch});
  }
  mkprofile(s.pr.get(), "Wide", 9, qs);
  std::vector<std::string> ans(100, "");
  ans[0] = "3";
  std::vector<response> rs{mkresp(s.pr.get(), ans)};
  ans[0] = "";
  rs.push_back(mkresp(s.pr.get(), ans));
  tallyall(s.pr.get(), s.df.get(), rs);
  auto lines = report(s, "WIDE.DTA");
  long n = static_cast<long>(lines.size());
  ASSERT_GE(n, 10000) << "line numbers of five digits";
  // The heading line of question qn in the part headed `part`: the line the viewer starts at.
  auto headed = [&](const std::string& part, int qn) {
    long at = std::find(lines.begin(), lines.end(), part) - lines.begin();
    std::string head = (qn < 10    ? "  "
                        : qn < 100 ? " "
                                   : "") +
                       std::to_string(qn) + ". Question " + std::to_string(qn);
    while (at < n && lines[at] != head) ++at;
    return at;
  };
  struct {
    const char* name;
    std::string part;  // the first line of the part
    int qn;
    std::string where;  // shown after the lines
  } cases[] = {
      {"all groups, the last question", " All groups together: 2 responses", 100,
       "All groups, question 100"},
      {"a group of the longest title", " Group 9, " + groups[8] + ": 0 responses", 100,
       "Group 9, question 100"},
      {"a group's first question", " Group 3, " + groups[2] + ": 1 response", 2,
       "Group 3, question 2"},
      {"the responses without a group", " Responses without a group: 1 response", 99,
       "No group, question 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    long top = headed(c.part, c.qn);
    ASSERT_LT(top, n - 23);
    std::string keys;
    for (long k = 0; k < top / 23; ++k) keys += PGDN;
    for (long k = 0; k < top % 23; ++k) keys += DOWN;
    on_console([] { viewer(rptview()); }, keys + "\x1b");
    std::string lead = " Lines " + std::to_string(top + 1) + "-" + std::to_string(top + 23) +
                       " of " + std::to_string(n) + "  ";
    EXPECT_EQ(row_text(snapshots().back(), 25),
              (lead + c.where + std::string(53, ' ')).substr(0, 54) +
                  "PgUp PgDn \u2191\u2193 Home End Esc ");
  }
}

// The figure with no base shows as the code page's dash on the screen.
TEST_F(Viewer, NoBaseShowsADash) {
  long at = -1;
  for (size_t k = 0; k < lines.size(); ++k)
    if (lines[k].find("\u2013") != std::string::npos &&
        lines[k].find("0         0") != std::string::npos)
      at = static_cast<long>(k);
  ASSERT_GE(at, 0);
  long n = static_cast<long>(lines.size()), top = at < n - 23 ? at : n - 23;
  std::string keys;
  for (long k = 0; k < top; ++k) keys += DOWN;  // that line as near the top as it goes
  keys += "\x1b";
  on_console([] { viewer(rptview()); }, keys);
  const auto& sc = snapshots().back();
  EXPECT_TRUE(shows(sc, top));
  std::string row = row_trimmed(sc, static_cast<int>(2 + at - top));
  EXPECT_EQ(row.substr(row.size() - 3), "\u2500");
}

// A text shorter than a screen: every key that would move rings the bell.
TEST(ViewerShort, ATextOfOneScreen) {
  Survey s;
  mkprofile(s.pr.get(), "One", 1, {{'A', "Only", {"Yes"}}});
  tallyall(s.pr.get(), s.df.get(), {mkresp(s.pr.get(), {"1"})});
  auto lines = report(s, "ONE.DTA");
  ASSERT_LT(lines.size(), 23u);
  on_console([] { viewer(rptview()); }, PGDN + END + DOWN + "\x1b");
  EXPECT_EQ(bells(), 3);
  std::string n = std::to_string(lines.size());
  EXPECT_EQ(row_text(snapshots().back(), 25).rfind(" Lines 1-" + n + " of " + n + "  The head", 0),
            0u);
  EXPECT_EQ(row_trimmed(snapshots().back(), 2 + lines.size()), "");
}
