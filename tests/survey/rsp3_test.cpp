// The responses file's changes, verifications and groups: written, read back with each
// response's last answers and its verification, a version-2 file made version 3 at its first such
// record, and the start-up rules over the last change (a group cut anywhere dropped whole, a
// whole change that the data file lacks applied, a data file from an earlier state foreign, a
// damaged line before the last change named).
#include <cstring>

#include "survey_test.h"

using namespace svt;

namespace {

struct Rsp3 : DemoRsp {
  unsigned long crcnow() { return crc32(buf, databytes(&pr.sv, &df, buf, MAXDTABYTES)); }
  void putdta() { ASSERT_TRUE(writedata("DEMO.DTA", &pr.sv, &df, why)) << why; }
  // Saved as a program saves: the change's records, then the data file (unless `both` is false).
  long add(response rs, bool both = true) {
    short base;
    long next;
    rspinfo("DEMO.RSP", &base, &next, throwing);
    rs.id = next;
    EXPECT_TRUE(tally(&pr, &df, &rs, 1, why)) << why;
    EXPECT_TRUE(rspappend("DEMO.RSP", &pr, &rs, 1, crcnow(), why)) << why;
    if (both) putdta();
    return next;
  }
  response last(long id) {
    response r;
    EXPECT_TRUE(rspfind("DEMO.RSP", &pr, id, &r, throwing));
    return r;
  }
  void change(long id, response to, bool both = true) {
    response was = last(id);
    to.id = id;
    ASSERT_TRUE(tally(&pr, &df, &was, -1, why)) << why;
    ASSERT_TRUE(tally(&pr, &df, &to, 1, why)) << why;
    rspnew r{'*', id, 0, &to};
    ASSERT_TRUE(rspput("DEMO.RSP", &pr, &r, crcnow(), why)) << why;
    if (both) putdta();
  }
  void verify(long id, short k) {
    rspnew r{'=', id, k, nullptr};
    ASSERT_TRUE(rspput("DEMO.RSP", &pr, &r, tallix_test::file_crc("DEMO.DTA"), why)) << why;
  }
  // A verification that also changes the answers: #2, *id, =id,k.
  void verifychange(long id, response to, short k, bool both = true) {
    response was = last(id);
    to.id = id;
    ASSERT_TRUE(tally(&pr, &df, &was, -1, why)) << why;
    ASSERT_TRUE(tally(&pr, &df, &to, 1, why)) << why;
    static rspnew recs[2];
    static response keep;
    keep = to;
    recs[0] = {'*', id, 0, &keep};
    recs[1] = {'=', id, k, nullptr};
    auto next = [](long i, rspnew* r, void*) {
      *r = recs[i];
      return true;
    };
    ASSERT_TRUE(rspgroup("DEMO.RSP", &pr, 2, next, nullptr, crcnow(), why)) << why;
    if (both) putdta();
  }
  // The data file of the 19 shipped responses and `live` (each with its answers), as tallied here.
  std::string tallied(const std::vector<response>& live) {
    static datafile t;
    readdata(distfile("DEMO.DTA").c_str(), &pr.sv, &t, throwing);
    for (const response& r : live) EXPECT_TRUE(tally(&pr, &t, &r, 1, why)) << why;
    return std::string(buf, databytes(&pr.sv, &t, buf, MAXDTABYTES));
  }
};

std::vector<response> seen;
void keep(const response* rs, void*) { seen.push_back(*rs); }

bool same(const response& a, const response& b) {
  if (a.id != b.id) return false;
  for (int j = 1; j <= MAXQ; ++j) {
    if (a.an[j].blank != b.an[j].blank) return false;
    if (!a.an[j].blank && std::memcmp(a.an[j].v, b.an[j].v, sizeof a.an[j].v) != 0) return false;
  }
  return true;
}
response withid(response r, long id) {
  r.id = id;
  return r;
}

}  // namespace

TEST_F(Rsp3, LiveResponsesHaveTheirLastAnswersAndVerifications) {
  add(rets[0]);
  add(rets[1]);
  add(rets[2]);
  change(2, rets[5]);
  verify(1, 0);
  verifychange(3, rets[6], 2);
  std::vector<std::string> ls = tallix_test::lines(dir.read("DEMO.RSP"));
  ASSERT_EQ(ls.size(), 9u);
  std::string c = std::to_string(tallix_test::file_crc("DEMO.DTA"));
  EXPECT_EQ(ls[4].substr(0, 3), "*2,");
  EXPECT_EQ(ls[5], "=1," + ls[4].substr(3, ls[4].find(',', 3) - 3) + ",0");  // the crc it found
  EXPECT_EQ(ls[6], "#2," + c);
  EXPECT_EQ(ls[7].substr(0, 3 + c.size() + 1), "*3," + c + ",");
  EXPECT_EQ(ls[8], "=3," + c + ",2");

  seen.clear();
  EXPECT_EQ(rspeach("DEMO.RSP", &pr, keep, nullptr, throwing), 3);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(same(seen[0], withid(rets[0], 1)));
  EXPECT_TRUE(same(seen[1], withid(rets[5], 2)));
  EXPECT_TRUE(same(seen[2], withid(rets[6], 3)));
  EXPECT_EQ(dir.read("DEMO.DTA"), tallied({rets[0], rets[5], rets[6]}));
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);

  rspsum sm;
  ASSERT_TRUE(rspread("DEMO.RSP", &pr, &sm, nullptr, nullptr));
  EXPECT_EQ(sm.version, 3);
  EXPECT_EQ(sm.kept, 3);
  EXPECT_EQ(sm.verified, 2);
  EXPECT_EQ(sm.diffs, 2);
  EXPECT_TRUE(rspverified(1) && !rspverified(2) && rspverified(3));
  EXPECT_EQ(rspdiffs(3), 2);

  // a change ends the verification; verifying again counts the last =
  change(1, rets[7]);
  verify(3, 0);
  ASSERT_TRUE(rspread("DEMO.RSP", &pr, &sm, nullptr, nullptr));
  EXPECT_FALSE(rspverified(1));
  EXPECT_EQ(sm.verified, 1);
  EXPECT_EQ(sm.diffs, 0);
  // a deletion subtracts the last answers
  response gone = last(2);
  ASSERT_TRUE(tally(&pr, &df, &gone, -1, why));
  ASSERT_TRUE(rspappend("DEMO.RSP", &pr, &gone, -1, crcnow(), why));
  putdta();
  EXPECT_EQ(dir.read("DEMO.DTA"), tallied({rets[7], rets[6]}));
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
}

TEST_F(Rsp3, AVersionTwoFileBecomesVersionThreeAtItsFirstChange) {
  std::string t = dir.read("DEMO.RSP");
  t[17] = '2';
  dir.write("DEMO.RSP", t);
  add(rets[0]);
  add(rets[1]);
  std::string v2 = dir.read("DEMO.RSP");
  ASSERT_EQ(v2.substr(0, 19), "TALLIX RESPONSES,2,");  // a + record leaves it as it is
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
  change(1, rets[3]);
  std::string v3 = dir.read("DEMO.RSP");
  std::string want = v2;
  want[17] = '3';
  ASSERT_GT(v3.size(), want.size());
  EXPECT_EQ(v3.substr(0, want.size()), want);  // every record and crc kept
  EXPECT_EQ(v3.substr(want.size(), 3), "*1,");
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
}

// A verification with a change (a group) broken off at every byte of its append, the data file
// not yet replaced: the group is dropped whole, named, and the file is as before it; once whole,
// the data file is brought up to it.
TEST_F(Rsp3, AGroupCutAnywhereIsDroppedWholeAndAWholeOneApplied) {
  add(rets[0]);
  add(rets[1]);
  std::string before = dir.read("DEMO.RSP");
  std::string dta = dir.read("DEMO.DTA");
  verifychange(2, rets[8], 3, false);
  std::string after = dir.read("DEMO.RSP");
  std::string want = std::string(buf, databytes(&pr.sv, &df, buf, MAXDTABYTES));
  for (size_t cut = before.size(); cut < after.size(); ++cut) {
    dir.write("DEMO.RSP", after.substr(0, cut));
    dir.write("DEMO.DTA", dta);
    rspstate s = rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing);
    if (cut == before.size()) {
      EXPECT_EQ(s, RSP_AGREE);
      continue;
    }
    ASSERT_EQ(s, RSP_DROPPED) << cut;
    // named by what is left of it: the group's first line whole, or the first record's number
    size_t body = after.find("\r\n", before.size()) + 2;  // where the group's first record is
    const char* note = cut < body       ? "the last change"
                       : cut < body + 3 ? "a change of 2 records"
                                        : "the verification of response 2";
    EXPECT_STREQ(rspnote(), note) << cut;
    EXPECT_EQ(dir.read("DEMO.RSP"), before) << cut;
    EXPECT_EQ(dir.read("DEMO.DTA"), dta) << cut;
  }
  dir.write("DEMO.RSP", after);
  dir.write("DEMO.DTA", dta);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FINISHED);
  EXPECT_EQ(dir.read("DEMO.DTA"), want);
  EXPECT_EQ(dir.read("DEMO.DTA"), tallied({rets[0], rets[8]}));
  // the same cut with the data file already replaced: not the state before it, so foreign
  dir.write("DEMO.RSP", after.substr(0, after.size() - 3));
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FOREIGN);
}

TEST_F(Rsp3, AnImportGroupCutIsNamed) {
  add(rets[0]);
  std::string before = dir.read("DEMO.RSP");
  static response three[3];
  for (int i = 0; i < 3; ++i) {
    three[i] = rets[(size_t)i + 4];
    three[i].id = 2 + i;
    ASSERT_TRUE(tally(&pr, &df, &three[i], 1, why));
  }
  auto next = [](long i, rspnew* r, void*) {
    *r = {'+', three[i].id, 0, &three[i]};
    return true;
  };
  ASSERT_TRUE(rspgroup("DEMO.RSP", &pr, 3, next, nullptr, crcnow(), why)) << why;
  std::string after = dir.read("DEMO.RSP");
  std::vector<std::string> ls = tallix_test::lines(after);
  ASSERT_EQ(ls.size(), 6u);
  EXPECT_EQ(ls[2], "#3," + std::to_string(crcnow()));
  dir.write("DEMO.RSP", after.substr(0, after.size() - 2));  // the last line ends without CR LF
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_DROPPED);
  EXPECT_STREQ(rspnote(), "the import of 3 responses");
  EXPECT_EQ(dir.read("DEMO.RSP"), before);
  // whole: applied
  dir.write("DEMO.RSP", after);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FINISHED);
  EXPECT_EQ(dir.read("DEMO.DTA"), tallied({rets[0], rets[4], rets[5], rets[6]}));
}

// A data file put back from a backup: from just before the last change it is brought up to it;
// from any earlier state it is foreign; a verification alone changes nothing.
TEST_F(Rsp3, ABackupJustBeforeTheLastChangeIsBroughtUpAnEarlierOneIsForeign) {
  add(rets[0]);
  std::string s1 = dir.read("DEMO.DTA");
  add(rets[1]);
  std::string s2 = dir.read("DEMO.DTA");
  change(1, rets[9]);
  std::string s3 = dir.read("DEMO.DTA");
  dir.write("DEMO.DTA", s2);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FINISHED);
  EXPECT_EQ(dir.read("DEMO.DTA"), s3);
  dir.write("DEMO.DTA", s1);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FOREIGN);
  EXPECT_EQ(dir.read("DEMO.DTA"), s1);  // nothing written
  dir.write("DEMO.DTA", s3);
  verify(2, 1);  // the last change is now a verification alone: its crc is the state before it
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_AGREE);
  dir.write("DEMO.DTA", s2);  // two states back, past a change
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_FOREIGN);
}

TEST_F(Rsp3, ADamagedLineBeforeTheLastChangeIsNamed) {
  add(rets[0]);
  add(rets[1]);
  add(rets[2]);
  std::string t = dir.read("DEMO.RSP");
  size_t l3 = t.find("\r\n+2,") + 2;
  t.replace(l3, 2, "*9");  // line 3 changes a response that is not there
  dir.write("DEMO.RSP", t);
  EXPECT_EQ(rspcheck("DEMO.RSP", "DEMO.DTA", &pr, throwing), RSP_DAMAGED);
  EXPECT_STREQ(rspnote(), "line 3: a response changed that is not there");
  EXPECT_EQ(dir.read("DEMO.RSP"), t);
}

TEST_F(Rsp3, AReadingIsNotTakenForTheFileOnceTheFileOrTheProfileDiffers) {
  add(rets[0]);
  add(rets[1]);
  short base;
  long next;
  rspinfo("DEMO.RSP", &base, &next, throwing);
  EXPECT_EQ(next, 3);

  // another program appends a record
  std::string t = dir.read("DEMO.RSP");
  std::vector<std::string> ls = tallix_test::lines(t);
  ASSERT_EQ(ls.size(), 3u);
  std::string third = "+3" + ls[1].substr(2);
  t += third + "\r\n";
  dir.write("DEMO.RSP", t);
  rspinfo("DEMO.RSP", &base, &next, throwing);
  EXPECT_EQ(next, 4);
  seen.clear();
  EXPECT_EQ(rspeach("DEMO.RSP", &pr, keep, nullptr, throwing), 3);
  unsigned long c;
  ASSERT_TRUE(filecrc("DEMO.RSP", &c));
  EXPECT_EQ(c, crc32(t.data(), (long)t.size()));

  // this program takes the last record away and at once writes one of the same length in its
  // place: the size is the same, and the file system's clock may not have moved
  response other = last(3);
  ASSERT_FALSE(other.an[1].blank);
  other.an[1].v[0] = (short)(other.an[1].v[0] % 3 + 1);
  long len = rsplen("DEMO.RSP");
  ASSERT_TRUE(rspcut("DEMO.RSP", len - (long)third.size() - 2));
  unsigned long crc = std::stoul(third.substr(3, third.find(',', 3) - 3));
  ASSERT_TRUE(rspappend("DEMO.RSP", &pr, &other, 1, crc, why)) << why;
  ASSERT_EQ(rsplen("DEMO.RSP"), len);
  EXPECT_TRUE(same(last(3), other));
  ASSERT_TRUE(filecrc("DEMO.RSP", &c));
  EXPECT_EQ(c, crc32(dir.read("DEMO.RSP").data(), len));

  // answers checked against one profile are checked again against another
  rspsum sm;
  ASSERT_TRUE(rspread("DEMO.RSP", &pr, &sm, nullptr, nullptr));
  static profile narrow;
  narrow = pr;
  narrow.sv.choicenum[1] = 1;  // question 1 of one choice: an answer of choice 2 or 3 is wrong
  bool beyond = false;
  for (long id = 1; id <= 3; ++id) beyond = beyond || last(id).an[1].v[0] > 1;
  ASSERT_TRUE(beyond);
  ASSERT_TRUE(rspread("DEMO.RSP", &pr, &sm, nullptr, nullptr));
  EXPECT_FALSE(rspread("DEMO.RSP", &narrow, &sm, nullptr, nullptr));
  EXPECT_NE(std::string(sm.damage), "");
}
