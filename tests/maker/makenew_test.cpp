// "Make New Survey" against tables of keys: a survey of each type, the demographic question, the
// pair, every limit refused as typed, names taken, Esc part-way, going back.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "MYENDLIB.h"
#include "SCREENS.h"
#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

namespace {

namespace hl = console::headless;
using mkt::Q;
using mkt::shown;
using mkt::Survey;
using tallix_test::ext;

// Written as tallix.def before a run: the code 1 is the command that makes a new survey, so the
// keys in this group of tests begin at the survey's name.
const char kDef[] = "\"current\",1,0";
const std::string kUp = ext(72), kPgUp = ext(73);

const Q qa{'A',
           "How satisfied are you with the canteen?",
           "The canteen was rated:",
           "Mark one",
           {"Very", "Fairly", "Not at all"}};
const Q qb{'B', "Which services do you use?", "", "Mark every one used", {"Canteen", "Library"}};
const Q qc{'C',
           "Rank these improvements",
           "Improvements wanted:",
           "",
           {"Hours", "Prices", "Choice", "Quiet"}};
const Q qd{'D',
           "Hours a week on each of these?",
           "Hours a week:",
           "Enter the hours",
           {"Meetings", "Travel"}};
const Q qa2{'A',
            "How satisfied are you with the library?",
            "The library was rated:",
            "",
            {"Very", "Fairly", "Not at all"}};

// Only one question is type A, so there are no two to compare: makekeys sends no answer for a pair
// and the profile ends in pair,0,0.
Survey mixed() { return {"MIXED", "Office services", {}, {}, {qa, qb, qc, qd}, 0, 0}; }

// The groups make the demographic question number 1, which moves qa, qb and qa2 to 2, 3 and 4; the
// pair 2 and 4 is therefore qa and qa2. The choices of the demographic question are left empty
// because makekeys and protext both put the group titles there.
Survey grouped() {
  return {"GROUPED",
          "By region",
          {"North", "South", "East"},
          {'A', "Where do you work?", "By region:", "The demographic question", {}},
          {qa, qb, qa2},
          2,
          4};
}

TEST(MakeNew, ASurveyOfEachType) {
  tallix_test::TempFolder dir;
  Survey s = mixed();
  EXPECT_EQ(mkt::runmake(kDef, mkt::makekeys(s)), 0);
  EXPECT_EQ(dir.read("MIXED.PRO"), mkt::protext(s));
  EXPECT_TRUE(shown(2, 24, "The survey MIXED has been written to MIXED.PRO. Press a key"));
  EXPECT_EQ(mkt::disk(dir.path().string()).size(), 2u) << "tallix.def and MIXED.PRO alone";
  EXPECT_EQ(dir.read("tallix.def"), kDef);
  // A refusal rings the bell, as the limit table counts, so silence shows that no key of a valid
  // survey was turned down.
  EXPECT_EQ(hl::bells(), 0);
  // the confirmation shows the survey whole
  EXPECT_TRUE(shown(4, 7, "Questions: 4 (type A 1, B 1, C 1, D 1)"));
  EXPECT_TRUE(shown(4, 8, "Demographic groups: none"));
  EXPECT_TRUE(shown(4, 9, "Compared for matches: none"));
  EXPECT_TRUE(shown(20, 14, " WRITE THE SURVEY? (Y/N) "));
  // the D question is told its cap, the others are not
  EXPECT_TRUE(shown(2, 21,
                    "For a D question, the total of scores of a choice is capped at 32767:"));
  // 32767 / 100 is 327.67, rounded down: 327 scores of 100 make 32700, and one more would pass the
  // cap.
  EXPECT_TRUE(shown(2, 22, "with scores near 100, a choice holds about 327 entries."));
}

TEST(MakeNew, TheDemographicQuestionAndThePair) {
  tallix_test::TempFolder dir;
  Survey s = grouped();
  EXPECT_EQ(mkt::runmake(kDef, mkt::makekeys(s)), 0);
  EXPECT_EQ(dir.read("GROUPED.PRO"), mkt::protext(s));
  EXPECT_TRUE(shown(2, 4,
                    "Question 1 is the demographic question: type A, its choices are the groups."));
  EXPECT_TRUE(shown(2, 20, "Choices: the 3 groups"));
  EXPECT_TRUE(shown(2, 3, "Title of group 2 of 3:"));
  EXPECT_TRUE(shown(4, 8, "Demographic groups: 3 (question 1)"));
  EXPECT_TRUE(shown(4, 9, "Compared for matches: questions 2 and 4"));
  // the pair screen lists the type A questions
  EXPECT_TRUE(shown(2, 12, "  1. Where do you work?"));
  EXPECT_TRUE(shown(2, 13, "  2. How satisfied are you with the c"));
  // Question 3 is type B and gets no line, so question 4 follows question 2 directly, on row 14.
  EXPECT_TRUE(shown(2, 14, "  4. How satisfied are you with the l"));
}

TEST(MakeNew, NoPairAmongTwoTypeAQuestions) {
  tallix_test::TempFolder dir;
  Survey s = grouped();
  // Three questions are type A, counting the demographic one, so the pair is still asked; with
  // pair1 at 0 makekeys answers it with Enter alone.
  s.pair1 = s.pair2 = 0;
  EXPECT_EQ(mkt::runmake(kDef, mkt::makekeys(s)), 0);
  EXPECT_EQ(dir.read("GROUPED.PRO"), mkt::protext(s));
}

// One question of two choices after a title: the survey every limit case ends with.
const std::string kTail = "T\r\rA\rQ\r\r\r2\ra\rb\r\ry ";
const char kSmall[] = "3,1,T\r\n";

// One refusal inside an otherwise complete run. The keys carry on after the refused one to the end
// of the survey, so the profile must come out as if it had never been pressed: ABCDEFGHI as a name
// gives ABCDEFGH.PRO.
struct Limit {
  const char* name;
  std::string keys;
  const char* file;  // the profile written
  std::string pro;   // and what it holds
  int col;           // where the refusal was said, on row 24
  const char* said;
  int bells;
};

// The text goes in twice because these runs leave the summary empty, and the empty line after it
// is the note; the second choice is b throughout the table.
std::string small(const std::string& title, const std::string& text, const std::string& c1) {
  return "1,1," + title + "\r\nA,2\r\n" + text + "\r\n" + text + "\r\n\r\n" + c1 +
         "\r\nb\r\npair,0,0\r\n";
}

// Each is exactly as long as its field allows, so the one character the table types after it is
// the first to be refused.
const std::string x92(92, 'x'), x98(98, 'q'), x48(48, 'c');

// Each refused key is followed by x, the key that answers its message and does nothing else.
const Limit kLimits[] = {
    {"a name of 9 characters", "ABCDEFGHIx\r" + kTail, "ABCDEFGH.PRO", small("T", "Q", "a"), 3,
     "A name is 1 to 8 letters, digits or _-$!#%&", 1},
    {"a full stop in a name", "LI.xM\r" + kTail, "LIM.PRO", small("T", "Q", "a"), 3,
     "A name is 1 to 8 letters, digits or _-$!#%&", 1},
    {"a blank in a name", "L xM\r" + kTail, "LM.PRO", small("T", "Q", "a"), 3,
     "A name is 1 to 8 letters, digits or _-$!#%&", 1},
    {"no name", "\r N\r" + kTail, "N.PRO", small("T", "Q", "a"), 3,
     "Type a name, or choose one with the arrow keys. Press a key", 1},
    {"a title of 93 characters", "N\r" + x92 + "yx\r\rA\rQ\r\r\r2\ra\rb\r\ry ", "N.PRO",
     small(x92, "Q", "a"), 2, "A title has at most 92 characters", 1},
    {"a character the survey files cannot hold", "N\r" + tallix_test::wide("\u2605") + "x" + kTail,
     "N.PRO", small("T", "Q", "a"), 2, "A survey file cannot hold that character (U+2605)", 1},
    {"no title", "N\r\r " + kTail, "N.PRO", small("T", "Q", "a"), 2,
     "A survey needs a title. Press a key", 1},
    {"one group", "N\rT\r1x\rA\rQ\r\r\r2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "0 for none, or 2 to 9 groups", 1},
    {"a type E", "N\rT\r\rExA\rQ\r\r\r2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "Type A, B, C or D (ENTER alone: no more questions)", 1},
    {"no question at all", "N\rT\r\r\r A\rQ\r\r\r2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "A survey needs at least one question. Press a key", 1},
    {"a question text of 99 characters", "N\rT\r\rA\r" + x98 + "zx\r\r\r2\ra\rb\r\ry ", "N.PRO",
     small("T", x98, "a"), 2, "At most 98 characters", 1},
    {"no question text", "N\rT\r\rA\r\r Q\r\r\r2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "A question needs its text. Press a key", 1},
    {"41 choices", "N\rT\r\rA\rQ\r\r\r41x\b2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "A question has 1 to 40 choices", 1},
    {"0 choices", "N\rT\r\rA\rQ\r\r\r0x2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "A question has 1 to 40 choices", 1},
    {"no number of choices", "N\rT\r\rA\rQ\r\r\r\r 2\ra\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "A question has 1 to 40 choices. Press a key", 1},
    {"a choice title of 49 characters", "N\rT\r\rA\rQ\r\r\r2\r" + x48 + "dx\rb\r\ry ", "N.PRO",
     small("T", "Q", x48), 2, "A choice title has at most 48 characters", 1},
    {"no choice title", "N\rT\r\rA\rQ\r\r\r2\r\r a\rb\r\ry ", "N.PRO", small("T", "Q", "a"), 2,
     "A choice needs its title. Press a key", 1},
};

TEST(MakeNew, EveryLimitIsRefusedAsTypedAndSaysWhatIsAllowed) {
  for (const Limit& c : kLimits) {
    tallix_test::TempFolder dir;
    EXPECT_EQ(mkt::runmake(kDef, c.keys), 0) << c.name;
    EXPECT_EQ(dir.read(c.file), c.pro) << c.name;
    EXPECT_TRUE(shown(c.col, 24, c.said)) << c.name;
    EXPECT_EQ(hl::bells(), c.bells) << c.name;
    EXPECT_EQ(mkt::disk(dir.path().string()).size(), 2u) << c.name;
  }
}

// Dashes, curly quotes and an ellipsis typed in the survey's texts (as a word processor or a
// keyboard layout makes them) are kept as their plain forms, which the survey files can hold.
TEST(MakeNew, TextsTypedWithDashesAndCurlyQuotesAreKeptPlain) {
  using tallix_test::wide;
  tallix_test::TempFolder dir;
  std::string title = "Staff " + wide("\u2013") + " " + wide("\u201c") + "Canteen" +
                      wide("\u201d") + " survey";
  std::string text = "Why" + wide("\u2026") + " it" + wide("\u2019") + "s " + wide("\u2014") +
                     " so";
  EXPECT_EQ(mkt::runmake(kDef, "N\r" + title + "\r\rA\r" + text + "\r\r\r2\ra\rb\r\ry "), 0);
  EXPECT_EQ(hl::bells(), 0);
  EXPECT_EQ(dir.read("N.PRO"), small("Staff - \"Canteen\" survey", "Why... it's - so", "a"));
  EXPECT_TRUE(shown(2, 5, "Staff - \"Canteen\" survey"));
}

TEST(MakeNew, AHundredQuestionsAndFortyChoicesAtMost) {
  tallix_test::TempFolder dir;
  std::string keys = "BIG\rBig\r\r";
  std::string pro = "100,1,Big\r\n";
  for (int q = 1; q <= 100; ++q) {
    // Question 1 takes the most choices a question may have and the other 99 take one each, so a
    // single run reaches both limits.
    int n = q == 1 ? 40 : 1;
    keys += "A\rQ" + std::to_string(q) + "\r\r\r" + std::to_string(n) + "\r";
    pro += "A," + std::to_string(n) + "\r\nQ" + std::to_string(q) + "\r\nQ" + std::to_string(q) +
           "\r\n\r\n";
    for (int c = 1; c <= n; ++c) {
      keys += "c" + std::to_string(c) + "\r";
      pro += "c" + std::to_string(c) + "\r\n";
    }
  }
  // No Enter is sent here to end the questions: after the hundredth no further type is asked, and
  // the key for the message stands in its place.
  keys += " ";     // the key after "that was the last"
  keys += "\ry ";  // no pair, write
  pro += "pair,0,0\r\n";
  EXPECT_EQ(mkt::runmake(kDef, keys), 0);
  EXPECT_EQ(dir.read("BIG.PRO"), pro);
  EXPECT_TRUE(shown(2, 24, "A survey holds at most 100 questions: that was the last. Press a key"));
  // forty choices on one screen, in two columns
  EXPECT_TRUE(shown(2, 23, "20. c20"));
  EXPECT_TRUE(shown(41, 23, "40. "));
}

TEST(MakeNew, ThePairIsTwoDifferentTypeAQuestions) {
  tallix_test::TempFolder dir;
  Survey s = mixed();
  s.qs.push_back(qa2);  // questions 1 and 5 are type A
  std::string keys = mkt::makekeys(s);
  // the pair as typed: 6 is no question, 2 is type B, 1 and 1 is the same question
  std::string pairkeys = "6"
                         "x"
                         "2\r"
                         " "
                         "1\r"
                         "1\r"
                         " "
                         "5\r";
  std::string plain = keys.substr(0, keys.size() - 5);  // without "\r" "\r" for no pair and "y "
  ASSERT_EQ(keys.substr(keys.size() - 5), "\r\r\ry ");
  plain += "\r";  // no more questions
  EXPECT_EQ(mkt::runmake(kDef, plain + "\r" + pairkeys + "y "), 0);
  s.pair1 = 1;
  s.pair2 = 5;
  EXPECT_EQ(dir.read("MIXED.PRO"), mkt::protext(s));
  EXPECT_TRUE(shown(2, 24, "There is no question of that number"));
  EXPECT_TRUE(shown(2, 24,
                    "Question 2 is type B: only type A questions are compared. Press a key"));
  EXPECT_TRUE(shown(2, 24, "A question is not compared with itself. Press a key"));
}

}  // namespace

// A question text typed with a number of its own in front: the maker says that TALLIX numbers
// the questions itself and offers to take the number off; Y takes it off, N keeps the text as
// typed. A text that only begins with a figure is not asked about.
TEST(MakeNew, AQuestionTextsOwnNumberIsOfferedOff) {
  struct {
    const char* name;
    std::string typed;   // the text typed for the question of type B
    std::string answer;  // the key at the offer, "" for none
    std::string kept;    // the text written
    const char* asked;   // the offer
  } cases[] = {
      {"a number and a dot, taken off", "1. " + qb.text, "y", qb.text,
       " TAKE 1. OFF THE QUESTION TEXT? (Y/N) "},
      {"a number and a parenthesis, kept", "12)" + qb.text, "n", "12)" + qb.text,
       " TAKE 12) OFF THE QUESTION TEXT? (Y/N) "},
      {"Esc at the offer keeps it", "7. " + qb.text, "\x1b", "7. " + qb.text,
       " TAKE 7. OFF THE QUESTION TEXT? (Y/N) "},
      {"a figure, not a number in front", "3.5 hours: which services?", "",
       "3.5 hours: which services?", nullptr},
      {"a number alone is a text", "12.", "", "12.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tallix_test::TempFolder dir;
    Survey s = mixed();
    s.qs[1].text = c.typed;
    std::string keys = mkt::makekeys(s);
    size_t at = keys.find(c.typed + "\r");
    ASSERT_NE(at, std::string::npos);
    keys.insert(at + c.typed.size() + 1, c.answer);
    s.qs[1].text = c.kept;
    EXPECT_EQ(mkt::runmake(kDef, keys), 0);
    EXPECT_EQ(dir.read("MIXED.PRO"), mkt::protext(s));
    if (c.asked) {
      EXPECT_TRUE(shown(
          2, 23, "TALLIX numbers the questions itself, in the report and on the printed form."));
      EXPECT_TRUE(shown(2, 24, c.asked));
    } else {
      EXPECT_FALSE(mkt::anywhere("TALLIX numbers the questions itself"));
    }
  }
}
