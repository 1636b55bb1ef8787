// The report's lines and its printed pages: the head, a part's heading and a question's piece
// as they stand, every line within the width, the pages' headings, their length, questions kept
// whole on a page, and every line of the report on the pages in order.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "report_test.h"

using namespace rpt;

namespace {

std::string block(int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += "\u2588";
  return s;
}

void collect(const char* u, void* ctx) { *static_cast<std::string*>(ctx) += u; }

}  // namespace

using tallix_test::split;

TEST(Lines, DemoHeadPartAndQuestion) {
  Survey s;
  loaddemo(&s);
  auto l = report(s);
  std::vector<std::string> head = {
      "DEMO - Staff Survey of Office Services",
      "TALLIX report of DEMO.DTA: 19 responses in 3 groups.",
      "Each question's choices stand in order of preference, ties in choice order.",
      "A share or a mean whose base is 0 is shown as \u2013.",
      "",
      std::string(78 * 0, ' ') +
          [] {
            std::string r;
            for (int k = 0; k < 78; ++k) r += "\u2550";
            return r;
          }(),
      " All groups together: 19 responses",
  };
  for (size_t k = 0; k < head.size(); ++k) EXPECT_EQ(l[k], head[k]) << k;
  // Question 3 of the first part, whole: 13 of 18 is 28.9 of 40 columns, 29 blocks.
  auto at = std::find(l.begin(), l.end(), "  3. The services used by the staff were:");
  ASSERT_NE(at, l.end());
  std::vector<std::string> q3 = {
      "  3. The services used by the staff were:",
      "     Several choices. Answered 18, left blank 1; 34 marks in all; shares of",
      "     the 18 who answered (together above 100%) and of the 34 marks.",
      "                                                    Marked   % of 18   % of 34",
      "     Canteen",
      "     " + block(29) + std::string(14, ' ') + "        13     72.2%     38.2%",
      "     Car park",
      "     " + block(18) + std::string(25, ' ') + "         8     44.4%     23.5%",
      "     Library",
      "     " + block(15) + "\u258C" + std::string(27, ' ') + "         7     38.9%     20.6%",
      "     Sports club",
      "     " + block(6) + "\u258C" + std::string(36, ' ') + "         3     16.7%      8.8%",
      "     Creche",
      "     " + block(6) + "\u258C" + std::string(36, ' ') + "         3     16.7%      8.8%",
      "",
  };
  for (size_t k = 0; k < q3.size(); ++k) EXPECT_EQ(at[k], q3[k]) << k;
  // The compared pair closes the first part; the groups' parts leave out the groups' question.
  auto pair = std::find(l.begin(), l.end(),
                        "     Questions 2 and 6 compared: both answered in 15.");
  ASSERT_NE(pair, l.end());
  EXPECT_EQ(pair[2], "     Matches: the same choice in both");
  EXPECT_EQ(pair[3], "     " + block(24) + std::string(19, ' ') + "         9     60.0%");
  EXPECT_EQ(pair[5], "     " + block(16) + std::string(27, ' ') + "         6     40.0%");
  EXPECT_EQ(pair[7], l[5]);  // the rule of the next part's heading
  EXPECT_EQ(pair[8], " Group 1, Sales: 5 responses");
  EXPECT_EQ(pair[10], "");
  EXPECT_EQ(pair[11], "  2. Satisfaction with the canteen was rated as follows:");
  EXPECT_EQ(std::count(l.begin(), l.end(),
                       "  1. The responses were grouped by department as follows:"),
            1);
  // The responses without a group: a choice never scored.
  auto nog = std::find(l.begin(), l.end(), " Responses without a group: 3 responses");
  ASSERT_NE(nog, l.end());
  auto training = std::find(nog, l.end(), "     Training");
  ASSERT_NE(training, l.end());
  EXPECT_EQ(training[1], "     " + std::string(43, ' ') + "         0         0         \u2013");
  // Where each line stands.
  char where[120];
  rptwhere(0, where, 80);
  EXPECT_STREQ(where, "The head of the report");
  rptwhere(at - l.begin() + 5, where, 80);
  EXPECT_STREQ(where, "All groups together, question 3");
  auto q5 = std::find(nog, l.end(), "  5. Hours a week spent by the respondents:");
  ASSERT_NE(q5, l.end());
  rptwhere(q5 - l.begin() + 4, where, 80);
  EXPECT_STREQ(where, "Responses without a group, question 5");
}

// The longest texts a profile holds still give lines of at most 78 columns.
TEST(Lines, LongTextsStayWithinTheWidth) {
  std::mt19937 rng(3);
  Survey s;
  for (int round = 0; round < 30; ++round) {
    svt::randomprofile(rng, s.pr.get(), 6);
    std::vector<response> rs(rng() % 12);
    for (auto& r : rs) {
      svt::randomresponse(rng, s.pr.get(), &r);
      for (int j = 1; j <= s.pr->sv.q; ++j)
        for (int k = 1; k <= MAXCHOICE; ++k)
          if (s.pr->qu[j].type == 'D' && r.an[j].v[k] > 900) r.an[j].v[k] = 900;
    }
    tallyall(s.pr.get(), s.df.get(), rs);
    rptlayout(s.pr.get(), s.df.get(), "LONGNAME.DTA");
    char line[RPTLINE];
    for (long n = 0; n < rptlines(); ++n) {
      rptline(n, line);
      ASSERT_LE(std::strlen(line), 78u) << "line " << n << ": " << utf8(line);
    }
  }
}

TEST(Pages, HeadingsLengthsAndOrder) {
  Survey s;
  loaddemo(&s);
  auto lines = report(s);
  std::string text;
  long np = pages(rptview(), collect, &text);
  auto pgs = split(text, '\f');
  ASSERT_EQ(static_cast<long>(pgs.size()), np);
  std::vector<std::string> body;
  for (size_t p = 0; p < pgs.size(); ++p) {
    auto pl = split(pgs[p], '\n');
    ASSERT_EQ(pl.back(), "");  // every line ends with its line feed
    pl.pop_back();
    ASSERT_LE(pl.size(), 66u) << "page " << p + 1;
    ASSERT_LE(pl.size(), 2u + PAGEBODY);
    std::string num = "Page " + std::to_string(p + 1);
    EXPECT_EQ(pl[0].substr(0, 38), "DEMO - Staff Survey of Office Services");
    EXPECT_EQ(pl[0].size(), 78u);
    EXPECT_EQ(pl[0].substr(78 - num.size()), num);
    EXPECT_EQ(pl[1], "");
    for (size_t k = 2; k < pl.size(); ++k) body.push_back(pl[k]);
    // A page after the first opens with a part or a question, never inside one: a part's
    // heading stands with its first question.
    if (p > 0) {
      bool part = pl[2].rfind("\u2550", 0) == 0;
      bool quest = pl[2].size() > 4 && pl[2][3] == '.';
      bool pair = pl[2].find("compared") != std::string::npos;
      EXPECT_TRUE(part || quest || pair) << "page " << p + 1 << " opens with: " << pl[2];
    }
  }
  EXPECT_EQ(body, lines);
  // The help pages' advice: about three or four questions to a page.
  int q = 0;
  for (const auto& l : lines) q += l.size() > 4 && l[3] == '.' && l[0] == ' ';
  double perpage = static_cast<double>(q) / np;
  EXPECT_GE(perpage, 2.5);
  EXPECT_LE(perpage, 4.5);
}

// A question of 40 choices does not fit on one page: it is split, and no page runs long.
TEST(Pages, APieceLongerThanAPageIsSplit) {
  Survey s;
  std::vector<std::string> many;
  for (int k = 1; k <= 40; ++k) many.push_back("Choice number " + std::to_string(k));
  mkprofile(s.pr.get(), "Forty", 1, {{'A', "Short", {"a", "b"}}, {'B', "Forty choices", many}});
  tallyall(s.pr.get(), s.df.get(),
           {mkresp(s.pr.get(), {"1", "1 2 40"}), mkresp(s.pr.get(), {"2", ""})});
  auto lines = report(s, "FORTY.DTA");
  std::string text;
  long np = pages(rptview(), collect, &text);
  EXPECT_EQ(np, 2);
  auto pgs = split(text, '\f');
  for (const auto& p : pgs) EXPECT_LE(split(p, '\n').size() - 1, 2u + PAGEBODY);
  // The forty-choice question begins on the first page, after the short one.
  EXPECT_NE(pgs[0].find("  2. Forty choices"), std::string::npos);
}

// The dash of a figure whose base is 0, and the bars, in the printed UTF-8.
TEST(Pages, Utf8OfTheCodePage) {
  char out[64];
  fmtutf8("\xDB\xDD \x1A \x82t\x82 \xCD", out, sizeof out);
  EXPECT_STREQ(out, "\u2588\u258C \u2013 \u00E9t\u00E9 \u2550");
  fmtutf8("\xDB\xDB\xDB", out, 7);  // room for two blocks and the zero byte
  EXPECT_STREQ(out, "\u2588\u2588");
}
