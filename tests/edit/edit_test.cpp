#include "edit_test.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace edt {

void throwing(const char* file, const char* what) { throw Defect{file, what}; }

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void spill(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string propath(const std::filesystem::path& dir) { return (dir / "S.PRO").string(); }

Case randcase(std::mt19937& g, Rsp rsp, int maxq, int maxresp) {
  using edm::rnd;
  Case c;
  c.rsp = rsp;
  c.sv = edm::randsurvey(g, maxq);
  if (rsp == Rsp::nodata) return c;
  int n = rnd(g, 0, maxresp);
  if (rsp == Rsp::part) c.base = rnd(g, 1, n + 1);
  else if (rsp == Rsp::none) c.base = n;
  for (int i = 0; i < c.base; ++i) c.truth.push_back(edm::randresponse(g, c.sv));
  long id = 0;
  for (int i = c.base; i < n + (rsp == Rsp::none ? 0 : rnd(g, 0, 4)); ++i) {
    edm::Record rc;
    rc.r = edm::randresponse(g, c.sv);
    rc.r.id = ++id;
    c.recs.push_back(rc);
    c.truth.push_back(rc.r);
  }
  if (rsp == Rsp::none) return c;
  // some responses deleted again: by their number, and a base response typed in
  int dels = rnd(g, 0, 3);
  for (int i = 0; i < dels && !c.recs.empty(); ++i) {
    edm::Record victim = c.recs[(size_t)rnd(g, 0, (int)c.recs.size() - 1)];
    if (victim.sign < 0) continue;
    bool gone = false;
    for (const edm::Record& r : c.recs)
      if (r.sign < 0 && r.r.id == victim.r.id) gone = true;
    if (gone) continue;
    edm::Record del;
    del.sign = -1;
    del.r.id = victim.r.id;
    c.recs.push_back(del);
    for (size_t k = 0; k < c.truth.size(); ++k)
      if (c.truth[k].id == victim.r.id) {
        c.truth.erase(c.truth.begin() + (long)k);
        break;
      }
  }
  if (c.base > 0 && rnd(g, 0, 2) == 0) {
    // the first base response deleted by typing it in: the records keep the head line's base
    edm::Record del;
    del.sign = -1;
    del.r = c.truth[0];
    del.r.id = 0;
    c.recs.push_back(del);
    c.truth.erase(c.truth.begin());
  }
  return c;
}

void writecase(const std::filesystem::path& dir, const Case& c) {
  spill(dir / "S.PRO", edm::protext(c.sv));
  if (c.rsp == Rsp::nodata) return;
  std::string dta = edm::dtatext(c.sv, edm::tally(c.sv, c.truth));
  spill(dir / "S.DTA", dta);
  if (c.rsp == Rsp::none) return;
  unsigned long crc = crc32(dta.data(), (long)dta.size());
  spill(dir / "S.RSP", edm::rsptext(c.sv, c.base, crc, c.recs));
}

std::vector<std::string> snapshot(const std::filesystem::path& dir) {
  return {slurp(dir / "S.PRO"), slurp(dir / "S.DTA"), slurp(dir / "S.RSP"), slurp(dir / "S.EDT")};
}

static void text(char* out, int cap, const std::string& s) { std::snprintf(out, (size_t)cap, "%s", s.c_str()); }

profedit addq(int at, const edm::Question& nq) {
  profedit ed{};
  ed.kind = ADDQ;
  ed.qn = (short)at;
  ed.nq.type = nq.type;
  text(ed.nq.text, PROLINE + 1, nq.text);
  text(ed.nq.summary, PROLINE + 1, nq.summary);
  text(ed.nq.note, PROLINE + 1, nq.note);
  ed.nchoice = (short)nq.choices.size();
  for (size_t k = 0; k < nq.choices.size(); ++k) text(ed.nq.choice[k + 1], CHOLINE + 1, nq.choices[k]);
  return ed;
}

profedit delq(int at) {
  profedit ed{};
  ed.kind = DELQ;
  ed.qn = (short)at;
  return ed;
}

profedit addch(int qn, const std::string& title) {
  profedit ed{};
  ed.kind = ADDCH;
  ed.qn = (short)qn;
  text(ed.nq.choice[1], CHOLINE + 1, title);
  return ed;
}

profedit delch(int qn, int k, bool droppair) {
  profedit ed{};
  ed.kind = DELCH;
  ed.qn = (short)qn;
  ed.ch = (short)k;
  ed.droppair = droppair;
  return ed;
}

void apply(Case& c, const profedit& ed) {
  std::vector<edm::Response> rr;
  for (const edm::Record& r : c.recs) rr.push_back(r.r);
  for (std::vector<edm::Response>* rs : {&c.truth, &rr}) {
    // a record of a deletion by number has no answers: it is carried as it is
    std::vector<edm::Response> keep;
    std::vector<size_t> where;
    for (size_t i = 0; i < rs->size(); ++i)
      if ((*rs)[i].an.size() == (size_t)c.sv.q()) {
        keep.push_back((*rs)[i]);
        where.push_back(i);
      }
    edm::Survey sv = c.sv;
    switch (ed.kind) {
      case ADDQ: {
        edm::Question nq;
        nq.type = ed.nq.type;
        nq.text = ed.nq.text;
        nq.summary = ed.nq.summary;
        nq.note = ed.nq.note;
        for (int k = 1; k <= ed.nchoice; ++k) nq.choices.push_back(ed.nq.choice[k]);
        edm::addq(sv, keep, ed.qn, nq);
        break;
      }
      case DELQ: edm::delq(sv, keep, ed.qn); break;
      case ADDCH: edm::addch(sv, keep, ed.qn, ed.nq.choice[1]); break;
      case DELCH: edm::delch(sv, keep, ed.qn, ed.ch, ed.droppair); break;
    }
    for (size_t i = 0; i < keep.size(); ++i) (*rs)[where[i]] = keep[i];
    if (rs == &rr) c.sv = sv;
  }
  for (size_t i = 0; i < rr.size(); ++i) c.recs[i].r = rr[i];
}

::testing::AssertionResult ondisk(const std::filesystem::path& dir, const Case& c) {
  std::string pro = slurp(dir / "S.PRO");
  if (pro != edm::protext(c.sv))
    return ::testing::AssertionFailure() << "S.PRO is\n" << pro << "\nnot\n" << edm::protext(c.sv);
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.rfind("~TX", 0) == 0 || n == "S.EDT")
      return ::testing::AssertionFailure() << n << " is left";
  }
  std::string dta = slurp(dir / "S.DTA");
  if (c.rsp == Rsp::nodata) {
    if (dta != "<missing>") return ::testing::AssertionFailure() << "S.DTA appeared";
    return ::testing::AssertionSuccess();
  }
  edm::Data want = edm::tally(c.sv, c.truth), got = edm::dtaparse(dta);
  if (!(got == want)) {
    std::ostringstream m;
    m << "S.DTA differs from the tally: header " << got.response << "," << got.skip << ","
      << got.mt << "," << got.nmt << " against " << want.response << "," << want.skip << ","
      << want.mt << "," << want.nmt << "; cells " << got.cells.size() << " against "
      << want.cells.size();
    for (size_t i = 0; i < got.cells.size() && i < want.cells.size(); ++i)
      if (got.cells[i] != want.cells[i]) {
        m << "; first difference at cell " << i << ": " << got.cells[i].first << ","
          << got.cells[i].second << " against " << want.cells[i].first << ","
          << want.cells[i].second;
        break;
      }
    return ::testing::AssertionFailure() << m.str();
  }
  if (dta != edm::dtatext(c.sv, want)) return ::testing::AssertionFailure() << "S.DTA's bytes differ";
  std::string rsp = slurp(dir / "S.RSP");
  if (c.rsp == Rsp::none) {
    if (rsp != "<missing>") return ::testing::AssertionFailure() << "S.RSP appeared";
    return ::testing::AssertionSuccess();
  }
  int base = -1;
  std::vector<unsigned long> crcs;
  std::vector<edm::Record> recs = edm::rspparse(c.sv, rsp, &base, &crcs);
  unsigned long crc = crc32(dta.data(), (long)dta.size());
  if (base != c.base) return ::testing::AssertionFailure() << "S.RSP's base is " << base;
  for (unsigned long k : crcs)
    if (k != crc) return ::testing::AssertionFailure() << "S.RSP holds a crc not of S.DTA";
  if (recs.size() != c.recs.size())
    return ::testing::AssertionFailure() << "S.RSP has " << recs.size() << " records, not " << c.recs.size();
  for (size_t i = 0; i < recs.size(); ++i) {
    const edm::Record &a = recs[i], &b = c.recs[i];
    if (a.sign != b.sign || a.r.id != b.r.id)
      return ::testing::AssertionFailure() << "record " << i + 1 << " is another";
    if (a.r.an.size() != b.r.an.size())
      return ::testing::AssertionFailure() << "record " << i + 1 << " has other answers";
    for (size_t n = 0; n < a.r.an.size(); ++n)
      if (edm::answertext(c.sv.qs[n], a.r.an[n]) != edm::answertext(c.sv.qs[n], b.r.an[n]))
        return ::testing::AssertionFailure()
               << "record " << i + 1 << " question " << n + 1 << ": "
               << edm::answertext(c.sv.qs[n], a.r.an[n]) << " against "
               << edm::answertext(c.sv.qs[n], b.r.an[n]);
  }
  if (rsp != edm::rsptext(c.sv, c.base, crc, c.recs))
    return ::testing::AssertionFailure() << "S.RSP's bytes differ";
  return ::testing::AssertionSuccess();
}

}  // namespace edt
