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
