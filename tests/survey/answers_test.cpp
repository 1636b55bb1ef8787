// What can be entered for a question, and the text form of an answer in NAME.RSP.
#include <algorithm>
#include <cstring>

#include "survey_test.h"
#include "survint.h"

using namespace svt;

namespace {

question qu(char type) {
  question q;
  std::memset(&q, 0, sizeof q);
  q.type = type;
  return q;
}

// For type A the one value goes into v[0]; for the others v[k] belongs to choice k, from 1.
// Choices not given get 0, but -1 for type D, where 0 is a number that can be entered: {-1, 5}
// sets v[2] to 5 and the rest to -1.
answer ans(char type, std::vector<int> v) {
  answer a;
  std::memset(&a, 0, sizeof a);
  for (int k = 1; k <= MAXCHOICE; ++k) a.v[k] = type == 'D' ? -1 : 0;
  if (type == 'A') a.v[0] = (short)v[0];
  else
    for (size_t k = 0; k < v.size(); ++k) a.v[k + 1] = (short)v[k];
  return a;
}

}  // namespace

// With 4 choices, A takes a number from 1 to 4 and B flags of 0 or 1, at least one set. C takes
// ranks that run from 1 without a gap or a repeat: {0, 3, 1, 2} passes, {1, 3} lacks rank 2. D
// takes 0 to 9999, with at least one number given.
TEST(ValidAnswer, Rules) {
  struct {
    char type;
    std::vector<int> v;
    bool ok;
  } cases[] = {
      {'A', {1}, true},           {'A', {4}, true},
      {'A', {0}, false},          {'A', {5}, false},
      {'A', {-1}, false},         {'B', {1, 0, 1, 0}, true},
      {'B', {0, 0, 0, 1}, true},  {'B', {0, 0, 0, 0}, false},
      {'B', {2, 0, 0, 0}, false}, {'C', {1}, true},
      {'C', {2, 1}, true},        {'C', {0, 3, 1, 2}, true},
      {'C', {4, 3, 2, 1}, true},  {'C', {0, 0, 0, 0}, false},
      {'C', {1, 3}, false},       {'C', {2}, false},
      {'C', {1, 1}, false},       {'C', {5, 1, 2, 3}, false},
      {'C', {-1, 1}, false},      {'D', {0}, true},
      {'D', {-1, 9999}, true},    {'D', {-1, -1, -1, -1}, false},
      {'D', {10000}, false},      {'D', {-2, 1}, false},
  };
  for (auto& c : cases) {
    question q = qu(c.type);
    answer a = ans(c.type, c.v);
    a.blank = false;
    // Starts non-empty to show that an accepted answer clears the message.
    char why[81] = "x";
    EXPECT_EQ(validanswer(&q, 4, &a, why), c.ok) << c.type << " case " << &c - cases;
    EXPECT_EQ(why[0] != '\0', !c.ok) << why;
    a.blank = true;
    EXPECT_TRUE(validanswer(&q, 4, &a, why));  // a blank is always an answer
  }
}

// B lists the chosen numbers; C and D write choice=value and leave out choices without one. So {0,
// 1, 3, 0, 2} becomes "2=1 3=3 5=2".
TEST(AnswerText, Forms) {
  struct {
    char type;
    std::vector<int> v;
    const char* text;
  } cases[] = {
      {'A', {3}, "3"},
      {'B', {1, 0, 1, 1}, "1 3 4"},
      {'C', {0, 1, 3, 0, 2}, "2=1 3=3 5=2"},
      {'D', {-1, 5, -1, 12}, "2=5 4=12"},
      {'D', {0}, "1=0"},
      {'B', {0, 0, 0, 0, 1}, "5"},
  };
  for (auto& c : cases) {
    question q = qu(c.type);
    answer a = ans(c.type, c.v), b;
    a.blank = false;
    char t[400];
    answertext(&q, 5, &a, t);
    EXPECT_STREQ(t, c.text);
    ASSERT_TRUE(textanswer(&q, 5, t, &b)) << t;
    EXPECT_FALSE(b.blank);
    // Compares the whole array, so textanswer must also fill the unused entries as ans does.
    EXPECT_EQ(std::memcmp(a.v, b.v, sizeof a.v), 0) << t;
    // The values stay in `a`, yet the blank flag alone must make the text empty.
    a.blank = true;
    answertext(&q, 5, &a, t);
    EXPECT_STREQ(t, "");
    ASSERT_TRUE(textanswer(&q, 5, "", &b));
    EXPECT_TRUE(b.blank);
  }
}

// Only the exact form answertext writes is read back: single spaces, choices in rising order, none
// twice. With 5 choices "1=1 2=3" is refused because rank 2 is missing.
TEST(AnswerText, RefusesWhatNoAnswerWrites) {
  struct {
    char type;
    const char* text;
  } cases[] = {
      {'A', "0"},       {'A', "6"},       {'A', "1 2"},  {'A', " 1"},      {'A', "1 "},
      {'A', "-1"},      {'A', "x"},       {'B', "2 1"},  {'B', "1 1"},     {'B', "1  2"},
      {'B', "6"},       {'B', "1=1"},     {'B', "0"},    {'C', "1=1 2=3"}, {'C', "1=2"},
      {'C', "2=1 1=2"}, {'C', "1="},      {'C', "=1"},   {'C', "1"},       {'C', "1=1 1=2"},
      {'C', "1=6"},     {'D', "1=10000"}, {'D', "1=-1"}, {'D', "3=1 2=1"}, {'D', "6=1"},
      {'D', "1=1,2=2"},
  };
  for (auto& c : cases) {
    question q = qu(c.type);
    answer b;
    EXPECT_FALSE(textanswer(&q, 5, c.text, &b)) << c.type << " \"" << c.text << "\"";
  }
}

TEST(AnswerText, RandomAnswersComeBack) {
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 rng(9);
  static profile pr;
  for (int round = 0; round < 300; ++round) {
    randomprofile(rng, &pr, 10);
    response rs, back;
    randomresponse(rng, &pr, &rs);
    for (int j = 1; j <= pr.sv.q; ++j) {
      char t[400];
      answertext(&pr.qu[j], pr.sv.choicenum[j], &rs.an[j], t);
      ASSERT_TRUE(textanswer(&pr.qu[j], pr.sv.choicenum[j], t, &back.an[j])) << t;
      ASSERT_EQ(back.an[j].blank, rs.an[j].blank);
      if (!rs.an[j].blank) {
        // Only entries the type uses are compared: v[0] for A, the question's own choices for the
        // rest. A blank answer's text carries no values, so there is nothing to compare.
        int from = pr.qu[j].type == 'A' ? 0 : 1, to = pr.qu[j].type == 'A' ? 0 : pr.sv.choicenum[j];
        for (int k = from; k <= to; ++k) ASSERT_EQ(back.an[j].v[k], rs.an[j].v[k]) << t;
      }
    }
  }
}

// A text in the form of the responses file is taken exactly when the answer it gives is one that
// validanswer takes (and names choices the question has): answers built from random lists of
// choices and values, of every type and of none.
TEST(AnswerText, TakenExactlyWhenValid) {
  std::mt19937 rng(31);
  for (int round = 0; round < 20000; ++round) {
    char type = "ABCDE"[round % 5];
    question q = qu(type);
    answer a = ans(type, {0});
    a.blank = false;
    std::string t;
    bool inrange = true;
    int m = static_cast<int>(rng() % 4);
    if (m == 0) {
      a.blank = true;
    } else if (type == 'A') {
      int v = static_cast<int>(rng() % 7);
      t = std::to_string(v);
      a.v[0] = static_cast<short>(v);
    } else {
      for (int k = 1; k <= 6 && m > 0; ++k) {
        if (rng() % 3 != 0) continue;
        --m;
        int v = static_cast<int>(rng() % 8);
        if (!t.empty()) t += " ";
        t += std::to_string(k);
        if (type != 'B') t += "=" + std::to_string(v);
        if (k > 5) inrange = false;
        else a.v[k] = static_cast<short>(type == 'B' ? 1 : v);
      }
      if (t.empty()) a.blank = true;
    }
    char why[81];
    bool expected = inrange && validanswer(&q, 5, &a, why);
    answer b;
    ASSERT_EQ(textanswer(&q, 5, t.c_str(), &b), expected) << type << " \"" << t << "\"";
  }
}

// An answer's text is checked without making the answer exactly as it is taken when made: the
// answers of random profiles written out, half of them with a character or two changed, each
// followed by the next field.
TEST(AnswerText, CheckedWithoutMakingAsWhenMade) {
  std::mt19937 rng(57);
  static profile pr;
  const char alphabet[] = "0123456789= x-";
  int taken = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    randomprofile(rng, &pr, 10);
    response rs;
    randomresponse(rng, &pr, &rs);
    for (int j = 1; j <= pr.sv.q; ++j) {
      char t[400];
      answertext(&pr.qu[j], pr.sv.choicenum[j], &rs.an[j], t);
      std::string s = t;
      for (int m = static_cast<int>(rng() % 3); m > 0 && rng() % 2; --m) {
        size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        char c = alphabet[rng() % (sizeof alphabet - 1)];
        switch (rng() % 3) {
          case 0: s.insert(at, 1, c); break;
          case 1:
            if (at < s.size()) s.erase(at, 1);
            break;
          default:
            if (at < s.size()) s[at] = c;
        }
      }
      answer b;
      bool made = textanswer(&pr.qu[j], pr.sv.choicenum[j], s.c_str(), &b);
      std::string line = s + ",7";
      const char* p = line.c_str();
      ASSERT_EQ(answerfits(&pr.qu[j], pr.sv.choicenum[j], &p), made)
          << pr.qu[j].type << pr.sv.choicenum[j] << " \"" << s << "\"";
      if (made) {
        EXPECT_STREQ(p, ",7") << s;
      }
      (made ? taken : refused)++;
    }
  }
  EXPECT_GT(taken, 100);
  EXPECT_GT(refused, 100);
}

// An answer's text packed as the rewrite of NAME.RSP takes it: as the text's answer packs, and
// plain only when the text is as answertext writes it. The text of another form of the same
// answer (a leading zero, a C choice given rank 0) packs the same and is not plain.
TEST(AnswerPack, AsTheAnswerPacksAndPlainOnlyAsWritten) {
  struct {
    char type;
    const char* text;
    const char* written;  // as answertext writes the answer
  } cases[] = {
      {'A', "3", "3"},
      {'A', "03", "3"},
      {'A', "", ""},
      {'B', "1 3 40", "1 3 40"},
      {'B', "1 03 40", "1 3 40"},
      {'C', "2=1 3=3 5=2", "2=1 3=3 5=2"},
      {'C', "2=1 3=0 5=2", "2=1 5=2"},
      {'C', "2=1 3=03 5=2", "2=1 3=3 5=2"},
      {'C', "1=0 2=1", "2=1"},
      {'D', "2=0 4=12 7=9999", "2=0 4=12 7=9999"},
      {'D', "2=00 4=012", "2=0 4=12"},
      {'D', "02=5", "2=5"},
      {'C', "10=1 20=2", "10=1 20=2"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " \"" + c.text + "\"");
    question q = qu(c.type);
    answer a;
    const char* t = c.text;
    ASSERT_TRUE(answerat(&q, 40, &t, &a));  // a checked answer
    char w[RSPANSWER];
    answertext(&q, 40, &a, w);
    EXPECT_STREQ(w, c.written);
    short got[2 * MAXCHOICE + 2], want[2 * MAXCHOICE + 2];
    t = c.text;
    bool plain = true;
    const short* end = answerpack(c.type, &t, got, &plain);
    EXPECT_EQ(*t, '\0');
    EXPECT_EQ(plain, std::strcmp(c.text, c.written) == 0);
    const short* wend = answerpacked(&q, 40, &a, want);
    ASSERT_EQ(end - got, wend - want);
    EXPECT_TRUE(std::equal((const short*)got, end, (const short*)want));
    // and back
    answer b;
    const short* in = got;
    packedanswer(c.type, &in, &b);
    EXPECT_EQ(in, end);
    answertext(&q, 40, &b, w);
    EXPECT_STREQ(w, c.written);
  }
}

// A record's answers checked at once (answersfit, as NAME.RSP's reading checks them) are taken
// only when each one fits its question as answerfits takes it, and whenever they do and no number
// runs past four digits: the answers of random profiles, a character or two changed, a field
// taken away or added now and then, numbers at times given leading zeros.
TEST(AnswerText, ARecordsAnswersCheckedAtOnceAsOneByOne) {
  std::mt19937 rng(91);
  static profile pr;
  const char alphabet[] = "0123456789= x-,";
  int taken = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    randomprofile(rng, &pr, 12);
    response rs;
    randomresponse(rng, &pr, &rs);
    std::string s;
    for (int j = 1; j <= pr.sv.q; ++j) {
      char t[400];
      answertext(&pr.qu[j], pr.sv.choicenum[j], &rs.an[j], t);
      s += ",";
      s += t;
    }
    switch (rng() % 8) {
      case 0: s += ","; break;
      case 1: s = s.substr(0, s.rfind(',')); break;
      case 2: {
        size_t at = s.find_first_of("0123456789");
        if (at != std::string::npos) s.insert(at, rng() % 2 ? "0" : "0000");
        break;
      }
    }
    for (int m = static_cast<int>(rng() % 3); m > 0 && rng() % 2; --m) {
      size_t at = rng() % (s.size() + 1);
      char c = alphabet[rng() % (sizeof alphabet - 1)];
      if (rng() % 2) s.insert(at, 1, c);
      else if (at < s.size()) s[at] = c;
    }
    // one by one, as the reading does when answersfit cannot tell
    const char* p = s.c_str();
    bool fits = true;
    for (int j = 1; j <= pr.sv.q && fits; ++j)
      fits = *p++ == ',' && answerfits(&pr.qu[j], pr.sv.choicenum[j], &p);
    fits = fits && *p == '\0';
    bool longnumber = false;
    for (size_t i = 0, run = 0; i < s.size(); ++i) {
      run = std::isdigit(static_cast<unsigned char>(s[i])) ? run + 1 : 0;
      longnumber = longnumber || run > 4;
    }
    std::vector<char> buf(s.begin(), s.end());
    buf.resize(s.size() + 1 + 64, '\0');  // the room a reader's buffer has after a line
    const char* end = answersfit(buf.data(), &pr);
    if (end) {
      EXPECT_TRUE(fits) << "\"" << s << "\"";
      EXPECT_EQ(end, buf.data() + s.size()) << s;
    } else {
      EXPECT_TRUE(!fits || longnumber) << "\"" << s << "\"";
    }
    (fits ? taken : refused)++;
  }
  EXPECT_GT(taken, 500);
  EXPECT_GT(refused, 500);
}

// The rules of each type, on a record of four questions (A, B, C and D of 5 choices) checked at
// once, each case beside what the one-by-one check says of it.
TEST(AnswerText, ARecordsAnswersCheckedAtOnceByEachRule) {
  static profile pr;
  std::memset(&pr, 0, sizeof pr);
  pr.sv.q = 4;
  for (int j = 1; j <= 4; ++j) {
    pr.qu[j].type = "ABCD"[j - 1];
    pr.sv.choicenum[j] = 5;
  }
  struct {
    const char* answers;
    bool taken;
  } cases[] = {
      {",1,1,1=1,1=0", true},
      {",,,,", true},
      {",5,1 2 5,1=2 2=1 5=3,5=9999", true},
      {",0,,,", false},                        // A: no choice 0
      {",6,,,", false},                        // A: past the choices
      {",1 2,,,", false},                      // A: one choice
      {",,2 1,,", false},                      // B: not ascending
      {",,1 1,,", false},                      // B: a choice twice
      {",,1  2,,", false},                     // B: two blanks
      {",,1 ,,", false},                       // B: a blank at the end
      {",,1=1,,", false},                      // B: a value
      {",,,1=1 2=1,", false},                  // C: a rank twice
      {",,,1=2,", false},                      // C: no rank 1
      {",,,1=1 2=3,", false},                  // C: a rank left out
      {",,,1=0,", false},                      // C: no rank at all
      {",,,1=6,", false},                      // C: a rank past the choices
      {",,,2=1 1=2,", false},                  // C: choices not ascending
      {",,,1,", false},                        // C: no rank
      {",,,1=,", false},                       // C: an empty rank
      {",,,,1=10000", false},                  // D: a score past 9999
      {",,,,6=1", false},                      // D: past the choices
      {",,,,1=1=1", false},                    // D: two values
      {",,,,=1", false},                       // D: no choice
      {",,,", false},                          // an answer short
      {",,,,,", false},                        // an answer more
      {",1,,,x", false},                       // not a number
      {",01,0001 02,001=01,0004=0010", true},  // leading zeros
      {",000001,,,", true},  // more digits than the reading at once takes: told one by one
  };
  for (const auto& c : cases) {
    const char* p = c.answers;
    bool fits = true;
    for (int j = 1; j <= pr.sv.q && fits; ++j)
      fits = *p++ == ',' && answerfits(&pr.qu[j], pr.sv.choicenum[j], &p);
    fits = fits && *p == '\0';
    EXPECT_EQ(fits, c.taken) << c.answers;
    std::string s = c.answers;
    std::vector<char> buf(s.begin(), s.end());
    buf.resize(s.size() + 1 + 64, '\0');
    const char* end = answersfit(buf.data(), &pr);
    if (std::string(c.answers).find("000001") != std::string::npos) {
      EXPECT_EQ(end, nullptr) << c.answers;
    } else {
      EXPECT_EQ(end != nullptr, c.taken) << c.answers;
    }
  }
}

// The long answers of 40 choices, whose marks fall on either side of the 64 bytes read at once
// wherever the answer starts, checked at once as one by one with each byte changed, taken away
// or doubled: for each, answersfit takes the record only when each answer fits, and whenever it
// does and no number runs past four digits.
TEST(AnswerText, LongAnswersCheckedAtOnceAsOneByOneWhateverByteIsChanged) {
  static profile pr;
  std::memset(&pr, 0, sizeof pr);
  pr.sv.q = 2;
  pr.qu[1].type = 'A';
  pr.sv.choicenum[1] = 40;
  pr.sv.choicenum[2] = 40;
  std::string b, c, d, d4;
  for (int k = 1; k <= 40; ++k) {
    std::string n = std::to_string(k), sep = k > 1 ? " " : "";
    b += sep + n;
    c += sep + n + "=" + std::to_string(41 - k);  // ranks 40 down to 1
    d += sep + n + "=" + std::to_string(k * 37 % 101);
    d4 += sep + n + "=" + std::to_string(k * 997 % 10000);
  }
  const struct {
    char type;
    std::string answer;
  } longest[] = {{'B', b}, {'C', c}, {'D', d}, {'D', d4}, {'B', "3 " + b.substr(4)}};
  const char alphabet[] = "0123456789= ,x";
  int taken = 0, refused = 0;
  for (const auto& l : longest) {
    pr.qu[2].type = l.type;
    for (const char* first : {"", "7", "12"}) {
      const std::string line = std::string(",") + first + "," + l.answer;
      std::vector<std::string> texts = {line};
      for (size_t at = 1; at < line.size(); ++at) {
        for (const char* x = alphabet; *x; ++x)
          texts.push_back(line.substr(0, at) + *x + line.substr(at + 1));
        texts.push_back(line.substr(0, at) + line.substr(at + 1));
        texts.push_back(line.substr(0, at) + line[at] + line.substr(at));
      }
      for (const std::string& s : texts) {
        const char* p = s.c_str();
        bool fits = true;
        for (int j = 1; j <= pr.sv.q && fits; ++j)
          fits = *p++ == ',' && answerfits(&pr.qu[j], pr.sv.choicenum[j], &p);
        fits = fits && *p == '\0';
        bool longnumber = false;
        for (size_t i = 0, run = 0; i < s.size(); ++i) {
          run = std::isdigit(static_cast<unsigned char>(s[i])) ? run + 1 : 0;
          longnumber = longnumber || run > 4;
        }
        std::vector<char> buf(s.begin(), s.end());
        buf.resize(s.size() + 1 + 64, '\0');
        const char* end = answersfit(buf.data(), &pr);
        if (end) {
          EXPECT_TRUE(fits) << l.type << " \"" << s << "\"";
          EXPECT_EQ(end, buf.data() + s.size()) << s;
        } else {
          EXPECT_TRUE(!fits || longnumber) << l.type << " \"" << s << "\"";
        }
        (fits ? taken : refused)++;
      }
    }
  }
  EXPECT_GT(taken, 1000);
  EXPECT_GT(refused, 10000);
}
