// The largest legal survey for the benchmarks: 100 questions of 40 choices (the first, the
// groups' question, of 9), all four types in turn, 9 groups, the longest texts, compared pair 4
// and 8; and a folder holding it with any number of random responses kept one by one in NAME.RSP.
// The files are written by the tests' own model of the survey files (tests/support/
// survey_model.h), not by the survey library the programs under measure are built on: the
// responses are tallied a response at a time and their records written as they come.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "screen_test.h"
#include "survey_model.h"

namespace bench {

constexpr int kQ = 100, kChoices = 40, kDemog = 9;
// The longest lines of a profile (docs/survey-files.md): a head, question or further line, and a
// choice line.
constexpr int kLine = 98, kChoiceLine = 48;

inline std::string filltext(const char* stem, int n, int len) {
  std::string t = std::string(stem) + " " + std::to_string(n) + " ";
  while (static_cast<int>(t.size()) < len) t += "abcdefghij"[t.size() % 10];
  return t.substr(0, len);
}

inline edm::Survey largestsurvey() {
  edm::Survey sv;
  sv.title = filltext("The largest survey", 0, 90);
  sv.demog = kDemog;
  for (int j = 1; j <= kQ; ++j) {
    edm::Question qu;
    qu.type = j == 1 ? 'A' : "ABCD"[j % 4];
    qu.text = filltext("Question", j, kLine);
    qu.summary = filltext("Summary", j, kLine);
    qu.note = "Note " + std::to_string(j);
    for (int k = 1; k <= (j == 1 ? kDemog : kChoices); ++k)
      qu.choices.push_back(filltext("Choice", k, kChoiceLine));
    sv.qs.push_back(qu);
  }
  sv.pair[0] = 4;  // two A questions
  sv.pair[1] = 8;
  return sv;
}

// A random response: a tenth of the answers blank; A one choice; B about a quarter of the choices
// and one more; C 1 to 10 choices ranked; D about a third of the choices scored 0 to 20, and one
// more.
inline void randomresponse(std::mt19937& rng, const edm::Survey& sv, edm::Response* rs) {
  rs->an.resize(static_cast<size_t>(sv.q()));
  for (int j = 1; j <= sv.q(); ++j) {
    edm::Answer& an = rs->an[static_cast<size_t>(j) - 1];
    int n = sv.n(j);
    char type = sv.qs[static_cast<size_t>(j) - 1].type;
    an.v.assign(static_cast<size_t>(n) + 1, type == 'D' ? -1 : 0);
    an.blank = rng() % 10 == 0;
    if (an.blank) continue;
    if (type == 'A') {
      an.v[0] = static_cast<int>(1 + rng() % n);
    } else if (type == 'B') {
      for (int k = 1; k <= n; ++k) an.v[static_cast<size_t>(k)] = rng() % 4 == 0;
      an.v[1 + rng() % n] = 1;
    } else if (type == 'C') {
      std::vector<int> ch;
      for (int k = 1; k <= n; ++k) ch.push_back(k);
      std::shuffle(ch.begin(), ch.end(), rng);
      int m = 1 + static_cast<int>(rng() % 10);
      for (int r = 1; r <= m; ++r) an.v[static_cast<size_t>(ch[static_cast<size_t>(r) - 1])] = r;
    } else {
      for (int k = 1; k <= n; ++k)
        if (rng() % 3 == 0) an.v[static_cast<size_t>(k)] = static_cast<int>(rng() % 21);
      an.v[1 + rng() % n] = static_cast<int>(rng() % 21);
    }
  }
}

// A folder /tmp/<stem>.XXXXXX holding LARGE.PRO, LARGE.DTA and LARGE.RSP with `responses`
// responses, and tallix.def naming the current folder with `code`; removed at the end. A response
// that would take a count past 32767 is passed over for another, as the program refuses it. Only
// the last record's CRC is ever checked against NAME.DTA, and the head line's (the empty data
// file's) when there is no record: the other records carry 0.
struct Largest {
  std::filesystem::path dir;
  long responses;
  Largest(const char* stem, long n, int code) : responses(n) {
    std::string tmpl = std::string("/tmp/") + stem + ".XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\"," << code << ",0";
    const edm::Survey sv = largestsurvey();
    std::ofstream(dir / "LARGE.PRO", std::ios::binary) << edm::protext(sv);
    edm::Tally t(sv);
    std::string dta = (dir / "LARGE.DTA").string();
    std::ofstream(dta, std::ios::binary) << edm::dtatext(sv, t.data());
    std::ofstream rsp(dir / "LARGE.RSP", std::ios::binary);
    rsp << edm::rsphead(0, tallix_test::file_crc(dta));
    std::mt19937 rng(1);
    edm::Record rc;
    for (long id = 1, tries = 0; id <= n; ++tries) {
      if (tries > 4 * n + 100) std::abort();  // the counts are full
      randomresponse(rng, sv, &rc.r);
      if (!t.add(rc.r)) continue;  // past 32767: another
      rc.r.id = id;
      if (id == n) {
        std::ofstream(dta, std::ios::binary) << edm::dtatext(sv, t.data());
        rsp << edm::rspline(sv, rc, tallix_test::file_crc(dta));
      } else {
        rsp << edm::rspline(sv, rc, 0);
      }
      ++id;
    }
    if (!rsp.flush()) std::abort();
  }
  ~Largest() { std::filesystem::remove_all(dir); }
  std::filesystem::path operator/(const char* f) const { return dir / f; }
};

}  // namespace bench
