// The profile edits against the model: random legal surveys with random responses and random
// edits, each checked against the tally of the same responses entered under the edited profile;
// and the rules and limits case by case.
#include <gtest/gtest.h>

#include <cstring>

#include "edit_test.h"
#include "screen_test.h"

using namespace edt;
using edm::rnd;

namespace {

// Whether the rules allow the edit of this case, worked out here.
bool allowed(const Case& c, const profedit& ed) {
  const edm::Survey& sv = c.sv;
  bool groups = sv.demog > 1;
  int qn = ed.qn;
  switch (ed.kind) {
    case ADDQ: return sv.q() < MAXQ && !(groups && qn == 1);
    case DELQ: return sv.q() > 1 && !(groups && qn == 1);
    case ADDCH: return sv.n(qn) < MAXCHOICE && !(groups && qn == 1 && sv.demog >= MAXDEMOG);
    case DELCH: {
      if (sv.n(qn) <= 1 || (groups && qn == 1 && sv.demog <= 2)) return false;
      bool inpair = sv.pair[0] == qn || sv.pair[1] == qn;
      bool needs = sv.qs[(size_t)qn - 1].type != 'A' || (inpair && !ed.droppair);
      if (!needs || c.rsp == Rsp::nodata) return true;
      if (c.rsp == Rsp::none) return false;
      int typed = 0;  // base responses deleted by typing them in
      for (const edm::Record& r : c.recs) typed += r.sign < 0 && r.r.id == 0;
      return c.base - typed == 0;
    }
  }
  return false;
}

// The answers a removal takes away, counted here.
long touched(const Case& c, const profedit& ed) {
  if (c.rsp == Rsp::nodata) return 0;
  long n = 0;
  for (const edm::Response& r : c.truth) {
    const edm::Answer& a = r.an[(size_t)ed.qn - 1];
    if (a.blank) continue;
    if (ed.kind == DELQ) ++n;
    if (ed.kind != DELCH) continue;
    char type = c.sv.qs[(size_t)ed.qn - 1].type;
    int v = type == 'A' ? (a.v[0] == ed.ch) : a.v[(size_t)ed.ch];
    n += type == 'D' ? v >= 0 : v > 0;
  }
  return n;
}

profedit randedit(std::mt19937& g, const edm::Survey& sv) {
  int q = sv.q();
  switch (rnd(g, 0, 3)) {
    case 0: return addq(rnd(g, 1, q + 1), edm::randquestion(g));
    case 1: return delq(rnd(g, 1, q));
    case 2: return addch(rnd(g, 1, q), "Added " + std::to_string(rnd(g, 1, 99)));
  }
  int qn = rnd(g, 1, q);
  return delch(qn, rnd(g, 1, sv.n(qn)), rnd(g, 0, 1) == 1);
}

const char* kindname(int k) {
  return k == ADDQ    ? "add question"
         : k == DELQ  ? "delete question"
         : k == ADDCH ? "add choice"
                      : "remove choice";
}

}  // namespace

TEST(Property, EveryEditLeavesTheTallyOfTheEditedResponses) {
  const Rsp modes[] = {Rsp::none, Rsp::all, Rsp::part, Rsp::nodata};
  int done = 0, refused = 0;
  for (int it = 0; it < 160; ++it) {
    SCOPED_TRACE("seed " + std::to_string(it));
    std::mt19937 g(104729u * (unsigned)it + 3u);
    tallix_test::TempFolder dir;
    Case c = randcase(g, modes[it % 4]);
    writecase(dir.path(), c);
    std::string pro = propath(dir.path());
    for (int e = 0; e < 6; ++e) {
      profedit ed = randedit(g, c.sv);
      SCOPED_TRACE(std::string("edit ") + std::to_string(e) + ": " + kindname(ed.kind) + " " +
                   std::to_string(ed.qn) + " " + std::to_string(ed.ch) +
                   (ed.droppair ? " dropping the pair" : ""));
      std::vector<std::string> before = snapshot(dir.path());
      bool want = allowed(c, ed);
      editinfo info{};
      char why[81];
      bool ok = editprepare(pro.c_str(), &ed, &info, why, throwing);
      ASSERT_EQ(ok, want) << why;
      EXPECT_EQ(info.hasdta, c.rsp != Rsp::nodata);
      EXPECT_EQ(info.hasrsp, c.rsp == Rsp::all || c.rsp == Rsp::part);
      long touch = info.touch;
      if (info.touch != 0 || ok) {
        EXPECT_EQ(info.responses, (long)c.truth.size());
      }
      if (ed.kind == DELQ || ed.kind == DELCH) {
        // a refusal by the profile's rules comes before the data file is read
        if (ok || touch != 0) {
          EXPECT_EQ(touch, touched(c, ed));
        }
      } else {
        EXPECT_EQ(touch, 0);
      }
      if (!ok) {
        EXPECT_GT(std::strlen(why), 10u);
        EXPECT_EQ(snapshot(dir.path()), before) << "a refused edit changed a file";
        ++refused;
        continue;
      }
      ASSERT_TRUE(editcommit(why)) << why;
      apply(c, ed);
      ASSERT_TRUE(ondisk(dir.path(), c));
      ++done;
    }
  }
  // the mix is wide enough to mean something
  EXPECT_GT(done, 400);
  EXPECT_GT(refused, 60);
}

namespace {

// Five questions (A, B, C, D, C), four responses kept one by one, the last of them changed.
Case fivequestions() {
  auto q = [](char type, int n) {
    edm::Question qu{type, std::string("Q") + type, "S", "", {}};
    for (int k = 1; k <= n; ++k) qu.choices.push_back("c" + std::to_string(k));
    return qu;
  };
  Case c;
  c.rsp = Rsp::all;
  c.sv.title = "Odd answers";
  c.sv.qs = {q('A', 3), q('B', 4), q('C', 5), q('D', 4), q('C', 4)};
  const std::vector<std::vector<std::vector<int>>> answers = {
      {{2}, {1, 0, 1, 0}, {2, 0, 1, 0, 0}, {-1, 5, 0, -1}, {1, 0, 0, 0}},
      {{3}, {}, {0, 1, 0, 0, 0}, {12, -1, -1, 3}, {}},
      {{1}, {0, 1, 0, 0}, {}, {-1, 7, -1, -1}, {0, 2, 1, 0}},
      {{2}, {1, 1, 1, 1}, {3, 1, 2, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 4}},
  };
  for (size_t i = 0; i < answers.size(); ++i) {
    edm::Record rc;
    rc.r = resp(c.sv, answers[i], (long)i + 1);
    c.recs.push_back(rc);
    c.truth.push_back(rc.r);
  }
  // response 4 changed: its last answers are those of its * record
  edm::Record ch;
  ch.kind = '*';
  ch.r = resp(c.sv, {{1}, {0, 0, 0, 1}, {1, 0, 0, 0, 2}, {-1, -1, 9, -1}, {}}, 4);
  c.recs.push_back(ch);
  c.truth[3] = ch.r;
  return c;
}

}  // namespace

// Records whose answers stand otherwise than the responses file writes them (a number with a
// leading zero, a C choice given rank 0, which is not ranked) are read as the same answers; an
// edit writes every record again as the file writes it, those as well, whether it copies the
// answers it does not change or tallies the responses afresh.
TEST(Rewrite, AnswersNotAsTheFileWritesThemComeOutAsItWritesThem) {
  const Case c = fivequestions();
  // the same answers otherwise written
  const std::pair<const char*, const char*> odd[] = {
      {",2,1 3,", ",02,1 3,"},                    // response 1: A choice 2 as 02
      {",2=1,1=12 4=3,", ",2=1 4=0,1=012 4=3,"},  // response 2: a C rank 0, a D score 012
      {",2=2 3=1", ",1=0 2=2 3=1"},               // response 3: a C rank 0
      {",4,1=1 5=2,3=9,", ",04,1=01 5=2,3=9,"},   // the change of response 4: B 04, C rank 01
  };
  const profedit edits[] = {delq(2),     delq(5),     delch(3, 1),     delch(5, 2),
                            delch(2, 4), delch(4, 1), addq(2, newq()), addch(3, "More")};
  for (const profedit& ed : edits) {
    SCOPED_TRACE(std::string(kindname(ed.kind)) + " " + std::to_string(ed.qn) + " " +
                 std::to_string(ed.ch));
    tallix_test::TempFolder dir;
    writecase(dir.path(), c);
    std::string rsp = slurp(dir.path() / "S.RSP");
    for (const auto& [from, to] : odd) {
      size_t at = rsp.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      rsp.replace(at, std::strlen(from), to);
    }
    spill(dir.path() / "S.RSP", rsp);
    editinfo info{};
    char why[81];
    ASSERT_TRUE(editprepare(propath(dir.path()).c_str(), &ed, &info, why, throwing)) << why;
    ASSERT_TRUE(editcommit(why)) << why;
    Case m = c;
    apply(m, ed);
    EXPECT_TRUE(ondisk(dir.path(), m));
  }
}

// An edit prepared after another, which was not put in place, is the one written: nothing of the
// first one's reading of the responses stands for the second.
TEST(Rewrite, AnEditPreparedAfterAnotherIsTheOneWritten) {
  const Case c = fivequestions();
  const std::pair<profedit, profedit> pairs[] = {
      {delch(3, 1), delq(2)},     {delch(3, 1), delch(5, 2)},     {delch(5, 2), delch(3, 2)},
      {delch(3, 1), delch(3, 2)}, {delch(3, 1), addq(4, newq())},
  };
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(std::string(kindname(second.kind)) + " " + std::to_string(second.qn) + " " +
                 std::to_string(second.ch));
    tallix_test::TempFolder dir;
    writecase(dir.path(), c);
    editinfo info{};
    char why[81];
    // as TLXMAKE prepares them: NAME.RSP told apart from NAME.DTA once, at the command's start
    const std::string pro = propath(dir.path());
    ASSERT_TRUE(editprepare(pro.c_str(), &first, &info, why, throwing, true)) << why;
    ASSERT_TRUE(editprepare(pro.c_str(), &second, &info, why, throwing, true)) << why;
    ASSERT_TRUE(editcommit(why)) << why;
    Case m = c;
    apply(m, second);
    EXPECT_TRUE(ondisk(dir.path(), m));
  }
}

// The responses kept one by one that do not give the data file's counts (NAME.RSP agreeing with
// NAME.DTA by its CRC, a count of NAME.DTA changed), or give fewer responses than it holds: a
// choice that only they can count anew is refused with the reason, and nothing changes.
TEST(Rewrite, ResponsesThatDoNotGiveTheCountsAreNotTalliedAfresh) {
  const Case c = fivequestions();
  struct {
    const char* name;
    int line;  // the data file's line changed: 0 the header (one response more), else a cell's
    const char* said;
  } cases[] = {
      {"a count of question 2", 1 + edm::place(c.sv, 0, 1, 2, 1),
       "The responses kept one by one do not give the data file's counts"},
      {"a rank point of question 5", 1 + edm::place(c.sv, 0, 1, 5, 2),
       "The responses kept one by one do not give the data file's counts"},
      {"one response more", 0, "Only 4 of the 5 responses were kept one by one"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    tallix_test::TempFolder dir;
    writecase(dir.path(), c);
    const std::string dta = slurp(dir.path() / "S.DTA");
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = dta.find("\r\n", at)) != std::string::npos; at = nl + 2)
      lines.push_back(dta.substr(at, nl - at));
    std::string& l = lines[(size_t)k.line];
    l = std::to_string(std::stoi(l) + 1) + l.substr(l.find(','));  // its first number one more
    std::string moved;
    for (const std::string& x : lines) moved += x + "\r\n";
    spill(dir.path() / "S.DTA", moved);
    // every crc of NAME.RSP that of the data file as it now is
    std::string rsp = slurp(dir.path() / "S.RSP");
    const std::string was = std::to_string(crc32(dta.data(), (long)dta.size()));
    const std::string now = std::to_string(crc32(moved.data(), (long)moved.size()));
    for (size_t at; (at = rsp.find("," + was)) != std::string::npos;)
      rsp.replace(at, was.size() + 1, "," + now);
    spill(dir.path() / "S.RSP", rsp);
    std::vector<std::string> before = snapshot(dir.path());
    editinfo info{};
    char why[81];
    profedit ed = delch(3, 1);
    EXPECT_FALSE(editprepare(propath(dir.path()).c_str(), &ed, &info, why, throwing));
    EXPECT_NE(std::string(why).find(k.said), std::string::npos) << why;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}
