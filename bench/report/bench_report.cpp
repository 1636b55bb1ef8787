// TLXRESP.EXE's "Send Rept. to Disk" (code 34) on the largest legal survey (bench/support/
// largest.h) with 1,000, 10,000 and 32,767 responses kept one by one in NAME.RSP. Run as a
// whole process on the headless console:
//   BM_SendReptToDisk   beside its floor, the same four files' bytes written from one reused
//                       1 MB buffer, each flushed and renamed, the folder flushed (program_ms,
//                       reference_ms and their ratio, round by round)
//   BM_PsppFrequencies  PSPP reading NAME.CSV and running NAME.SPS up to and with its FREQUENCIES,
//                       beside TLXRESP writing all four files (ratio: PSPP over TLXRESP)
//   BM_PsppCrosstab     PSPP reading NAME.CSV and running one CROSSTABS with chi-square (the
//                       groups by question 4), beside the same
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

const char* const kFiles[] = {"LARGE.RPT", "LARGE.HTM", "LARGE.CSV", "LARGE.SPS"};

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
  if (!senddisk(s)) return state.SkipWithError("TLXRESP.EXE did not write the four files");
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

}  // namespace

BENCHMARK(BM_SendReptToDisk)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK(BM_PsppFrequencies)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK(BM_PsppCrosstab)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);
BENCHMARK_MAIN();
