// TLXRESP.EXE's "Send Rept. to Disk" (code 34) on the largest legal survey: 100 questions of 40
// choices (the first, the groups' question, of 9), all four types, 9 groups, the longest texts,
// 1,000 responses kept one by one in NAME.RSP. Run as a whole process on the headless console,
// beside `cat` reading the five files it writes (the floor), and beside PSPP running NAME.SPS
// cut after its FREQUENCIES, and the whole of NAME.SPS. Then `tallix import` of those 1,000
// responses' NAME.CSV into the same survey without data, beside its floor: the CSV file read
// once, the records appended and flushed once, the data file written, flushed and renamed once.
#include <benchmark/benchmark.h>

#include "whole.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SURVEY.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kQ = 100, kChoices = 40, kDemog = 9, kResponses = 1000;

std::string text(const char* stem, int n, int len) {
  std::string t = std::string(stem) + " " + std::to_string(n) + " ";
  while (static_cast<int>(t.size()) < len) t += "abcdefghij"[t.size() % 10];
  return t.substr(0, len);
}

void makeprofile(profile* pr) {
  std::memset(pr, 0, sizeof *pr);
  pr->sv.q = kQ;
  pr->sv.demog = kDemog;
  std::snprintf(pr->title, sizeof pr->title, "%s", text("The largest survey", 0, 90).c_str());
  for (int j = 1; j <= kQ; ++j) {
    question* qu = &pr->qu[j];
    qu->type = j == 1 ? 'A' : "ABCD"[j % 4];
    pr->sv.choicenum[j] = j == 1 ? kDemog : kChoices;
    std::snprintf(qu->text, sizeof qu->text, "%s", text("Question", j, PROLINE).c_str());
    std::snprintf(qu->summary, sizeof qu->summary, "%s", text("Summary", j, PROLINE).c_str());
    std::snprintf(qu->note, sizeof qu->note, "Note %d", j);
    for (int k = 1; k <= pr->sv.choicenum[j]; ++k)
      std::snprintf(qu->choice[k], sizeof qu->choice[k], "%s", text("Choice", k, CHOLINE).c_str());
  }
  pr->pairq[0] = 4;  // two A questions
  pr->pairq[1] = 8;
}

void randomresponse(std::mt19937& rng, const profile* pr, response* rs) {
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

// The survey folder, made once through the survey library: tallix.def naming the current folder
// with code 34, LARGE.PRO, LARGE.DTA and LARGE.RSP with a record for each response.
struct Survey {
  fs::path dir;
  Survey() {
    char tmpl[] = "/tmp/bench_report.XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::ofstream(dir / "tallix.def", std::ios::binary) << "\"current\",34,0";
    std::ofstream(dir / "keys", std::ios::binary) << "\r ";  // the survey listed, then a key
    auto pr = std::make_unique<profile>();
    auto df = std::make_unique<datafile>();
    makeprofile(pr.get());
    std::string pro = (dir / "LARGE.PRO").string(), dta = (dir / "LARGE.DTA").string(),
                rsp = (dir / "LARGE.RSP").string();
    char why[81];
    if (!writeprofile(pro.c_str(), pr.get(), why)) std::abort();
    df->ncell = cellcount(&pr->sv, 0);
    if (!writedata(dta.c_str(), &pr->sv, df.get(), why)) std::abort();
    unsigned long crc;
    if (!filecrc(dta.c_str(), &crc) || !rspstart(rsp.c_str(), 0, crc, why)) std::abort();
    static char bytes[MAXDTABYTES];
    std::mt19937 rng(1);
    auto rs = std::make_unique<response>();
    for (long id = 1; id <= kResponses;) {
      randomresponse(rng, pr.get(), rs.get());
      rs->id = id;
      if (!tally(pr.get(), df.get(), rs.get(), 1, why)) continue;  // past 32767: another
      long n = databytes(&pr->sv, df.get(), bytes, sizeof bytes);
      if (!rspappend(rsp.c_str(), pr.get(), rs.get(), 1, crc32(bytes, n), why)) std::abort();
      ++id;
    }
    if (!writedata(dta.c_str(), &pr->sv, df.get(), why)) std::abort();
  }
  ~Survey() { fs::remove_all(dir); }
};

Survey& survey() {
  static Survey s;
  return s;
}

const char* const kFiles[] = {"LARGE.RPT", "LARGE.HTM", "LARGE.CSV", "LARGE.SAV", "LARGE.SPS"};

std::uintmax_t written(const Survey& s) {
  std::uintmax_t n = 0;
  for (const char* f : kFiles)
    if (fs::exists(s.dir / f)) n += fs::file_size(s.dir / f);
  return n;
}

int senddisk(const Survey& s) {
  const char* exe = std::getenv("TALLIX_TLXRESP") ? std::getenv("TALLIX_TLXRESP") : TLXRESP_EXE;
  return bench::spawn({exe},
                      {"TALLIX_CONSOLE=headless", "TALLIX_KEYS=" + (s.dir / "keys").string()});
}

void BM_SendReptToDisk(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* f : kFiles) fs::remove(s.dir / f);  // each run writes them afresh
    state.ResumeTiming();
    if (senddisk(s) != 0 || written(s) == 0 || !fs::exists(s.dir / "LARGE.SPS")) {
      state.SkipWithError("TLXRESP.EXE did not write the five files");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * written(s));
  state.counters["bytes_written"] = static_cast<double>(written(s));
}

// The floor: cat reading what TLXRESP wrote.
void BM_CatOfTheFiles(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  if (!fs::exists(s.dir / "LARGE.SPS") && senddisk(s) != 0) state.SkipWithError("no files");
  for (auto _ : state) {
    if (bench::spawn({"cat", kFiles[0], kFiles[1], kFiles[2], kFiles[3], kFiles[4]}, {}) != 0) {
      state.SkipWithError("cat failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * written(s));
}

// PSPP reading NAME.CSV and running the report's FREQUENCIES: NAME.SPS up to and with its
// FREQUENCIES command; and the whole of NAME.SPS (DESCRIPTIVES and CROSSTABS too).
void pspp(benchmark::State& state, bool whole) {
  Survey& s = survey();
  fs::current_path(s.dir);
  if (!fs::exists(s.dir / "LARGE.SPS") && senddisk(s) != 0) state.SkipWithError("no files");
  std::string sps = "LARGE.SPS";
  if (!whole) {
    std::ifstream in(s.dir / "LARGE.SPS", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string t = all.str();
    size_t end = t.find(".\r\n", t.find("FREQUENCIES"));
    std::ofstream(s.dir / "FREQ.SPS", std::ios::binary) << t.substr(0, end + 3);
    sps = "FREQ.SPS";
  }
  for (auto _ : state) {
    if (bench::spawn({"pspp", "-O", "format=csv", "-o", "pspp-out.csv", sps}, {}) != 0) {
      state.SkipWithError("pspp failed");
      break;
    }
  }
}
void BM_PsppFrequencies(benchmark::State& state) { pspp(state, false); }
void BM_PsppWholeSyntax(benchmark::State& state) { pspp(state, true); }

// The import: LARGE.CSV (the 1,000 responses) into IMP, the same profile with a data file of
// zeros and a responses file of its head line alone; each round starts from those two.
struct Import {
  fs::path dir;
  std::string dta0, rsp0;   // IMP.DTA and IMP.RSP before
  std::string dta1, added;  // IMP.DTA after, and the bytes the import appends to IMP.RSP
  bool ok = false;
  Import() {
    Survey& s = survey();
    dir = s.dir / "imp";
    fs::create_directories(dir);
    fs::current_path(s.dir);
    if (!fs::exists(s.dir / "LARGE.CSV") && senddisk(s) != 0) return;
    fs::copy_file(s.dir / "LARGE.CSV", dir / "ROWS.CSV", fs::copy_options::overwrite_existing);
    fs::copy_file(s.dir / "LARGE.PRO", dir / "IMP.PRO", fs::copy_options::overwrite_existing);
    auto pr = std::make_unique<profile>();
    auto df = std::make_unique<datafile>();
    char why[81];
    readprofile((dir / "IMP.PRO").c_str(), pr.get(),
                [](const char*, const defect&) { std::abort(); });
    df->ncell = cellcount(&pr->sv, 0);
    std::string dta = (dir / "IMP.DTA").string(), rsp = (dir / "IMP.RSP").string();
    if (!writedata(dta.c_str(), &pr->sv, df.get(), why)) return;
    unsigned long crc;
    if (!filecrc(dta.c_str(), &crc) || !rspstart(rsp.c_str(), 0, crc, why)) return;
    dta0 = read(dir / "IMP.DTA");
    rsp0 = read(dir / "IMP.RSP");
    if (run() != 0) return;
    dta1 = read(dir / "IMP.DTA");
    added = read(dir / "IMP.RSP").substr(rsp0.size());
    std::ofstream(dir / "NEW.DTA", std::ios::binary) << dta1;
    std::ofstream(dir / "ADDED", std::ios::binary) << added;
    ok = !added.empty();
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void reset() {
    std::ofstream(dir / "IMP.DTA", std::ios::binary) << dta0;
    std::ofstream(dir / "IMP.RSP", std::ios::binary) << rsp0;
  }
  int run() {
    const char* exe = std::getenv("TALLIX_LAUNCHER") ? std::getenv("TALLIX_LAUNCHER") : TALLIX_EXE;
    return bench::spawn({exe, "--folder", dir.string(), "import", "IMP",
                         (dir / "ROWS.CSV").string()});
  }
  // The floor: what the import cannot do without, by the shell's tools.
  int floor() {
    std::string d = dir.string();
    return bench::spawn(
        {"sh", "-c",
         "cd '" + d +
             "' && cat ROWS.CSV >/dev/null && cat ADDED >>IMP.RSP && "
             "sync IMP.RSP && cp NEW.DTA W.TMP && sync W.TMP && mv W.TMP IMP.DTA && "
             "sync ."});
  }
};

void BM_ImportBesideItsFloor(benchmark::State& state) {
  static Import im;
  if (!im.ok) {
    state.SkipWithError("the import could not be made ready");
    return;
  }
  bench::side_by_side(
      state, [] { im.reset(); }, [] { return im.run() == 0; }, [] { return im.floor() == 0; });
  im.reset();
  if (im.run() != 0 || Import::read(im.dir / "IMP.DTA") != im.dta1)
    state.SkipWithError("the import did not give the data file it gave before");
  state.counters["rows"] = 1000;
}

}  // namespace

BENCHMARK(BM_ImportBesideItsFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_SendReptToDisk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CatOfTheFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PsppFrequencies)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PsppWholeSyntax)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
