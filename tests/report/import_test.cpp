// Responses from a file, read and checked: a table of good and bad files and rows, each bad one
// refused with its line, column and rule and nothing taken from it; the limit of 32767 over the
// rows so far; and NAME.CSV read back into a survey without data giving its data file byte for
// byte.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "IMPORT.h"
#include "report_test.h"

using namespace rpt;

namespace {

const std::string H =
    "id,verified,Q1,Q2,Q3_1,Q3_2,Q3_3,Q3_4,Q3_5,Q3_6,Q4_1,Q4_2,Q4_3,Q4_4,Q4_5,Q5_1,Q5_2,Q5_3,Q5_4,"
    "Q6\r\n";
const std::string G = "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3\r\n";

struct Reading : ::testing::Test {
  tallix_test::TempFolder tmp;
  Survey s;
  std::vector<response> rs;
  static impfound fd;
  void SetUp() override {
    bigsurvey(s.pr.get(), &rs, 0);
    s.df->hd = dtahead{};
    s.df->ncell = cellcount(&s.pr->sv, 0);
    std::memset(s.df->c, 0, sizeof(cell) * s.df->ncell);
  }
  void read(const std::string& bytes) {
    tmp.write("IN.CSV", bytes);
    impread((tmp.path() / "IN.CSV").c_str(), s.pr.get(), s.df.get(), &fd);
  }
};
impfound Reading::fd;

struct BadRow {
  const char* what;
  std::string row;  // line 3, after a good row on line 2
  const char* column;
  const char* rule;
  bool last = false;  // it takes in the rest of the file: nothing follows it
};

}  // namespace

TEST_F(Reading, EachBadRowIsRefusedWithItsLineColumnAndRule) {
  const BadRow cases[] = {
      {"choice out of range", "1,0,1,5,1,0,0,0,0,0,1,2,,,,5,,,,3", "Q2",
       "a choice from 1 to 4, not 5"},
      {"a rank twice", "1,0,1,2,1,0,0,0,0,0,1,1,,,,5,,,,3", "Q4_2", "rank 1 given twice"},
      {"a gap in ranks", "1,0,1,2,1,0,0,0,0,0,1,3,,,,5,,,,3", "Q4_2",
       "rank 3 given with rank 2 left out"},
      {"a rank past the choices", ",,1,2,1,0,0,0,0,0,1,6,,,,5,,,,3", "Q4_2",
       "a rank from 1 to 5, not 6"},
      {"a score of 10000", "1,0,1,2,1,0,0,0,0,0,1,2,,,,10000,,,,3", "Q5_1",
       "a score from 0 to 9999, not 10000"},
      {"a B column of 2", "1,0,1,2,2,0,0,0,0,0,1,2,,,,5,,,,3", "Q3_1", "1 or 0, not 2"},
      {"a B question half empty", "1,0,1,2,1,0,,0,0,0,1,2,,,,5,,,,3", "Q3_3",
       "a B question's columns are all filled or all empty"},
      {"3.0", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3.0", "Q6", "digits only, not \"3.0\""},
      {"a sign", "1,0,1,2,1,0,0,0,0,0,1,2,,,,+5,,,,3", "Q5_1", "digits only, not \"+5\""},
      {"a blank inside", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5 ,,,,3", "Q5_1", "digits only, not \"5 \""},
      {"bytes that are not UTF-8", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3\xff", "Q6",
       "bytes that are not UTF-8"},
      {"an overlong form", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,\xc0\xb3", "Q6",
       "bytes that are not UTF-8"},
      {"a character the survey files cannot hold", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3\u20ac", "Q6",
       "U+20AC, a character the survey files cannot hold"},
      {"a character they hold, not a digit", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,\u00e9", "Q6",
       "digits only"},
      {"too few fields", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,", "",
       "19 fields where the header has 20"},
      {"a quote inside a field", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3\"", "",
       "a quote inside a field that does not begin with one"},
      {"a quoted field not closed", "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,\"3", "",
       "a quoted field is not closed", true},
      {"an id that is not a number", "x,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3", "", nullptr},
  };
  for (const BadRow& c : cases) {
    read(H + G + c.row + "\r\n" + (c.last ? "" : G));
    ASSERT_TRUE(fd.fileok) << c.what << ": " << fd.why;
    if (!c.rule) {  // id and verified are not looked at
      EXPECT_EQ(fd.refused, 0) << c.what;
      EXPECT_EQ(fd.taken, 3) << c.what;
      continue;
    }
    EXPECT_EQ(fd.rows, c.last ? 2 : 3) << c.what;
    EXPECT_EQ(fd.taken, c.last ? 1 : 2) << c.what;
    ASSERT_EQ(fd.refused, 1) << c.what;
    ASSERT_EQ(fd.listed, 1) << c.what;
    EXPECT_EQ(fd.list[0].line, 3) << c.what;
    EXPECT_STREQ(fd.list[0].column, c.column) << c.what;
    EXPECT_STREQ(fd.list[0].rule, c.rule) << c.what;
    // The rows taken are the good ones: the data file holds them alone.
    EXPECT_EQ(impdata()->hd.response, fd.taken) << c.what;
  }
  char out[200];
  impline(&fd.list[0], out, sizeof out);
  EXPECT_STREQ(out, "line 3: a quoted field is not closed");
  read(H + G + "1,0,1,5,1,0,0,0,0,0,1,2,,,,5,,,,3\r\n");
  impline(&fd.list[0], out, sizeof out);
  EXPECT_STREQ(out, "line 3, column Q2: a choice from 1 to 4, not 5");
}

TEST_F(Reading, BadFilesAreRefusedWhole) {
  struct {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"a missing column",
       "id,verified,Q1,Q2,Q3_1,Q3_2,Q3_3,Q3_4,Q3_5,Q3_6,Q4_1,Q4_2,Q4_3,Q4_4,"
       "Q4_5,Q5_1,Q5_2,Q5_3,Q5_4\r\n" +
           G,
       "column Q6 is missing"},
      {"an unknown column", "Q7," + H + G, "column \"Q7\" is not one of the survey's"},
      {"a column twice", "q2," + H + G, "column Q2 is there twice"},
      {"an empty file", "", "the file is empty: it has no header row"},
      {"empty lines alone", "\r\n\n\r\n", "the file is empty: it has no header row"},
      {"a header not UTF-8", "id,verified,Q\xff" + H.substr(13) + G,
       "the header row's field 3 holds bytes that are not UTF-8"},
  };
  for (auto& c : cases) {
    read(c.bytes);
    EXPECT_FALSE(fd.fileok) << c.what;
    EXPECT_STREQ(fd.why, c.why) << c.what;
    EXPECT_EQ(fd.taken, 0) << c.what;
  }
  impread((tmp.path() / "NONE.CSV").c_str(), s.pr.get(), s.df.get(), &fd);
  EXPECT_FALSE(fd.fileok);
  EXPECT_STREQ(fd.why, "the file cannot be opened: No such file or directory");
}

// What a file may be: a byte order mark, LF or CR LF, names in any case and order, id and
// verified left out, quoted fields, empty lines, no line end at the end; a header alone.
TEST_F(Reading, TheFormsAFileMayTake) {
  read("\xEF\xBB\xBF" + H + G + "\r\n" + G);
  EXPECT_TRUE(fd.fileok);
  EXPECT_EQ(fd.taken, 2);
  std::string h =
      "q6,Q5_4,Q5_3,Q5_2,Q5_1,q4_5,Q4_4,Q4_3,Q4_2,Q4_1,Q3_6,Q3_5,Q3_4,Q3_3,Q3_2,Q3_1,Q2,q1\n";
  read(h + "\"3\",,,,\"5\",,,,2,1,0,0,0,0,0,1,2,1\n\n1,,,,,,,,,,,,,,,,,\n\"\",,,,,,,,,,,,,,,,,");
  ASSERT_TRUE(fd.fileok) << fd.why;
  EXPECT_EQ(fd.refused, 0) << fd.list[0].line << " " << fd.list[0].column << " " << fd.list[0].rule;
  ASSERT_EQ(fd.taken, 3);
  response r;
  ASSERT_TRUE(improw(0, &r));
  EXPECT_EQ(r.an[1].v[0], 1);
  EXPECT_EQ(r.an[2].v[0], 2);
  EXPECT_EQ(r.an[3].v[1], 1);
  EXPECT_EQ(r.an[4].v[1], 1);
  EXPECT_EQ(r.an[4].v[2], 2);
  EXPECT_EQ(r.an[5].v[1], 5);
  EXPECT_EQ(r.an[5].v[2], -1);
  EXPECT_EQ(r.an[6].v[0], 3);
  ASSERT_TRUE(improw(1, &r));
  EXPECT_FALSE(r.an[6].blank);
  for (int q = 1; q <= 5; ++q) EXPECT_TRUE(r.an[q].blank) << q;
  ASSERT_TRUE(improw(2, &r));
  for (int q = 1; q <= 6; ++q) EXPECT_TRUE(r.an[q].blank) << q;
  EXPECT_FALSE(improw(3, &r));
  // All 0 in a B question is blank; a D score of 0 is an entry.
  read(H + "1,0,1,2,0,0,0,0,0,0,,,,,,0,,,,3\r\n");
  ASSERT_EQ(fd.taken, 1);
  ASSERT_TRUE(improw(0, &r));
  EXPECT_TRUE(r.an[3].blank);
  EXPECT_FALSE(r.an[5].blank);
  EXPECT_EQ(r.an[5].v[1], 0);
  // Leading zeros are digits.
  read(H + "1,0,01,002,1,0,0,0,0,0,01,2,,,,0005,,,,3\r\n");
  EXPECT_EQ(fd.taken, 1);
  // A header alone: nothing to take.
  read(H);
  EXPECT_TRUE(fd.fileok);
  EXPECT_EQ(fd.rows, 0);
  EXPECT_EQ(fd.taken, 0);
}

// The limit of 32767 over the rows taken so far: the first row that would pass it is refused,
// naming the question and the choice; the rows after it that keep within it are taken.
TEST_F(Reading, ACountThatWouldPass32767) {
  const survey* sv = &s.pr->sv;
  s.df->c[cellof(sv, 0, 1, 5, 1)].b = 32000;  // the total of scores of question 5, choice 1, North
  read(H + "1,0,1,2,1,0,0,0,0,0,1,2,,,,700,,,,3\r\n" + "2,0,1,2,1,0,0,0,0,0,1,2,,,,67,,,,3\r\n" +
       "3,0,1,2,1,0,0,0,0,0,1,2,,,,1,,,,3\r\n" + "4,0,2,2,1,0,0,0,0,0,1,2,,,,9000,,,,3\r\n");
  EXPECT_EQ(fd.taken, 3);
  ASSERT_EQ(fd.refused, 1);
  EXPECT_EQ(fd.list[0].line, 4);
  EXPECT_STREQ(fd.list[0].column, "Q5_1");
  EXPECT_STREQ(fd.list[0].rule, "question 5, choice 1: its total of scores would pass 32767");
  EXPECT_EQ(impdata()->c[cellof(sv, 0, 1, 5, 1)].b, 32767);

  s.df->c[cellof(sv, 0, 1, 5, 1)].b = 0;
  s.df->hd.response = 32766;
  read(H + G + G + G);
  EXPECT_EQ(fd.taken, 1);
  ASSERT_EQ(fd.refused, 2);
  EXPECT_EQ(fd.list[0].line, 3);
  EXPECT_STREQ(fd.list[0].column, "");
  EXPECT_STREQ(fd.list[0].rule, "the data file would hold more than 32767 responses");
}

// More refused rows than are listed: all are counted, the first IMPLIST kept.
TEST_F(Reading, ManyRefusedRows) {
  std::string bytes = H;
  for (int k = 0; k < IMPLIST + 20; ++k) bytes += "1,0,1,9,1,0,0,0,0,0,1,2,,,,5,,,,3\n";
  read(bytes + G);
  EXPECT_EQ(fd.refused, IMPLIST + 20);
  EXPECT_EQ(fd.listed, IMPLIST);
  EXPECT_EQ(fd.list[IMPLIST - 1].line, IMPLIST + 1);
  EXPECT_EQ(fd.taken, 1);
}

// NAME.CSV of a survey whose responses all have records, read against the same profile with no
// data: the data file of the rows taken is the survey's, byte for byte, and the rows are its
// responses in order.
TEST_F(Reading, NameCsvReadBackGivesTheDataFile) {
  std::vector<response> all;
  bigsurvey(s.pr.get(), &all, 300, 11);
  writesurvey(tmp.path().string(), "BIG", s.pr.get(), all);
  std::string base = (tmp.path() / "BIG").string();
  Survey t;
  readprofile((base + ".PRO").c_str(), t.pr.get(), svt::throwing);
  readdata((base + ".DTA").c_str(), &t.pr->sv, t.df.get(), svt::throwing);
  rptlayout(t.pr.get(), t.df.get(), "BIG.DTA");
  char why[81];
  long kept = 0;
  ASSERT_TRUE(exportcsv((base + ".CSV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept,
                        why));
  impread((base + ".CSV").c_str(), t.pr.get(), s.df.get(), &fd);
  ASSERT_TRUE(fd.fileok) << fd.why;
  EXPECT_EQ(fd.refused, 0);
  ASSERT_EQ(fd.taken, 300);
  static char a[MAXDTABYTES], b[MAXDTABYTES];
  long na = databytes(&t.pr->sv, t.df.get(), a, sizeof a);
  long nb = databytes(&t.pr->sv, impdata(), b, sizeof b);
  ASSERT_EQ(na, nb);
  EXPECT_EQ(std::memcmp(a, b, na), 0);
  for (long i = 0; i < 300; ++i) {
    response r;
    ASSERT_TRUE(improw(i, &r));
    for (int q = 1; q <= 6; ++q) {
      char x[400], y[400];
      answertext(&t.pr->qu[q], t.pr->sv.choicenum[q], &r.an[q], x);
      answertext(&t.pr->qu[q], t.pr->sv.choicenum[q], &all[i].an[q], y);
      ASSERT_STREQ(x, y) << "row " << i << " question " << q;
    }
  }
}

// Rows read where they stand and rows read a byte at a time (every field quoted) are the same
// rows: thousands of them, so that rows straddle the reads of the file, with CR LF and LF.
TEST_F(Reading, PlainAndQuotedRowsAlike) {
  const char* rows[] = {
      "1,0,1,2,1,0,0,0,0,0,1,2,,,,5,,,,3",
      "7,1,2,4,0,1,1,0,0,1,2,1,3,,,0,17,,012,1",
      ",,,,,,,,,,,,,,,,,,,",
      "3,0,2,1,0,0,0,0,0,0,,,,,,,,,9,2",
      "12,0,01,003,1,1,1,1,1,1,5,4,3,2,1,00,,,,03",
  };
  auto quoted = [](const std::string& row) {
    std::string q = "\"";
    for (char c : row) q += c == ',' ? std::string("\",\"") : std::string(1, c);
    return q + "\"";
  };
  std::string plain = H, lf = H, all = H;
  for (int k = 0; k < 6000; ++k) {
    std::string r = rows[k % 5];
    plain += r + "\r\n";
    lf += r + "\n";
    all += quoted(r) + "\r\n";
  }
  ASSERT_GT(plain.size(), 3u << 16);
  static char want[MAXDTABYTES], got[MAXDTABYTES];
  std::vector<std::string> texts;
  read(all);
  ASSERT_TRUE(fd.fileok) << fd.why;
  ASSERT_EQ(fd.refused, 0) << fd.list[0].line << " " << fd.list[0].column << " " << fd.list[0].rule;
  ASSERT_EQ(fd.taken, 6000);
  long nw = databytes(&s.pr->sv, impdata(), want, sizeof want);
  for (long i = 0; i < fd.taken; ++i) {
    response r;
    ASSERT_TRUE(improw(i, &r));
    std::string t;
    for (int q = 1; q <= s.pr->sv.q; ++q) {
      char x[400];
      answertext(&s.pr->qu[q], s.pr->sv.choicenum[q], &r.an[q], x);
      t += std::string(x) + ",";
    }
    texts.push_back(t);
  }
  EXPECT_EQ(texts[1], "2,4,2 3 6,1=2 2=1 3=3,1=0 2=17 4=12,1,");
  for (const std::string* bytes : {&plain, &lf}) {
    read(*bytes);
    ASSERT_TRUE(fd.fileok) << fd.why;
    EXPECT_EQ(fd.refused, 0);
    ASSERT_EQ(fd.taken, 6000);
    long ng = databytes(&s.pr->sv, impdata(), got, sizeof got);
    ASSERT_EQ(ng, nw);
    EXPECT_EQ(std::memcmp(want, got, nw), 0);
    for (long i = 0; i < fd.taken; ++i) {
      response r;
      ASSERT_TRUE(improw(i, &r));
      std::string t;
      for (int q = 1; q <= s.pr->sv.q; ++q) {
        char x[400];
        answertext(&s.pr->qu[q], s.pr->sv.choicenum[q], &r.an[q], x);
        t += std::string(x) + ",";
      }
      ASSERT_EQ(t, texts[i]) << "row " << i;
    }
  }
}
