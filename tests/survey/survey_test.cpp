/*
 * Builds random and fixed survey data for the tests and compares the program's tallies with those
 * of a separate model. A random profile is drawn first, since a random response takes its question
 * types and choice counts from it. model() turns both into the model's types, tallies them there
 * and widens the result, which same() then holds against a datafile. The demo fixture instead
 * starts from the shipped demo files, copied to a folder of its own.
 */
#include "survey_test.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "program_run.h"
#include "survey_model.h"

namespace svt {

// Handed to the readers as their defect handler: the throw leaves the reader at the first defect,
// so nothing after it is read. A null detail becomes an empty string.
void throwing(const char* file, const defect& what) {
  throw Defect{file, defecttext(what.kind), what.detail ? what.detail : "", what.kind};
}

std::string source() { return tallix_test::source_dir().string(); }
std::string distfile(const std::string& name) { return source() + "/dist/" + name; }

std::string slurp(const std::string& hostpath) {
  std::ifstream f(hostpath, std::ios::binary);
  // A marker rather than an empty string, so that a missing file and an empty one compare as
  // different.
  if (!f) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Bytes a line may hold: any but the zero byte, carriage return, line feed and Ctrl-Z.
static void randomtext(std::mt19937& rng, char* out, int limit) {
  // A quarter of the draws take the full limit, so that the longest line comes up often. The zero
  // byte goes after the text, so out must hold limit + 1 bytes.
  int n = rng() % 4 == 0 ? limit : (int)(rng() % (limit + 1));
  for (int i = 0; i < n; ++i) {
    unsigned char c;
    do c = (unsigned char)(rng() % 256);
    while (c == 0 || c == '\r' || c == '\n' || c == 0x1A);
    out[i] = (char)c;
  }
  out[n] = '\0';
}

// Fills questions 1 to q, with q from 1 to maxq; maxq must be at least 1, being a divisor here.
void randomprofile(std::mt19937& rng, profile* pr, int maxq) {
  std::memset(pr, 0, sizeof *pr);
  survey* sv = &pr->sv;
  sv->q = (unsigned short)(1 + rng() % maxq);
  sv->demog = (unsigned short)(rng() % 3 == 0 ? 1 : 2 + rng() % 8);
  // The title's limit shrinks with the digits of q: 12 questions give 2 + 3 = 5, so at most
  // PROLINE - 5 bytes.
  int head = (int)std::to_string(sv->q).size() + 3;
  randomtext(rng, pr->title, PROLINE - head);
  for (int j = 1; j <= sv->q; ++j) {
    question* qu = &pr->qu[j];
    // With more than one demographic group, question 1 must be of type A with one choice per
    // group; its type and count are then not drawn.
    bool demq = j == 1 && sv->demog > 1;
    qu->type = demq ? 'A' : "ABCD"[rng() % 4];
    unsigned most = rng() % 3 ? 6 : MAXCHOICE;  // mostly few choices, at times up to 40
    sv->choicenum[j] = (short)(demq ? sv->demog : 1 + rng() % most);
    randomtext(rng, qu->text, PROLINE);
    randomtext(rng, qu->summary, PROLINE);
    randomtext(rng, qu->note, rng() % 3 ? PROLINE : 0);
    for (int k = 1; k <= sv->choicenum[j]; ++k) randomtext(rng, qu->choice[k], CHOLINE);
  }
  std::vector<int> as;
  for (int j = 1; j <= sv->q; ++j)
    if (pr->qu[j].type == 'A') as.push_back(j);
  // The shuffle gives two different type A questions in either order. Otherwise the pair stays 0,
  // 0 from the memset.
  if (as.size() >= 2 && rng() % 3) {
    std::shuffle(as.begin(), as.end(), rng);
    pr->pairq[0] = (short)as[0];
    pr->pairq[1] = (short)as[1];
  }
}

// Leaves the id at 0 for the caller to set.
void randomresponse(std::mt19937& rng, const profile* pr, response* rs) {
  std::memset(rs, 0, sizeof *rs);
  for (int j = 1; j <= pr->sv.q; ++j) {
    answer* an = &rs->an[j];
    int n = pr->sv.choicenum[j];
    char type = pr->qu[j].type;
    // In type D a score of 0 is an answer, so -1 marks a choice without one. This is set before
    // the blank test, so blank answers carry it too.
    for (int k = 1; k <= MAXCHOICE; ++k) an->v[k] = type == 'D' ? -1 : 0;
    an->blank = rng() % 5 == 0;
    if (an->blank) continue;
    switch (type) {
      case 'A': an->v[0] = (short)(1 + rng() % n); break;
      case 'B':
        // One mark is certain, so an answer that is not blank never comes out empty; the loop may
        // add more.
        an->v[1 + rng() % n] = 1;
        for (int k = 1; k <= n; ++k)
          if (rng() % 3 == 0) an->v[k] = 1;
        break;
      case 'C': {
        std::vector<int> ch;
        for (int k = 1; k <= n; ++k) ch.push_back(k);
        // Ranks 1 to m go to the first m shuffled choices, without ties or gaps: with ch = 3, 1, 2
        // and m = 2, v[3] = 1, v[1] = 2 and v[2] stays 0.
        std::shuffle(ch.begin(), ch.end(), rng);
        int m = 1 + (int)(rng() % n);
        for (int r = 1; r <= m; ++r) an->v[ch[r - 1]] = (short)r;
        break;
      }
      case 'D':
        // Makes sure of one score; the loop may overwrite it, at times with one of up to 9999.
        an->v[1 + rng() % n] = (short)(rng() % 50);
        for (int k = 1; k <= n; ++k)
          if (rng() % 3 == 0) an->v[k] = (short)(rng() % 4 == 0 ? rng() % 10000 : rng() % 20);
        break;
    }
  }
}

// The profile and the responses in the terms of the tests' survey model.
edm::Survey modelsurvey(const profile* pr) {
  edm::Survey sv;
  sv.title = pr->title;
  sv.demog = pr->sv.demog;
  for (int j = 1; j <= pr->sv.q; ++j) {
    const question& qu = pr->qu[j];
    edm::Question q;
    q.type = qu.type;
    q.text = qu.text;
    q.summary = qu.summary;
    q.note = qu.note;
    for (int k = 1; k <= pr->sv.choicenum[j]; ++k) q.choices.push_back(qu.choice[k]);
    sv.qs.push_back(q);
  }
  // Still question numbers from 1, with 0 for no pair, though question j itself now sits at qs[j -
  // 1].
  sv.pair[0] = pr->pairq[0];
  sv.pair[1] = pr->pairq[1];
  return sv;
}

edm::Response modelresponse(const profile* pr, const response& r) {
  edm::Response x;
  x.id = r.id;
  for (int j = 1; j <= pr->sv.q; ++j) {
    edm::Answer a;
    a.blank = r.an[j].blank;
    // The + 1 takes in v[0], where type A keeps its choice: 3 choices copy v[0] to v[3].
    a.v.assign(r.an[j].v, r.an[j].v + pr->sv.choicenum[j] + 1);
    x.an.push_back(a);
  }
  return x;
}

widedata model(const profile* pr, const std::vector<response>& rs) {
  std::vector<edm::Response> xs;
  for (const response& r : rs) xs.push_back(modelresponse(pr, r));
  return wide(edm::tally(modelsurvey(pr), xs));
}

widedata wide(const edm::Data& d) {
  widedata m;
  m.response = d.response;
  m.skip = d.skip;
  m.mtch = d.mt;
  m.nomtch = d.nmt;
  for (auto [a, b] : d.cells) m.c.push_back({a, b});
  return m;
}

::testing::AssertionResult same(const widedata& m, const datafile& df) {
  // Holds the first difference found; empty means equal. The cell counts are compared before the
  // cells, which keeps i within m.c, and cells must match in order as well as in value.
  std::ostringstream d;
  if (df.hd.response != m.response) d << "response " << df.hd.response << " not " << m.response;
  else if (df.hd.skip != m.skip) d << "skip " << df.hd.skip << " not " << m.skip;
  else if (df.hd.bigtotmtch != m.mtch) d << "bigtotmtch " << df.hd.bigtotmtch << " not " << m.mtch;
  else if (df.hd.bigtotnomtch != m.nomtch)
    d << "bigtotnomtch " << df.hd.bigtotnomtch << " not " << m.nomtch;
  else if (df.ncell != (long)m.c.size()) d << df.ncell << " cells, not " << m.c.size();
  else
    for (long i = 0; i < df.ncell; ++i)
      if (df.c[i].a != m.c[i].a || df.c[i].b != m.c[i].b) {
        d << "cell " << i << " is " << df.c[i].a << "," << df.c[i].b << " not " << m.c[i].a << ","
          << m.c[i].b;
        break;
      }
  if (d.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << d.str();
}

std::vector<response> demoreturns() {
  // per return: q1, q2 (0 = blank), q3 the choices marked, q4 the choices in rank order,
  // q5 choice:score pairs, q6 (0 = blank); as make-demo.py lists them
  struct ret {
    int q1, q2;
    std::vector<int> q3, q4;
    std::vector<std::pair<int, int>> q5;
    int q6;
  };
  const std::vector<ret> R = {
      {1, 1, {1, 2}, {2, 3, 1}, {{1, 6}, {2, 4}}, 1},
      {1, 2, {1, 3}, {2, 1}, {{1, 8}}, 2},
      {1, 2, {1}, {3, 2, 1, 4}, {{1, 5}, {2, 10}, {3, 2}}, 3},
      {1, 3, {3}, {2}, {{2, 12}}, 3},
      {1, 0, {1, 3, 4}, {1, 2}, {{1, 4}}, 2},
      {2, 1, {1, 4}, {3, 1}, {{3, 6}}, 1},
      {2, 3, {1, 3, 5}, {2, 3}, {}, 4},
      {2, 4, {3}, {1, 3, 2}, {{1, 2}, {3, 4}}, 2},
      {2, 2, {}, {4, 2}, {{1, 1}}, 2},
      {2, 2, {1, 2}, {3}, {{1, 3}, {3, 8}}, 0},
      {2, 1, {1, 4, 5}, {}, {{2, 3}}, 2},
      {3, 1, {1, 2}, {1, 4}, {{1, 10}, {2, 2}}, 1},
      {3, 2, {2}, {4, 1, 2, 3}, {{1, 12}}, 1},
      {3, 2, {1, 2, 3}, {2, 1}, {{1, 9}, {3, 3}}, 2},
      {3, 0, {2}, {1}, {{1, 7}}, 3},
      {3, 3, {1}, {2, 3}, {{1, 11}, {2, 1}}, 3},
      {0, 2, {1, 3}, {2, 1}, {{2, 5}}, 2},
      {0, 3, {3}, {}, {{1, 2}}, 4},
      {0, 1, {1, 2, 5}, {3, 2, 1}, {}, 0},
  };
  std::vector<response> out;
  for (const ret& r : R) {
    response rs;
    std::memset(&rs, 0, sizeof rs);
    // Question 5 is scored, so its unscored choices need -1 as in randomresponse; the memset's 0
    // would count as a score.
    for (int k = 1; k <= MAXCHOICE; ++k) rs.an[5].v[k] = -1;
    auto one = [&](int j, int v) {
      rs.an[j].blank = v == 0;
      rs.an[j].v[0] = (short)v;
    };
    one(1, r.q1);
    one(2, r.q2);
    one(6, r.q6);
    rs.an[3].blank = r.q3.empty();
    for (int c : r.q3) rs.an[3].v[c] = 1;
    rs.an[4].blank = r.q4.empty();
    // The list names choices in rank order but v is indexed by choice: {2, 3, 1} gives v[2] = 1,
    // v[3] = 2, v[1] = 3.
    for (size_t i = 0; i < r.q4.size(); ++i) rs.an[4].v[r.q4[i]] = (short)(i + 1);
    rs.an[5].blank = r.q5.empty();
    for (auto [c, s] : r.q5) rs.an[5].v[c] = (short)s;
    out.push_back(rs);
  }
  return out;
}

profile DemoRsp::pr;
datafile DemoRsp::df;
char DemoRsp::buf[MAXDTABYTES];

// The profile and data are static, shared by the fixture's tests, so each test loads them afresh
// here.
void DemoRsp::SetUp() {
  readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
  dir.write("DEMO.PRO", slurp(distfile("DEMO.PRO")));
  dir.write("DEMO.DTA", slurp(distfile("DEMO.DTA")));
  readdata("DEMO.DTA", &pr.sv, &df, throwing);
  // Comes last because the new responses file starts from the response count just read and the crc
  // of the DEMO.DTA just written.
  ASSERT_TRUE(rspstart("DEMO.RSP", df.hd.response, tallix_test::file_crc("DEMO.DTA"), why)) << why;
}

}  // namespace svt
