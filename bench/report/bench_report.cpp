// TLXRESP.EXE's "Send Rept. to Disk" (code 34) on the largest legal survey (bench/support/
// largest.h) with 1,000, 10,000 and 32,767 responses kept one by one in NAME.RSP. Run as a
// whole process on the headless console:
//   BM_SendReptToDisk   beside its floor, the same five files' bytes written from one reused
//                       1 MB buffer, each flushed and renamed, the folder flushed (program_ms,
//                       reference_ms and their ratio, round by round)
//   BM_PsppFrequencies  PSPP reading NAME.CSV and running NAME.SPS up to and with its FREQUENCIES,
//                       beside TLXRESP writing all four files (ratio: PSPP over TLXRESP)
//   BM_PsppCrosstab     PSPP reading NAME.CSV and running one CROSSTABS with chi-square (the
//                       groups by question 4), beside the same
//   BM_ImportBesideItsFloor  `tallix import` of the 1,000 responses' NAME.CSV into the same
//                       survey without data, beside its floor: the CSV file read once, the
//                       records appended and flushed once, the data file written, flushed and
//                       renamed once
#include <benchmark/benchmark.h>

#include "largest.h"
#include "whole.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"LARGE.RPT", "LARGE.HTM", "LARGE.CSV", "LARGE.SAV", "LARGE.SPS"};

// One folder for each number of responses, made once.
bench::Largest& survey(long n) {
  static std::map<long, std::unique_ptr<bench::Largest>> made;
  auto& s = made[n];
  if (!s) {
    s = std::make_unique<bench::Largest>("bench_report", n, 34);
    std::ofstream(s->dir / "keys", std::ios::binary) << "\r ";  // the survey listed, then a key
  }
  return *s;
}

void clear(const bench::Largest& s) {
  for (const char* f : kFiles) fs::remove(s.dir / f);  // each run writes them afresh
}

bool senddisk(const bench::Largest& s) {
  const char* exe = std::getenv("TALLIX_TLXRESP") ? std::getenv("TALLIX_TLXRESP") : TLXRESP_EXE;
  clear(s);
  return bench::spawn({exe}, {"TALLIX_CONSOLE=headless",
                              "TALLIX_KEYS=" + (s.dir / "keys").string()}) == 0 &&
         fs::exists(s.dir / "LARGE.SPS");
}

std::vector<std::uintmax_t> sizes(const bench::Largest& s) {
  std::vector<std::uintmax_t> v;
  for (const char* f : kFiles) v.push_back(bench::filesize((s.dir / f).string()));
  return v;
}

void BM_SendReptToDisk(benchmark::State& state) {
  bench::Largest& s = survey(state.range(0));
  fs::current_path(s.dir);
  if (!senddisk(s)) return state.SkipWithError("TLXRESP.EXE did not write the five files");
  const auto four = sizes(s);
  bench::side_by_side(
      state, [] {}, [&] { return senddisk(s); },
      [&] { return bench::putfloor(s.dir.string(), four); });
  std::uintmax_t total = 0;
  for (auto n : four) total += n;
  state.counters["bytes_written"] = static_cast<double>(total);
}

// PSPP on NAME.SPS cut to `part`: up to and with the FREQUENCIES command, or the data list and
// one CROSSTABS of the groups by an A question with chi-square.
void pspp(benchmark::State& state, bool crosstab) {
  bench::Largest& s = survey(state.range(0));
  fs::current_path(s.dir);
  if (!fs::exists(s.dir / "LARGE.SPS") && !senddisk(s)) return state.SkipWithError("no files");
  std::ifstream in(s.dir / "LARGE.SPS", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string t = all.str(), sps;
  if (!crosstab) {
    sps = t.substr(0, t.find(".\r\n", t.find("FREQUENCIES")) + 3);
  } else {
    sps = t.substr(0, t.find("FREQUENCIES")) + "CROSSTABS /TABLES=Q1 BY Q4 /STATISTICS=CHISQ.\r\n";
  }
  std::ofstream(s.dir / "PART.SPS", std::ios::binary) << sps;
  bench::side_by_side(
      state, [] {},
      [&] {
        return bench::spawn({"pspp", "-O", "format=csv", "-o", "pspp-out.csv", "PART.SPS"}) == 0;
      },
      [&] { return senddisk(s); });
}
void BM_PsppFrequencies(benchmark::State& state) { pspp(state, false); }
void BM_PsppCrosstab(benchmark::State& state) { pspp(state, true); }

// The import: LARGE.CSV (the 1,000 responses) into IMP, the same profile with a data file of
// zeros and a responses file of its head line alone; each round starts from those two.
struct Import {
  fs::path dir;
  std::string dta0, rsp0;   // IMP.DTA and IMP.RSP before
  std::string dta1, added;  // IMP.DTA after, and the bytes the import appends to IMP.RSP
  bool ok = false;
  Import() {
    bench::Largest& s = survey(1000);
    dir = s.dir / "imp";
    fs::create_directories(dir);
    fs::current_path(s.dir);
    if (!fs::exists(s.dir / "LARGE.CSV") && !senddisk(s)) return;
    fs::copy_file(s.dir / "LARGE.CSV", dir / "ROWS.CSV", fs::copy_options::overwrite_existing);
    fs::copy_file(s.dir / "LARGE.PRO", dir / "IMP.PRO", fs::copy_options::overwrite_existing);
    // the same survey without data, written by the tests' survey model: every count 0, and the
    // responses file's head line naming that data file
    const edm::Survey sv = bench::largestsurvey();
    std::string dta = (dir / "IMP.DTA").string();
    std::ofstream(dta, std::ios::binary) << edm::dtatext(sv, edm::tally(sv, {}));
    std::ofstream(dir / "IMP.RSP", std::ios::binary) << edm::rsphead(0, tallix_test::file_crc(dta));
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
BENCHMARK(BM_SendReptToDisk)->Apply(bench::at_three_sizes);
BENCHMARK(BM_PsppFrequencies)->Apply(bench::at_three_sizes);
BENCHMARK(BM_PsppCrosstab)->Apply(bench::at_three_sizes);
BENCHMARK_MAIN();
