// The rules of an entry, field text by field text: the value taken or the message that says what
// is wanted.
#include <gtest/gtest.h>

#include <string>

#include "TLXRESP.h"

namespace {

// `v` is compared only when the entry is accepted, `why` only when it is refused.
struct ChoiceCase {
  const char* text;
  short n;
  bool ok;
  short v;
  const char* why;
};

// Nothing or blanks alone is a valid entry and gives 0, no choice. A plain number out of range is
// told apart from text that is not one number: "0" and "5" get the message naming the choice, "-1"
// and "1 2" the one asking for a number.
const ChoiceCase kChoice[] = {
    {"", 4, true, 0, ""},
    {"   ", 4, true, 0, ""},
    {"3", 4, true, 3, ""},
    {" 2 ", 4, true, 2, ""},
    {"04", 4, true, 4, ""},
    {"40", 40, true, 40, ""},
    {"5", 4, false, 0, "There is no choice 5: the choices are 1 to 4"},
    {"0", 4, false, 0, "There is no choice 0: the choices are 1 to 4"},
    {"x", 4, false, 0, "Type the number of the choice marked (1 to 4), or nothing for none"},
    {"1 2", 4, false, 0, "Type the number of the choice marked (1 to 4), or nothing for none"},
    {"-1", 4, false, 0, "Type the number of the choice marked (1 to 4), or nothing for none"},
};

TEST(Rules, OneChoice) {
  for (const auto& c : kChoice) {
    // No case expects -9, so an accepted entry that leaves `v` unset fails.
    short v = -9;
    char why[81] = "";
    EXPECT_EQ(rdchoice(c.text, c.n, &v, why), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.v) << c.text;
    else EXPECT_STREQ(why, c.why) << c.text;
  }
}

struct MarksCase {
  const char* text;
  bool ok;
  const char* marked;  // the choices marked, as 1 to 5 digits; or the message
};

// Blanks and commas both separate, and a range must run upwards. Of a range that goes too far the
// first choice beyond the end is named, so "4-7" with 5 choices complains of 6. A choice inside a
// range counts as given: "2-3 3" repeats 3.
const MarksCase kMarks[] = {
    {"1 3 4", true, "134"},
    {"4,1", true, "14"},
    {" 5 , 2 ", true, "25"},
    {"2-4", true, "234"},
    {"1-2 5", true, "125"},
    {"", true, ""},
    {"1 1", false, "Choice 1 is given twice"},
    {"2-3 3", false, "Choice 3 is given twice"},
    {"6", false, "There is no choice 6: the choices are 1 to 5"},
    {"0", false, "There is no choice 0: the choices are 1 to 5"},
    {"4-7", false, "There is no choice 6: the choices are 1 to 5"},
    {"3-1", false, "Type the numbers of the choices marked (1 to 5), such as 1 3 4"},
    {"1--2", false, "Type the numbers of the choices marked (1 to 5), such as 1 3 4"},
    {"-", false, "Type the numbers of the choices marked (1 to 5), such as 1 3 4"},
    {"2-", false, "Type the numbers of the choices marked (1 to 5), such as 1 3 4"},
};

TEST(Rules, ChoicesMarked) {
  for (const auto& c : kMarks) {
    answer an;
    // Filling with 7 shows that rdmarks clears the choices not marked: each of the five must come
    // out as 1 or 0.
    for (short& v : an.v) v = 7;  // whatever was there before
    char why[81] = "";
    ASSERT_EQ(rdmarks(c.text, 5, &an, why), c.ok) << c.text << ": " << why;
    if (!c.ok) {
      EXPECT_STREQ(why, c.marked) << c.text;
      continue;
    }
    // Rebuilt in choice order, not typing order, so "4,1" compares as "14".
    std::string got;
    for (int k = 1; k <= 5; ++k)
      if (an.v[k] == 1) got += char('0' + k);
      else EXPECT_EQ(an.v[k], 0) << c.text << " choice " << k;
    EXPECT_EQ(got, c.marked) << c.text;
    EXPECT_EQ(an.blank, got.empty()) << c.text;
  }
}

// All cases share one answer, in which choice 3 alone holds a rank. Rank 2 is therefore refused
// for choice 1 but accepted for choice 3 itself, so that an entry can be confirmed unchanged. An
// empty entry gives rank 0, not ranked.
TEST(Rules, ARankBesideAChoice) {
  answer an{};
  an.v[3] = 2;  // choice 3 has rank 2 already
  struct {
    const char* text;
    short k;
    bool ok;
    short r;
    const char* why;
  } cases[] = {
      {"", 1, true, 0, ""},
      {"1", 1, true, 1, ""},
      {"4", 2, true, 4, ""},
      {"2", 3, true, 2, ""},  // the same rank again for the same choice
      {"2", 1, false, 0, "Rank 2 is already given to choice 3"},
      {"5", 1, false, 0, "There are 4 choices: a rank is 1 to 4"},
      {"0", 1, false, 0, "A rank is a number from 1 to 4, or nothing for a choice not ranked"},
      {"x", 1, false, 0, "A rank is a number from 1 to 4, or nothing for a choice not ranked"},
  };
  for (const auto& c : cases) {
    short r = -9;
    char why[81] = "";
    EXPECT_EQ(rdrank(c.text, 4, c.k, &an, &r, why), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(r, c.r) << c.text;
    else EXPECT_STREQ(why, c.why) << c.text;
  }
}

// The order of the choices does not matter, only that the ranks used start at 1 and leave none
// out; no ranks at all is whole too. The lowest missing rank is the one reported: 4, 1, 2 lacks 3.
TEST(Rules, RanksWithoutAGap) {
  struct {
    std::vector<short> ranks;  // choices 1 to n
    const char* why;           // "" when whole
  } cases[] = {
      {{0, 0, 0, 0}, ""},
      {{2, 1, 0, 3}, ""},
      {{1, 0, 0, 0}, ""},
      {{1, 3, 0, 0}, "Ranks run 1, 2, 3 ... with none left out: rank 2 is missing"},
      {{0, 2, 0, 0}, "Ranks run 1, 2, 3 ... with none left out: rank 1 is missing"},
      {{4, 1, 2, 0}, "Ranks run 1, 2, 3 ... with none left out: rank 3 is missing"},
  };
  for (const auto& c : cases) {
    answer an{};
    // Choices count from 1 in `v`, so the first rank of the list goes to v[1].
    for (std::size_t k = 0; k < c.ranks.size(); ++k) an.v[k + 1] = c.ranks[k];
    char why[81] = "";
    EXPECT_EQ(rdgaps(4, &an, why), c.why[0] == '\0');
    EXPECT_STREQ(why, c.why);
  }
}

// No entry gives -1, since 0 is a score. "99999" is more than a 16-bit short can hold, so the
// limit has to be tested before the value is narrowed to one; it gets the same message as "10000".
// A sign or a decimal point makes the text no whole number, and so gets the other message.
TEST(Rules, AScoreBesideAChoice) {
  struct {
    const char* text;
    bool ok;
    short s;
    const char* why;
  } cases[] = {
      {"", true, -1, ""},
      {"0", true, 0, ""},
      {"9999", true, 9999, ""},
      {" 12 ", true, 12, ""},
      {"10000", false, 0, "A score is at most 9999"},
      {"99999", false, 0, "A score is at most 9999"},
      {"1.5", false, 0, "A score is a whole number from 0 to 9999, or nothing for no entry"},
      {"-3", false, 0, "A score is a whole number from 0 to 9999, or nothing for no entry"},
  };
  for (const auto& c : cases) {
    short s = -9;
    char why[81] = "";
    EXPECT_EQ(rdscore(c.text, &s, why), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(s, c.s) << c.text;
    else EXPECT_STREQ(why, c.why) << c.text;
  }
}

// For type D the choices of the question get -1 and the place after the last one 0: with 3
// choices, v[3] is -1 and v[4] is 0.
TEST(Rules, NoAnswerPerType) {
  answer an;
  noanswer('D', 3, &an);
  EXPECT_TRUE(an.blank);
  EXPECT_EQ(an.v[1], -1);
  EXPECT_EQ(an.v[3], -1);
  EXPECT_EQ(an.v[4], 0);
  // The same answer is used again on purpose of the check below: v[1] still holds -1 from type D,
  // and type C must put it back to 0, its value for not ranked.
  noanswer('C', 3, &an);
  EXPECT_TRUE(an.blank);
  EXPECT_EQ(an.v[1], 0);
}

}  // namespace
