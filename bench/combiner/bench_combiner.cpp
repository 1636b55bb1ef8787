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

#include "survey_model.h"
#include "whole.h"

namespace fs = std::filesystem;

namespace {

constexpr int kQ = 100, kChoices = 40, kDemog = 9;

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The largest legal profile of A questions in the terms of the tests' survey model, which writes
// its files.
edm::Survey largest() {
  edm::Survey sv;
  sv.title = "Largest survey";
  sv.demog = kDemog;
  for (int q = 1; q <= kQ; ++q) {
    edm::Question qu;
    qu.type = 'A';
    qu.text = "Question " + std::to_string(q);
    qu.summary = "Summary";
    qu.note = "Note";
    for (int c = 1; c <= kChoices; ++c) qu.choices.push_back("Choice " + std::to_string(c));
    sv.qs.push_back(qu);
  }
  return sv;
}

// A data file of the profile whose counts follow a pattern (no tally needs to reach them: the
// combiner adds what it finds).
std::string data_file(const edm::Survey& sv, int skip, int seed) {
  edm::Data d;
  d.response = 5000;
  d.q = sv.q();
  d.skip = skip;
  d.mt = 1200;
  d.nmt = 3400;
  int cells = edm::trailing(sv, skip, sv.q()) + 1;
  for (int j = 0; j < cells; ++j)
    d.cells.push_back({(j * 7 + seed) % 16000, (j * 13 + seed) % 16000});
  return edm::dtatext(sv, d);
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
    edm::Survey sv = largest();
    put(dir / "LARGE.PRO", edm::protext(sv));
    put(dir / "A.DTA", data_file(sv, 3, 1));
    put(dir / "B.DTA", data_file(sv, 5, 2));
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
