// The largest legal survey for the benchmarks: 100 questions of 40 choices (the first, the
// groups' question, of 9), all four types in turn, 9 groups, the longest texts, compared pair 4
// and 8; and a folder holding it with any number of random responses kept one by one in NAME.RSP,
// made through the survey library (NAME.RSP built on /dev/shm, where a flush costs nothing, then
// copied into the folder).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SURVEY.h"

namespace bench {

constexpr int kQ = 100, kChoices = 40, kDemog = 9;

inline std::string filltext(const char* stem, int n, int len) {
  std::string t = std::string(stem) + " " + std::to_string(n) + " ";
  while (static_cast<int>(t.size()) < len) t += "abcdefghij"[t.size() % 10];
  return t.substr(0, len);
}

inline void largestprofile(profile* pr) {
  std::memset(pr, 0, sizeof *pr);
  pr->sv.q = kQ;
  pr->sv.demog = kDemog;
  std::snprintf(pr->title, sizeof pr->title, "%s", filltext("The largest survey", 0, 90).c_str());
  for (int j = 1; j <= kQ; ++j) {
    question* qu = &pr->qu[j];
    qu->type = j == 1 ? 'A' : "ABCD"[j % 4];
    pr->sv.choicenum[j] = j == 1 ? kDemog : kChoices;
    std::snprintf(qu->text, sizeof qu->text, "%s", filltext("Question", j, PROLINE).c_str());
    std::snprintf(qu->summary, sizeof qu->summary, "%s", filltext("Summary", j, PROLINE).c_str());
    std::snprintf(qu->note, sizeof qu->note, "Note %d", j);
    for (int k = 1; k <= pr->sv.choicenum[j]; ++k)
      std::snprintf(qu->choice[k], sizeof qu->choice[k], "%s",
                    filltext("Choice", k, CHOLINE).c_str());
  }
  pr->pairq[0] = 4;  // two A questions
  pr->pairq[1] = 8;
}

inline void randomresponse(std::mt19937& rng, const profile* pr, response* rs) {
  std::memset(rs, 0, sizeof *rs);
  for (int j = 1; j <= pr->sv.q; ++j) {
    answer* an = &rs->an[j];
    int n = pr->sv.choicenum[j];
    char type = pr->qu[j].type;
    for (int k = 1; k <= MAXCHOICE; ++k) an->v[k] = type == 'D' ? -1 : 0;
    an->blank = rng() % 10 == 0;
    if (an->blank) continue;
    if (type == 'A') {
      an->v[0] = static_cast<short>(1 + rng() % n);
    } else if (type == 'B') {
      for (int k = 1; k <= n; ++k) an->v[k] = rng() % 4 == 0;
      an->v[1 + rng() % n] = 1;
    } else if (type == 'C') {
      std::vector<int> ch;
      for (int k = 1; k <= n; ++k) ch.push_back(k);
      std::shuffle(ch.begin(), ch.end(), rng);
      int m = 1 + static_cast<int>(rng() % 10);
      for (int r = 1; r <= m; ++r) an->v[ch[r - 1]] = static_cast<short>(r);
    } else {
      for (int k = 1; k <= n; ++k)
        if (rng() % 3 == 0) an->v[k] = static_cast<short>(rng() % 21);
      an->v[1 + rng() % n] = static_cast<short>(rng() % 21);
    }
  }
}

// A folder /tmp/<stem>.XXXXXX holding LARGE.PRO, LARGE.DTA and LARGE.RSP with `responses`
// responses, and tallix.def naming the current folder with `code`; removed at the end.
struct Largest {
  std::filesystem::path dir;
  long responses;
  Largest(const char* stem, long n, int code) : responses(n) {
    namespace fs = std::filesystem;
    std::string tmpl = std::string("/tmp/") + stem + ".XXXXXX";
    dir = ::mkdtemp(tmpl.data());
    std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\"," << code << ",0";
    auto pr = std::make_unique<profile>();
    auto df = std::make_unique<datafile>();
    largestprofile(pr.get());
    std::string pro = (dir / "LARGE.PRO").string(), dta = (dir / "LARGE.DTA").string();
    std::string shm = "/dev/shm/" + dir.filename().string() + ".RSP";
    char why[WHYLEN];
    if (!writeprofile(pro.c_str(), pr.get(), why)) std::abort();
    df->ncell = cellcount(&pr->sv, 0);
    static char bytes[MAXDTABYTES];
    long nb = databytes(&pr->sv, df.get(), bytes, sizeof bytes);
    fs::remove(shm);
    if (!rspstart(shm.c_str(), 0, crc32(bytes, nb), why)) std::abort();
    std::mt19937 rng(1);
    auto rs = std::make_unique<response>();
    for (long id = 1, tries = 0; id <= n; ++tries) {
      if (tries > 4 * n + 100) std::abort();  // the counts are full
      randomresponse(rng, pr.get(), rs.get());
      rs->id = id;
      if (!tally(pr.get(), df.get(), rs.get(), 1, why)) continue;  // past 32767: another
      // only the last record's CRC is ever checked against NAME.DTA
      unsigned long crc = 0;
      if (id == n) crc = crc32(bytes, databytes(&pr->sv, df.get(), bytes, sizeof bytes));
      if (!rspappend(shm.c_str(), pr.get(), rs.get(), 1, crc, why)) std::abort();
      ++id;
    }
    if (!writedata(dta.c_str(), &pr->sv, df.get(), why)) std::abort();
    fs::copy_file(shm, dir / "LARGE.RSP", fs::copy_options::overwrite_existing);
    fs::remove(shm);
  }
  ~Largest() { std::filesystem::remove_all(dir); }
  std::filesystem::path operator/(const char* f) const { return dir / f; }
};

}  // namespace bench
