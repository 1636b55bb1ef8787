// The responses file: started, appended to, read back; rspcheck's four cases at a program's start,
// an interrupted append cut at every byte; a foreign data file set aside as NAME.R01 ...
#include <sys/stat.h>

#include <cstring>

#include "survey_test.h"

using namespace svt;

namespace {

// Saves responses and then checks what a program's start makes of the two files in each state they
// can be left in. The fixture keeps the counts in memory (df) beside DEMO.RSP and DEMO.DTA. A save
// tallies into df first, appends the record with the crc of the counts so reached, and replaces
// the data file last, so the data file can be one record behind. The tests stop between those
// writes, cut or rewrite either file, call rspcheck and compare its answer and the bytes of the
// files with what df predicts.
struct Rsp : DemoRsp {
  // One response saved as a program saves it: the record, then the data file.
  void save(response rs, int sign, bool both = true) {
    // An addition takes the next number from the file, whatever id the caller set; a deletion
    // keeps the caller's id, where 0 means a response of the base.
    if (sign > 0) {
      short base;
      long next;
      rspinfo("DEMO.RSP", &base, &next, throwing);
      rs.id = next;
    }
    // The tally must come before the crc is taken: a record carries the crc of the data file as it
    // is after the change, not before it.
    ASSERT_TRUE(tally(&pr, &df, &rs, sign, why)) << why;
    long n = databytes(&pr.sv, &df, buf, MAXDTABYTES);
    ASSERT_TRUE(rspappend("DEMO.RSP", &pr, &rs, sign, crc32(buf, n), why)) << why;
    // With both false the record is on disk but DEMO.DTA is one state behind, while df is already
    // ahead; this stands for a program stopped between the two writes.
    if (both) {
      ASSERT_TRUE(writedata("DEMO.DTA", &pr.sv, &df, why)) << why;
    }
  }
  // The bytes DEMO.DTA should hold once it has caught up with df. The call overwrites buf, so text
  // wanted later has to be copied out first, as the returned string does.
  std::string dtanow() { return std::string(buf, databytes(&pr.sv, &df, buf, MAXDTABYTES)); }
};

// Filled by collect through rspeach, in the order the responses are given. It outlives a test, so
// it is cleared before each use.
std::vector<long> liveids;
void collect(const response* rs, void*) { liveids.push_back(rs->id); }

}  // namespace

TEST_F(Rsp, HeadLineAndRecords) {
  unsigned long crc = tallix_test::file_crc("DEMO.DTA");
  EXPECT_EQ(dir.read("DEMO.RSP"), "TALLIX RESPONSES,3,19," + std::to_string(crc) + "\r\n");
  EXPECT_FALSE(rspstart("DEMO.RSP", 0, 0, why));  // never started over
  EXPECT_STREQ(why, "the responses file is already there");
  save(rets[0], 1);
  save(rets[16], 1);
  std::string t = dir.read("DEMO.RSP");
  // The crc in the last record equals that of the data file just written. The empty field after it
  // is a blank first answer: ",,2,1 3,..." is question 1 unanswered, question 2 answered 2,
  // question 3 answered 1 and 3.
  std::string last = t.substr(t.rfind("+2,"));
  EXPECT_EQ(last, "+2," + std::to_string(tallix_test::file_crc("DEMO.DTA")) +
                      ",,2,1 3,1=2 2=1,2=5,2\r\n");
  EXPECT_NE(t.find("\r\n+1,"), std::string::npos);
  EXPECT_NE(t.find(",1,1,1 2,1=3 2=1 3=2,1=6 2=4,1\r\n"), std::string::npos);
}

TEST_F(Rsp, LiveResponsesBaseAndNextNumber) {
  for (int i = 0; i < 5; ++i) save(rets[i], 1);  // ids 1 to 5
  response r3;
  ASSERT_TRUE(rspfind("DEMO.RSP", &pr, 3, &r3, throwing));
  EXPECT_EQ(r3.id, 3);
  EXPECT_EQ(r3.an[3].v[1], 1);  // the third return: services 1
  EXPECT_TRUE(r3.an[2].v[0] == 2 && r3.an[4].v[3] == 1);
  response gone = r3;
  gone.id = 3;
  save(gone, -1);  // -3
  response b = rets[18];
  // Id 0 names no particular response: the record -0 only takes one off the base and its answers
  // off the counts.
  b.id = 0;
  save(b, -1);       // -0: a response of the base typed in
  save(rets[7], 1);  // id 6
  short base;
  long next;
  rspinfo("DEMO.RSP", &base, &next, throwing);
  // The base falls from 19 to 18 through -0. Deleting response 3 does not free its number, and -0
  // uses none, so after 1 to 6 the next is 7.
  EXPECT_EQ(base, 18);
  EXPECT_EQ(next, 7);
  liveids.clear();
  // Only responses added through the file are visited, not those of the base: six were added and
  // one deleted, which leaves five.
  EXPECT_EQ(rspeach("DEMO.RSP", &pr, collect, nullptr, throwing), 5);
  EXPECT_EQ(liveids, (std::vector<long>{1, 2, 4, 5, 6}));
  EXPECT_FALSE(rspfind("DEMO.RSP", &pr, 3, &r3, throwing));  // deleted
  EXPECT_FALSE(rspfind("DEMO.RSP", &pr, 9, &r3, throwing));  // never given
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
  // 19 shipped, 5 added, response 3 and one of the base deleted, 1 added: 23.
  EXPECT_EQ(df.hd.response, 19 + 5 - 1 - 1 + 1);
}

TEST_F(Rsp, NoResponsesFile) {
  ASSERT_EQ(::remove("DEMO.RSP"), 0);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_NONE);
}

TEST_F(Rsp, AgreeWithoutRecordsAndAfterThem) {
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
  save(rets[1], 1);
  save(rets[2], 1);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
}

// The record written, the data file not: the start completes the data file, for each kind of
// record, and says so once.
TEST_F(Rsp, InterruptedBetweenTheWritesIsFinished) {
  save(rets[4], 1);
  response gone = rets[4];
  // The first save of this test was given number 1, so this deletes a response that is there.
  gone.id = 1;
  response b = rets[0];
  b.id = 0;
  struct {
    const char* what;
    response rs;
    int sign;
  } cases[] = {
      {"an addition", rets[5], 1}, {"a deletion", gone, -1}, {"a base response typed in", b, -1}};
  // The cases build on one another: each starts from the files the one before left finished. df
  // moves on with every save, so it stays in step with the data file that rspcheck completes.
  for (auto& c : cases) {
    std::string old = dir.read("DEMO.DTA");
    save(c.rs, c.sign, false);
    std::string want = dtanow();
    ASSERT_EQ(dir.read("DEMO.DTA"), old);
    EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FINISHED) << c.what;
    EXPECT_EQ(dir.read("DEMO.DTA"), want) << c.what;
    // A second check finds nothing left to do, which shows that the record was applied once and
    // not again.
    EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE) << c.what;
  }
}

// An append cut off at every byte of its record: before the line end the record is dropped and
// the file is as it was; with its line end it is finished.
TEST_F(Rsp, AppendCutAtEveryByte) {
  save(rets[8], 1);
  std::string rsp0 = dir.read("DEMO.RSP"), dta0 = dir.read("DEMO.DTA");
  save(rets[9], 1, false);
  std::string rec = dir.read("DEMO.RSP").substr(rsp0.size()), dta1 = dtanow();
  // The bound takes in rec.size(), the whole record. The cut one byte short of it leaves CR
  // without LF, and that still counts as cut off.
  for (size_t cut = 0; cut <= rec.size(); ++cut) {
    // Both files are put back on every pass, since the check before may have shortened the one or
    // replaced the other.
    dir.write("DEMO.RSP", rsp0 + rec.substr(0, cut));
    dir.write("DEMO.DTA", dta0);
    rspstate st = rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing);
    if (cut == 0) {
      EXPECT_EQ(st, RSP_AGREE);
    } else if (cut < rec.size()) {
      EXPECT_EQ(st, RSP_DROPPED) << cut;
      EXPECT_EQ(dir.read("DEMO.RSP"), rsp0) << cut;
      EXPECT_EQ(dir.read("DEMO.DTA"), dta0) << cut;
    } else {
      EXPECT_EQ(st, RSP_FINISHED);
      EXPECT_EQ(dir.read("DEMO.DTA"), dta1);
      EXPECT_EQ(dir.read("DEMO.RSP"), rsp0 + rec);
    }
    // After a drop the files must agree at once, so what was cut off is really gone from the file
    // and not just skipped in reading.
    if (cut < rec.size()) {
      EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
    }
  }
  // a cut-off line is never appended to: the next record would run into it
  dir.write("DEMO.RSP", rsp0 + rec.substr(0, 5));
  response r = rets[3];
  r.id = 3;
  EXPECT_FALSE(rspappend("DEMO.RSP", &pr, &r, 1, 0, why));
  EXPECT_EQ(dir.read("DEMO.RSP"), rsp0 + rec.substr(0, 5));
}

// A data file the responses file does not belong to: another with the same number of responses,
// the shipped one back after a reinstall, one two records behind, one with a cut-off record.
TEST_F(Rsp, ForeignDataFiles) {
  save(rets[1], 1);
  save(rets[2], 1);
  std::string rsp = dir.read("DEMO.RSP"), dta = dir.read("DEMO.DTA");
  // the same responses in another group: same number of responses, other counts
  static datafile other;
  other = df;
  response moved = rets[2];
  // Taking the response out and putting it back with another answer to question 1 leaves the
  // number of responses equal, so only the crc can tell the two files apart.
  moved.an[1].v[0] = 2;
  ASSERT_TRUE(tally(&pr, &other, &rets[2], -1, why));
  ASSERT_TRUE(tally(&pr, &other, &moved, 1, why));
  ASSERT_EQ(other.hd.response, df.hd.response);
  long n = databytes(&pr.sv, &other, buf, MAXDTABYTES);
  std::string same_count(buf, n);
  // The shipped file is the state before both records. Only a data file one change behind is
  // brought up, so this one is foreign although the responses file was started from it.
  std::string cases[] = {same_count, slurp(distfile("DEMO.DTA"))};
  for (auto& c : cases) {
    dir.write("DEMO.DTA", c);
    EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FOREIGN);
    EXPECT_EQ(dir.read("DEMO.DTA"), c);  // nothing written
    EXPECT_EQ(dir.read("DEMO.RSP"), rsp);
  }
  dir.write("DEMO.DTA", same_count);
  // The cut-off record stays where it is: a tail is dropped only when the data file matches the
  // state before it.
  dir.write("DEMO.RSP", rsp + "+3,12");
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FOREIGN);
  EXPECT_EQ(dir.read("DEMO.RSP"), rsp + "+3,12");
  // a record whose crc is that before it, but that cannot have been applied to this file
  dir.write("DEMO.RSP", rsp);
  dir.write("DEMO.DTA", dta);
  response r = rets[3];
  r.id = 3;
  // The data file is the state before this record, but applying the record does not give crc
  // 12345. The result therefore has to be compared with the record's crc before anything is
  // written.
  ASSERT_TRUE(rspappend("DEMO.RSP", &pr, &r, 1, 12345, why));
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FOREIGN);
  EXPECT_EQ(dir.read("DEMO.DTA"), dta);
}

TEST_F(Rsp, SetAsideUnderTheFirstFreeName) {
  std::string rsp = dir.read("DEMO.RSP");
  char name[SURVPATH];
  ASSERT_TRUE(rspaside("DEMO.RSP", name, why)) << why;
  EXPECT_STREQ(name, "DEMO.R01");
  EXPECT_EQ(dir.read("DEMO.R01"), rsp);
  EXPECT_FALSE(dir.exists("DEMO.RSP"));
  dir.write("demo.rsp", "second");
  dir.write("DEMO.R02", "kept");
  ASSERT_TRUE(rspaside("demo.rsp", name, why)) << why;
  // The new name keeps the case of the old one, but a name is taken whatever its case: DEMO.R01
  // and DEMO.R02 rule out demo.r01 and demo.r02.
  EXPECT_STREQ(name, "demo.r03");
  EXPECT_EQ(dir.read("demo.r03"), "second");
  EXPECT_EQ(dir.read("DEMO.R01"), rsp);
  EXPECT_EQ(dir.read("DEMO.R02"), "kept");
  for (int k = 1; k <= 99; ++k) {
    char n[16];
    std::snprintf(n, sizeof n, "X.R%02d", k);
    dir.write(n, "");
  }
  dir.write("X.RSP", "x");
  EXPECT_FALSE(rspaside("X.RSP", name, why));
  EXPECT_STREQ(why, "R01 to R99 are all taken");
  EXPECT_EQ(dir.read("X.RSP"), "x");
}

TEST_F(Rsp, FilesOutsideTheFormat) {
  std::string head = dir.read("DEMO.RSP");
  // The rest of a record after its crc: six answers that fit the profile, and the line end. The
  // crcs put before it are made up, as the format is judged before they matter.
  std::string a1 = ",1,1,1 2,1=3 2=1 3=2,1=6 2=4,1\r\n";
  std::string v2 = "TALLIX RESPONSES,2,19," + std::to_string(tallix_test::file_crc("DEMO.DTA")) +
                   "\r\n";
  struct {
    const char* what;
    std::string text;
    const char* where;  // the line and what is wrong, as rspnote gives it
  } cases[] = {
      {"empty", "", "line 1: the head line is not that of a responses file"},
      {"another head", "TALLIX RESPONSE,3,19,1\r\n",
       "line 1: the head line is not that of a responses file"},
      {"version 1", "TALLIX RESPONSES,1,19,1\r\n",
       "line 1: the head line is not that of a responses file"},
      {"head without crc", "TALLIX RESPONSES,2,19\r\n",
       "line 1: the head line is not that of a responses file"},
      {"head cut off", "TALLIX RESPONSES,2,19,5",
       "line 1: the head line is not that of a responses file"},
      {"id 0 added", head + "+0,5" + a1 + "-1,5\r\n", "line 2: a record of response 0"},
      {"an id twice", head + "+1,5" + a1 + "+1,6" + a1,
       "line 3: a response number given twice or out of order"},
      {"ids not ascending", head + "+2,5" + a1 + "+1,6" + a1,
       "line 3: a response number given twice or out of order"},
      {"a deletion of none", head + "+1,5" + a1 + "-2,6\r\n+2,6" + a1,
       "line 3: a response deleted that is not there"},
      {"deleted twice", head + "+1,5" + a1 + "-1,6\r\n-1,7\r\n+2,6" + a1,
       "line 4: a response deleted that is not there"},
      {"a field short", head + "+1,5,1,1,1 2,1=3 2=1 3=2,1=6 2=4\r\n+2,6" + a1,
       "line 2: fewer answers than questions"},
      {"a field more", head + "+1,5,1,1,1 2,1=3 2=1 3=2,1=6 2=4,1,\r\n+2,6" + a1,
       "line 2: more answers than questions"},
      {"an answer no one enters", head + "+1,5,4,1,1 2,1=3 2=1 3=2,1=6 2=4,1\r\n+2,6" + a1,
       "line 2: the answer to question 1 does not fit it"},
      {"a crc past 32 bits", head + "+1,4294967296" + a1 + "+2,6" + a1,
       "line 2: the line is not a record"},
      {"no sign", head + "1,5" + a1 + "+2,6" + a1, "line 2: the line is not a record"},
      {"more base deleted than there was", "TALLIX RESPONSES,2,0,1\r\n-0,5" + a1 + "+1,6" + a1,
       "line 2: a response of the base deleted when none is left"},
      {"a change in a file of version 2", v2 + "+1,5" + a1 + "*1,6" + a1 + "+2,6" + a1,
       "line 3: a record of version 3 in a file of version 2"},
      {"a change of none", head + "+1,5" + a1 + "*2,6" + a1 + "+2,6" + a1,
       "line 3: a response changed that is not there"},
      {"a verification of none", head + "+1,5" + a1 + "=2,5,0\r\n+2,6" + a1,
       "line 3: a response verified that is not there"},
      {"a verification of one deleted", head + "+1,5" + a1 + "-1,6\r\n=1,6,0\r\n+2,6" + a1,
       "line 4: a response verified that is not there"},
      {"a group of none", head + "#0,5\r\n+1,5" + a1, "line 2: a group of no records"},
      {"a group in a group", head + "#2,5\r\n#1,5\r\n+1,5" + a1 + "+2,6" + a1,
       "line 3: a group inside a group"},
      {"a group's record with its own crc", head + "#2,5\r\n+1,5" + a1 + "+2,6" + a1 + "+3,6" + a1,
       "line 4: a record of a group with a crc of its own"},
      {"a verification's k past the questions", head + "+1,5" + a1 + "=1,5,101\r\n+2,6" + a1,
       "line 3: the line is not a record"},
  };
  for (auto& c : cases) {
    dir.write("DEMO.RSP", c.text);
    EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_DAMAGED) << c.what;
    EXPECT_STREQ(rspnote(), c.where) << c.what;
    EXPECT_EQ(dir.read("DEMO.RSP"), c.text) << c.what;  // nothing written
    // the plain readers refuse it too, naming the line
    try {
      short base;
      long next;
      rspinfo("DEMO.RSP", &base, &next, throwing);
      // rspinfo is given no profile, so it may pass a file whose only fault is in the answers; for
      // every other case, not throwing is a failure.
      if (std::string(c.where).find("answer") == std::string::npos) ADD_FAILURE() << c.what;
    } catch (const Defect& d) {
      EXPECT_EQ(d.kind, DEF_DAMAGED) << c.what;
      EXPECT_EQ(d.detail, c.where) << c.what;
      EXPECT_EQ(d.what + " at " + d.detail, std::string("is damaged at ") + c.where) << c.what;
      EXPECT_EQ(d.file, "DEMO.RSP");
    }
  }
}

TEST_F(Rsp, ANewerVersionIsRefusedAndNothingWritten) {
  // 12 has two digits, so the version must be read as a whole number: its first digit alone would
  // make it version 1, which is damaged and not newer.
  for (std::string v : {"4", "12"}) {
    std::string text = "TALLIX RESPONSES," + v + ",19,5\r\n+1,5,anything\r\n";
    dir.write("DEMO.RSP", text);
    std::string dta = dir.read("DEMO.DTA");
    try {
      // A newer file is reported by throwing, not by a returned state such as RSP_DAMAGED. Its
      // record would not parse, so the version has to be judged before the records.
      rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing);
      ADD_FAILURE() << v << ": taken";
    } catch (const Defect& d) {
      EXPECT_EQ(d.kind, DEF_NEWER);
      EXPECT_EQ(std::string("DEMO.RSP ") + d.what, "DEMO.RSP was written by a newer TALLIX");
    }
    EXPECT_EQ(dir.read("DEMO.RSP"), text);
    EXPECT_EQ(dir.read("DEMO.DTA"), dta);
  }
}
