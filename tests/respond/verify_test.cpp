// Change and Verify from More Data Added's box: a saved response changed as one change; a second
// typing that agrees verifies it; one that differs is settled question by question (1, 2, T) and
// saved with its count of differences; the next unverified response offered; a base response
// refused. Each checked on disk against the tally of the live responses with their last answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TLXRESP.h"
#include "respond_test.h"

using namespace rst;

namespace {

const Spec kSp = [] {
  Spec sp;
  sp.qs = {{'A', {"Yes", "No", "Maybe"}},
           {'B', {"Red", "Green", "Blue"}},
           {'C', {"Cost", "Time", "Comfort"}},
           {'D', {"Miles", "Hours"}}};
  return sp;
}();
const std::vector<Resp> kRs = {
    {{{1, 1}}, {{1, 1}, {3, 1}}, {{1, 2}, {2, 1}}, {{1, 12}}},
    {{{2, 1}}, {}, {{3, 1}}, {{1, 3}, {2, 40}}},
    {{{3, 1}}, {{2, 1}}, {}, {}},
};

// T with kRs entered as responses 1 to 3 through Add Data 1st Time.
struct Three : Folder {
  Three() {
    write("T.PRO", protext(kSp));
    std::string k = "t\r";
    for (const Resp& r : kRs) k += keys(kSp, r) + "y";
    EXPECT_EQ(run_main(21, k + "\x1b"), 0);
  }
  // The data file's counts against those of `rs`, and NAME.RSP's last crc that of the data file.
  void holds(const std::vector<Resp>& rs) {
    EXPECT_EQ(numbers(read("T.DTA")), counts(kSp, rs));
    auto ls = lines(read("T.RSP"));
    std::string l = ls.back();
    std::string c = l.substr(l.find(',') + 1);
    EXPECT_EQ(c.substr(0, c.find(',')), std::to_string(tallix_test::file_crc("T.DTA")));
  }
  std::vector<std::string> tail(std::size_t n) {
    auto ls = lines(read("T.RSP"));
    return std::vector<std::string>(ls.end() - (long)n, ls.end());
  }
};

std::string crcof(const std::string& line) {
  std::string c = line.substr(line.find(',') + 1);
  return c.substr(0, c.find(','));
}

}  // namespace

TEST(Choices, TheBoxAndItsCounts) {
  Three dir;
  ASSERT_EQ(run_main(22, "t\r"), -1);
  const console::Screen& s = last_wait();
  EXPECT_TRUE(shown("Enter  new responses"));
  EXPECT_TRUE(shown("C  change a saved response"));
  EXPECT_TRUE(shown("V  verify responses by a second typing"));
  EXPECT_TRUE(shown("I  responses from a file"));
  EXPECT_TRUE(shown("Esc  leave"));
  EXPECT_TEXT(s, 19, 7, "Enter", 0x1E);
  EXPECT_TEXT(s, 23, 8, "C", 0x1E);
  EXPECT_EQ(tallix_test::row_trimmed(s, 15),
            "                  Responses in T.DTA                 3");
  EXPECT_EQ(tallix_test::row_trimmed(s, 16),
            "                  With a record in T.RSP             3");
  EXPECT_EQ(tallix_test::row_trimmed(s, 17),
            "                  Verified by a second typing        0");
  EXPECT_EQ(tallix_test::row_trimmed(s, 18),
            "                  Differences found                  0");
  // a key that is no choice says which are
  ASSERT_EQ(run_main(22, "t\rx"), -1);
  EXPECT_TRUE(shown("Enter, C, V, I or Esc"));
  // Esc leaves, nothing written
  std::string rsp = dir.read("T.RSP");
  ASSERT_EQ(run_main(22, "t\r\x1b"), 0);
  EXPECT_EQ(dir.read("T.RSP"), rsp);
}

TEST(Change, ASavedResponseChangedAsOneChange) {
  Three dir;
  // (a C rank is given once: the saved rank 1 of choice 3 stays, choice 1 gets 2)
  const Resp now = {{{3, 1}}, {{2, 1}, {3, 1}}, {{1, 2}, {3, 1}}, {{2, 7}}};
  ASSERT_EQ(run_main(22, "t\rc2\ry" + rekeys(kSp, kRs[1], now) + "y\x1b\x1b"), 0);
  EXPECT_TRUE(shown("Response 2 changed: T.DTA holds 3 responses"));
  auto t = dir.tail(1);
  EXPECT_EQ(t[0], "*2," + crcof(t[0]) + "," + rsptext(kSp, now));
  EXPECT_EQ(live(dir.read("T.RSP"))[2], rsptext(kSp, now));
  dir.holds({kRs[0], now, kRs[2]});
  // its answers were the fields' defaults: Enter alone keeps them, and nothing is saved
  std::string rsp = dir.read("T.RSP");
  ASSERT_EQ(run_main(22, "t\rc2\ry" + keys(kSp, {{}, {}, {}, {}}) + "y\x1b\x1b"), 0);
  EXPECT_TRUE(shown("Response 2 is as it was: nothing has been saved"));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
}

TEST(Change, NumbersThatCannotBeChanged) {
  Three dir;
  std::string rsp = dir.read("T.RSP");
  ASSERT_EQ(run_main(22, "t\rc0\r \x1b\x1b"), 0);
  EXPECT_TRUE(shown("Responses entered before single responses were kept cannot be changed"));
  ASSERT_EQ(run_main(22, "t\rc9\r \x1b\x1b"), 0);
  EXPECT_TRUE(shown("There is no response 9 in T.RSP (never entered, or deleted)"));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
}

TEST(Verify, ASecondTypingThatAgreesVerifies) {
  Three dir;
  std::string dta = dir.read("T.DTA");
  ASSERT_EQ(run_main(22, "t\rv2\r" + keys(kSp, kRs[1]) + "y\x1b \x1b"), 0);
  EXPECT_TRUE(shown("Response 2 verified"));
  EXPECT_TRUE(shown("In this sitting: 1 response verified, 0 differences found."));
  EXPECT_TRUE(shown("T.RSP: 1 of 3 responses verified, 0 differences found in all."));
  auto t = dir.tail(1);
  EXPECT_EQ(t[0], "=2," + std::to_string(tallix_test::file_crc("T.DTA")) + ",0");
  EXPECT_EQ(dir.read("T.DTA"), dta);  // the answers stay
  EXPECT_EQ(verified(dir.read("T.RSP")), (std::map<long, int>{{2, 0}}));
  // the second typing is blind: its first screen is that of a new response, the title line
  // aside, with nothing of the first typing in it
  ASSERT_EQ(run_main(22, "t\r\r"), -1);
  std::vector<std::string> fresh;
  for (int r = 2; r <= 25; ++r) fresh.push_back(tallix_test::row_trimmed(last_wait(), r));
  ASSERT_EQ(run_main(22, "t\rv1\r"), -1);
  for (int r = 2; r <= 25; ++r)
    EXPECT_EQ(tallix_test::row_trimmed(last_wait(), r), fresh[(size_t)r - 2]) << "row " << r;
  ASSERT_EQ(run_main(22, "t\rc1\ry"), -1);  // Change shows the saved answer there
  bool differs = false;
  for (int r = 2; r <= 25; ++r)
    differs = differs || tallix_test::row_trimmed(last_wait(), r) != fresh[(size_t)r - 2];
  EXPECT_TRUE(differs);
}

// Two differences: question 1 settled with the second typing, question 4 with the first; the
// settled response differs from the saved one, so a group of * and = with its 2 differences.
TEST(Verify, TwoDifferencesSettledEachWay) {
  Three dir;
  Resp second = kRs[0];
  second[0] = {{2, 1}};
  second[3] = {{1, 21}};
  ASSERT_EQ(run_main(22, "t\rv1\r" + keys(kSp, second) + "y21\x1b \x1b"), 0);
  // both typings side by side
  EXPECT_TRUE(shown(" Response 1: the typings differ on question 1 (1 of 2) "));
  EXPECT_TRUE(shown(" Response 1: the typings differ on question 4 (2 of 2) "));
  EXPECT_TRUE(shown("1 Yes"));
  EXPECT_TRUE(shown("2 No"));
  EXPECT_TRUE(shown("choice=score 1=12"));
  EXPECT_TRUE(shown("choice=score 1=21"));
  EXPECT_TRUE(shown("Response 1 verified: 2 differences settled"));
  Resp settled = kRs[0];
  settled[0] = {{2, 1}};
  auto t = dir.tail(3);
  std::string c = std::to_string(tallix_test::file_crc("T.DTA"));
  EXPECT_EQ(t[0], "#2," + c);
  EXPECT_EQ(t[1], "*1," + c + "," + rsptext(kSp, settled));
  EXPECT_EQ(t[2], "=1," + c + ",2");
  dir.holds({settled, kRs[1], kRs[2]});
  EXPECT_EQ(verified(dir.read("T.RSP")), (std::map<long, int>{{1, 2}}));
  EXPECT_TRUE(shown("In this sitting: 1 response verified, 2 differences found."));
}

// Settled back to the saved answers, and a third typing taken as typed.
TEST(Verify, SettledAsSavedIsAVerificationAloneAndTTypesAThirdTime) {
  Three dir;
  Resp second = kRs[2];
  second[1] = {{1, 1}};
  std::string dta = dir.read("T.DTA");
  ASSERT_EQ(run_main(22, "t\rv3\r" + keys(kSp, second) + "y1\x1b \x1b"), 0);
  EXPECT_EQ(dir.tail(1)[0], "=3," + std::to_string(tallix_test::file_crc("T.DTA")) + ",1");
  EXPECT_EQ(dir.read("T.DTA"), dta);
  // T: question 2 typed a third time ("1 2"), which neither typing had
  ASSERT_EQ(run_main(22, "t\rv3\r" + keys(kSp, second) + "yt1 2\r\x1b \x1b"), 0);
  Resp third = kRs[2];
  third[1] = {{1, 1}, {2, 1}};
  auto t = dir.tail(2);
  EXPECT_EQ(t[0].substr(0, 3), "*3,");
  EXPECT_EQ(t[0], "*3," + crcof(t[0]) + "," + rsptext(kSp, third));
  EXPECT_EQ(t[1], "=3," + crcof(t[0]) + ",1");
  dir.holds({kRs[0], kRs[1], third});
}

TEST(Verify, EnterOffersTheLowestNotYetVerified) {
  Three dir;
  ASSERT_EQ(run_main(22, "t\rv2\r" + keys(kSp, kRs[1]) + "y\r" + keys(kSp, kRs[0]) + "y\r" +
                             keys(kSp, kRs[2]) + "y\r \x1b \x1b"),
            0);
  EXPECT_EQ(verified(dir.read("T.RSP")), (std::map<long, int>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_TRUE(shown("Every response kept one by one is verified"));
  EXPECT_TRUE(shown("In this sitting: 3 responses verified, 0 differences found."));
}

TEST(Verify, ABaseResponseAndLeavingUnverified) {
  Folder dir;
  dir.write("DEMO.PRO", shipped("DEMO.PRO"));
  dir.write("DEMO.DTA", shipped("DEMO.DTA"));
  ASSERT_EQ(run_main(22, "demo\rv0\r \x1b \x1b"), 0);
  EXPECT_TRUE(shown("Responses entered before single responses were kept cannot be verified"));
  EXPECT_FALSE(dir.exists("DEMO.RSP"));
  Three t;
  std::string rsp = t.read("T.RSP");
  // Esc part-way through the second typing, confirmed: nothing saved
  ASSERT_EQ(run_main(22, "t\rv1\r1\r\x1by\x1b \x1b"), 0);
  EXPECT_TRUE(shown("Leave response 1 unverified? Nothing is saved. (Y/N)"));
  EXPECT_EQ(t.read("T.RSP"), rsp);
}

TEST(Change, AVerifiedResponseIsToldThatTheChangeEndsItsVerification) {
  Three dir;
  ASSERT_EQ(run_main(22, "t\rv1\r" + keys(kSp, kRs[0]) + "y\x1b \x1b"), 0);
  ASSERT_EQ(verified(dir.read("T.RSP")).count(1), 1u);
  const Resp now = {{{2, 1}}, {{1, 1}, {3, 1}}, {{1, 2}, {2, 1}}, {{1, 12}}};
  ASSERT_EQ(run_main(22, "t\rc1\ry" + rekeys(kSp, kRs[0], now) + "y\x1b\x1b"), 0);
  EXPECT_TRUE(shown("It is verified: a change ends that. Save the change? (Y/N)"));
  EXPECT_TRUE(verified(dir.read("T.RSP")).empty());
  dir.holds({now, kRs[1], kRs[2]});
}

// The counts of verified responses and differences found in the box, the report's head, NAME.RPT,
// NAME.HTM, NAME.SPS and NAME.CSV's verified column, after one agreeing typing and one with two
// differences.
TEST(Verify, TheCountsInTheBoxTheReportAndTheExports) {
  Three dir;
  Resp second = kRs[1];
  second[0] = {{1, 1}};
  second[1] = {{2, 1}};
  ASSERT_EQ(
      run_main(22, "t\rv1\r" + keys(kSp, kRs[0]) + "y\r" + keys(kSp, second) + "y12\x1b \x1b"), 0);
  ASSERT_EQ(verified(dir.read("T.RSP")), (std::map<long, int>{{1, 0}, {2, 2}}));
  ASSERT_EQ(run_main(22, "t\r"), -1);
  EXPECT_EQ(tallix_test::row_trimmed(last_wait(), 17),
            "                  Verified by a second typing        2");
  EXPECT_EQ(tallix_test::row_trimmed(last_wait(), 18),
            "                  Differences found                  2");
  const std::string head =
      "3 responses, 2 of them verified by a second typing, 2 differences found.";
  dir.def(31);
  ASSERT_EQ(run_main(31, "\r"), -1);
  EXPECT_TRUE(shown(head));
  dir.def(34);
  ASSERT_EQ(run_main(34, "\r "), 0);
  EXPECT_NE(dir.read("T.RPT").find(head), std::string::npos);
  EXPECT_NE(dir.read("T.HTM").find(head), std::string::npos);
  EXPECT_NE(dir.read("T.SPS").find("* " + head), std::string::npos);
  auto rows = lines(dir.read("T.CSV"));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 15), "id,verified,Q1,");
  EXPECT_EQ(rows[1].substr(0, 4), "1,1,");
  EXPECT_EQ(rows[2].substr(0, 4), "2,1,");
  EXPECT_EQ(rows[3].substr(0, 4), "3,0,");
}

// A responses file of version 2 is read as it is, stays version 2 with a new response, and
// becomes version 3, every record kept, at its first change; one of a newer version is refused
// with its message and nothing is written.
TEST(Versions, TwoReadAndMadeThreeAtItsFirstChangeFourRefused) {
  Three dir;
  std::string v3 = dir.read("T.RSP");
  std::string v2 = v3;
  v2[17] = '2';
  dir.write("T.RSP", v2);
  ASSERT_EQ(run_main(22, "t\r"), -1);  // read as before: its counts in the box
  EXPECT_EQ(tallix_test::row_trimmed(last_wait(), 16),
            "                  With a record in T.RSP             3");
  ASSERT_EQ(run_main(22, "t\rv2\r" + keys(kSp, kRs[1]) + "y\x1b \x1b"), 0);
  std::string now = dir.read("T.RSP");
  ASSERT_GT(now.size(), v3.size());
  EXPECT_EQ(now.substr(0, v3.size()), v3);  // the same records and crcs, its head version 3
  EXPECT_EQ(lines(now).back(), "=2," + std::to_string(tallix_test::file_crc("T.DTA")) + ",0");

  // a new response alone leaves a version-2 file as it is
  dir.write("T.RSP", v2);
  dir.write("T.DTA", datatext(kSp, kRs));
  ASSERT_EQ(run_main(22, "t\r\r" + keys(kSp, kRs[0]) + "y\x1b"), 0);
  EXPECT_EQ(dir.read("T.RSP").substr(0, v2.size()), v2);

  std::string v4 = v3;
  v4[17] = '4';
  dir.write("T.RSP", v4);
  std::string dta = dir.read("T.DTA");
  ASSERT_EQ(run_main(22, "t\r \x1b"), 0);
  EXPECT_TRUE(shown("T.RSP was written by a newer TALLIX."));
  EXPECT_EQ(dir.read("T.RSP"), v4);
  EXPECT_EQ(dir.read("T.DTA"), dta);
  EXPECT_FALSE(dir.exists("T.R01"));
}

// A damaged line before the last change is named, with what is wrong, and NAME.RSP may be set
// aside (never deleted).
TEST(Versions, ADamagedLineIsNamedAndTheFileMayBeSetAside) {
  Three dir;
  std::string rsp = dir.read("T.RSP");
  std::size_t at = rsp.find("\r\n+2,") + 2;
  rsp.replace(at, 2, "*7");
  dir.write("T.RSP", rsp);
  ASSERT_EQ(run_main(22, "t\rn"), 0);
  EXPECT_TRUE(shown("T.RSP is damaged at line 3: a response changed that is not there"));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  ASSERT_EQ(run_main(22, "t\ry \x1b"), 0);
  EXPECT_FALSE(dir.exists("T.RSP"));
  EXPECT_EQ(dir.read("T.R01"), rsp);
}

// Everything that recounts from NAME.RSP takes each response's last answers: Add Data 1st Time's
// rebuild of a lost data file, and Delete Response, which shows them (and that it is verified)
// and subtracts them.
TEST(LastAnswers, TheRebuildAndDeleteResponseTakeTheChangedAnswers) {
  Three dir;
  const Resp now = {{{3, 1}}, {{2, 1}, {3, 1}}, {{1, 2}, {3, 1}}, {{2, 7}}};
  ASSERT_EQ(run_main(22, "t\rc2\ry" + rekeys(kSp, kRs[1], now) + "y\x1b\x1b"), 0);
  ASSERT_EQ(run_main(22, "t\rv2\r" + keys(kSp, now) + "y\x1b \x1b"), 0);
  std::string rsp = dir.read("T.RSP");
  std::filesystem::remove(dir.path() / "T.DTA");
  ASSERT_EQ(run_main(21, "t\ry \x1b"), 0);
  EXPECT_TRUE(shown("T.DTA has been made anew from the 3 responses of T.RSP."));
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, {kRs[0], now, kRs[2]}));
  EXPECT_EQ(dir.read("T.RSP"), rsp);
  ASSERT_EQ(run_main(23, "t\r2\ry\r"), 0);
  EXPECT_TRUE(shown(" Response 2 (verified), to be deleted "));
  EXPECT_TRUE(shown("3 Maybe"));  // its changed answer to question 1
  EXPECT_EQ(numbers(dir.read("T.DTA")), counts(kSp, {kRs[0], kRs[2]}));
  EXPECT_EQ(live(dir.read("T.RSP")).count(2), 0u);
}
