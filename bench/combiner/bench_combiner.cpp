// TLXADD.EXE combining two data files of the largest legal profile (100 questions of 40 choices,
// 9 demographic groups, both files with skip above 0: 41 110 cells each), run as a whole process
// on the headless console with a key script, beside `cat` reading the same two files into one
// file that `sync` then flushes to the device with its folder: the same durability as the
// combiner's, which puts COMBINED.DTA and combined.pro in place flushed; beside `cat` and a bare
// `sync` of the whole machine; and beside a bare `cat`. TALLIX_TLXADD names another TLXADD.EXE
// to measure (an older build, say).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "whole.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQ = 100, kChoices = 40, kDemog = 9;

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string data_file(int skip, int seed) {
  int cells = (kQ * kChoices + kQ + 1) * (kDemog + 1) + kQ;
  std::string t = "5000,100," + std::to_string(skip) + ",1200,3400\r\n";
  for (int j = 0; j < cells; ++j)
    t += std::to_string((j * 7 + seed) % 16000) + "," + std::to_string((j * 13 + seed) % 16000) +
         "\r\n";
  return t;
}

// The survey folder, made once: tallix.def naming the current folder, the profile, two data files
// and the keys that choose them and confirm.
struct Survey {
  fs::path dir;
  std::uintmax_t bytes = 0;
  Survey() {
    char tmpl[] = "/tmp/bench_combiner.XXXXXX";
    dir = ::mkdtemp(tmpl);
    put(dir / "tallix.def", "\"current\",3,0");
    std::string pro = "100,9,Largest survey\r\n";
    for (int q = 1; q <= kQ; ++q) {
      pro += "A,40\r\nQuestion " + std::to_string(q) + "\r\nSummary\r\nNote\r\n";
      for (int c = 1; c <= kChoices; ++c) pro += "Choice " + std::to_string(c) + "\r\n";
    }
    pro += "pair,0,0\r\n";
    put(dir / "LARGE.PRO", pro);
    put(dir / "A.DTA", data_file(3, 1));
    put(dir / "B.DTA", data_file(5, 2));
    put(dir / "keys", "large\ra\rb\ry ");
    bytes = fs::file_size(dir / "A.DTA") + fs::file_size(dir / "B.DTA");
  }
  ~Survey() { fs::remove_all(dir); }
  fs::path operator/(const char* name) const { return dir / name; }
};

Survey& survey() {
  static Survey s;
  return s;
}

const char* exe() {
  const char* e = std::getenv("TALLIX_TLXADD");
  return e ? e : TLXADD_EXE;
}

bool tlxadd() {
  Survey& s = survey();
  return bench::spawn({exe()},
                      {"TALLIX_CONSOLE=headless", "TALLIX_KEYS=" + (s / "keys").string()}) == 0 &&
         fs::exists(s / "COMBINED.DTA");
}

bool cat_into(const fs::path& out) {
  Survey& s = survey();
  return bench::spawn({"/bin/cat", (s / "A.DTA").string(), (s / "B.DTA").string()}, {}, out) == 0;
}

// Each run makes its files afresh.
void fresh() {
  Survey& s = survey();
  fs::remove(s / "COMBINED.DTA");
  fs::remove(s / "combined.pro");
  fs::remove(s / "CAT.OUT");
}

void BM_TlxaddBesideCatAndSync(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  bench::side_by_side(state, fresh, tlxadd, [&] {
    return cat_into(s / "CAT.OUT") &&
           bench::spawn({"/bin/sync", (s / "CAT.OUT").string(), s.dir.string()}) == 0;
  });
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

// The same with `sync` alone, which flushes every file system of the machine: the words of the
// comparison as first asked for, noisier where other work leaves data to be written.
void BM_TlxaddBesideCatAndSyncOfAll(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  bench::side_by_side(state, fresh, tlxadd,
                      [&] { return cat_into(s / "CAT.OUT") && bench::spawn({"/bin/sync"}) == 0; });
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_TlxaddBesideCat(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  bench::side_by_side(state, fresh, tlxadd, [&] { return cat_into("/dev/null"); });
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

}  // namespace

BENCHMARK(BM_TlxaddBesideCatAndSync)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_TlxaddBesideCatAndSyncOfAll)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1);
BENCHMARK(BM_TlxaddBesideCat)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK_MAIN();
