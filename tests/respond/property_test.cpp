// Random legal surveys, random sequences of responses added and deleted (typed in through the
// screens, or saved and deleted by the program's own routine): after every change NAME.DTA equals
// the tally of the responses that remain, worked out here cell by cell, and NAME.RSP's live
// responses are exactly those kept one by one.
#include <gtest/gtest.h>

#include <memory>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TLXRESP.h"
#include "respond_test.h"

using namespace rst;

namespace {

// Draws a survey of 1 to 6 questions that keeps the rules counts() relies on: demog is 1, or else
// question 1 is type A with exactly demog choices. The choice numbers start at 1, and so do the
// question numbers held in pa and pb.
Spec randomspec(std::mt19937& g) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  Spec sp;
  int q = pick(1, 6);
  sp.demog = pick(0, 1) ? 1 : pick(2, 4);
  if (q == 1) sp.demog = 1;
  for (int j = 0; j < q; ++j) {
    Q qu{"ABCD" [pick(0, 3)], {}};
    int n = pick(1, 6);
    // The groups are the choice numbers of question 1. With demog 3 and a fourth choice, a
    // response marking 4 would fall into no block of counts().
    if (j == 0 && sp.demog > 1) {
      qu.type = 'A';
      n = sp.demog;
    }
    for (int c = 1; c <= n; ++c) qu.choices.push_back("Choice " + std::to_string(c));
    sp.qs.push_back(qu);
  }
  // The pair needs two different type A questions, which the shuffle of their numbers gives;
  // otherwise pa and pb stay 0 and no matches are counted.
  std::vector<int> as;
  for (int j = 0; j < q; ++j)
    if (sp.qs[j].type == 'A') as.push_back(j + 1);
  if (as.size() >= 2 && pick(0, 1)) {
    std::shuffle(as.begin(), as.end(), g);
    sp.pa = as[0];
    sp.pb = as[1];
  }
  return sp;
}

// An empty map stands for a blank question, drawn one time in four; a question not skipped gets at
// least one choice, so the two cases never mix.
Resp randomresp(const Spec& sp, std::mt19937& g) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  Resp r(sp.qs.size());
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    if (pick(0, 3) == 0) continue;  // left blank
    const Q& q = sp.qs[j];
    int n = (int)q.choices.size();
    std::vector<int> cs;
    for (int c = 1; c <= n; ++c) cs.push_back(c);
    std::shuffle(cs.begin(), cs.end(), g);
    // The first m choices of the shuffled list are answered. For type C the position gives the
    // rank, so ranks run from 1 without a gap: the order 3, 1, 2 with m = 2 gives choice 3 rank 1
    // and choice 1 rank 2.
    int m = q.type == 'A' ? 1 : pick(1, n);
    for (int i = 0; i < m; ++i)
      r[j][cs[i]] = q.type == 'C' ? i + 1 : q.type == 'D' ? pick(0, 60) : 1;
  }
  return r;
}

// The program's record of a response.
response torecord(const Spec& sp, const Resp& r, long id) {
  response rs{};
  rs.id = id;
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    answer& a = rs.an[j + 1];
    // Must come before the answers are filled in: it marks the question blank and sets the
    // no-entry values, which for type D are -1, as 0 is a real score.
    noanswer(sp.qs[j].type, (short)sp.qs[j].choices.size(), &a);
    for (auto [c, v] : r[j]) {
      a.blank = false;
      if (sp.qs[j].type == 'A') a.v[0] = (short)c;
      else a.v[c] = (short)v;
    }
  }
  return rs;
}

TEST(Property, TallyOfTheRemainingResponses) {
  std::mt19937 g(20240612);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  for (int round = 0; round < 40; ++round) {
    Spec sp = randomspec(g);
    SCOPED_TRACE("round " + std::to_string(round) + "\n" + protext(sp));
    Folder dir;
    dir.write("T.PRO", protext(sp));
    std::vector<Resp> base;
    for (int i = pick(0, 4); i > 0; --i) base.push_back(randomresp(sp, g));
    dir.write("T.DTA", datatext(sp, base));
    std::map<long, Resp> kept;
    long next = 1;

    auto check = [&](int op) {
      std::vector<Resp> all = base;
      std::map<long, std::string> want;
      for (const auto& [id, r] : kept) {
        all.push_back(r);
        want[id] = rsptext(sp, r);
      }
      ASSERT_EQ(numbers(dir.read("T.DTA")), counts(sp, all)) << "after change " << op;
      if (dir.exists("T.RSP")) {
        ASSERT_EQ(live(dir.read("T.RSP")), want) << "after change " << op;
        // the last record names the data file as it is
        auto ls = lines(dir.read("T.RSP"));
        std::string last = ls.back();
        std::string crc = ls.size() == 1 ? last.substr(last.rfind(',') + 1)
                                         : last.substr(last.find(',') + 1);
        crc = crc.substr(0, crc.find(','));
        ASSERT_EQ(crc, std::to_string(tallix_test::file_crc("T.DTA"))) << "after change " << op;
      }
    };

    for (int op = 0; op < 25; ++op) {
      int kind = pick(0, 9);
      if (kind < 2) {
        // typed in through the screens, from the program's start
        Resp r = randomresp(sp, g);
        ASSERT_EQ(run_main(22, "t\r\r" + keys(sp, r) + "y\x1b"), 0);
        kept[next++] = r;
      } else {
        int st = run(
            [&] {
              // the survey opened as a command of the program opens it, on a record of this
              // change's own
              auto os = std::make_unique<opensv>();
              survnew(os.get());
              survpaths(os.get(), "", "T");
              survtake(os.get());
              survcheck(os.get());
              ASSERT_EQ(os->nextid, next);
              if (kind < 7 || (kept.empty() && base.empty())) {
                Resp r = randomresp(sp, g);
                response rs = torecord(sp, r, 0);
                ASSERT_TRUE(saveresp(os.get(), &rs, 1));
                ASSERT_EQ(rs.id, next);
                kept[next++] = r;
              } else if (kind < 9 && !kept.empty()) {
                auto it = kept.begin();
                std::advance(it, pick(0, (int)kept.size() - 1));
                response rs = torecord(sp, it->second, it->first);
                ASSERT_TRUE(saveresp(os.get(), &rs, -1));
                kept.erase(it);
              } else if (!base.empty()) {
                int i = pick(0, (int)base.size() - 1);
                response rs = torecord(sp, base[i], 0);
                ASSERT_TRUE(saveresp(os.get(), &rs, -1));
                base.erase(base.begin() + i);
              }
            },
            "");
        ASSERT_EQ(st, -2) << "a change was refused at change " << op;
      }
      check(op);
    }
  }
}

}  // namespace
