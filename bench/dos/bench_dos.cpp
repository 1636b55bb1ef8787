// The DOS file layer alone, apart from the programs: the largest legal survey's data file (41 110
// cells, 477 KB) read and written back by dos_copy as a whole process in each of its modes,
// beside `cat` (text modes) or `cp` (raw) making the same copy, and the work-file mode beside
// `cp` and `sync` of the copy and its folder. TALLIX_DOS_COPY names another dos_copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "whole.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCells = (100 * 40 + 100 + 1) * (9 + 1) + 100;

struct Files {
  fs::path dir;
  std::uintmax_t bytes = 0;
  Files() {
    char tmpl[] = "/tmp/bench_dos.XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::string t = "5000,100,3,1200,3400\r\n";
    for (int j = 0; j < kCells; ++j)
      t += std::to_string((j * 7 + 1) % 16000) + "," + std::to_string((j * 13 + 1) % 16000) +
           "\r\n";
    std::ofstream(dir / "LARGE.DTA", std::ios::binary) << t;
    bytes = t.size();
  }
  ~Files() { fs::remove_all(dir); }
  std::string at(const char* name) const { return (dir / name).string(); }
};

Files& files() {
  static Files f;
  return f;
}

void fresh() {
  fs::remove(files().dir / "COPY.DTA");
  fs::remove(files().dir / "REF.DTA");
}

// TALLIX_DOS_COPY names another dos_copy to measure (one built on an older layer, say).
std::string dos_copy_exe() {
  const char* e = std::getenv("TALLIX_DOS_COPY");
  return e ? e : DOS_COPY;
}

bool dos_copy(const char* mode) {
  return bench::spawn({dos_copy_exe(), mode, files().at("LARGE.DTA"), files().at("COPY.DTA")}) == 0;
}

bool cat() {
  return bench::spawn({"/bin/cat", files().at("LARGE.DTA")}, {}, files().at("REF.DTA")) == 0;
}
bool cp() { return bench::spawn({"/bin/cp", files().at("LARGE.DTA"), files().at("REF.DTA")}) == 0; }

void BM_Lines(benchmark::State& s) {
  bench::side_by_side(
      s, fresh, [] { return dos_copy("lines"); }, cat);
}
void BM_Chars(benchmark::State& s) {
  bench::side_by_side(
      s, fresh, [] { return dos_copy("chars"); }, cat);
}
void BM_Cells(benchmark::State& s) {
  bench::side_by_side(
      s, fresh, [] { return dos_copy("cells"); }, cat);
}
void BM_Raw(benchmark::State& s) {
  bench::side_by_side(
      s, fresh, [] { return dos_copy("raw"); }, cp);
}
void BM_WorkFile(benchmark::State& s) {
  bench::side_by_side(
      s, fresh, [] { return dos_copy("work"); },
      [] {
        return cp() &&
               bench::spawn({"/bin/sync", files().at("REF.DTA"), files().dir.string()}) == 0;
      });
}

}  // namespace

BENCHMARK(BM_Lines)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_Chars)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_Cells)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_WorkFile)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK_MAIN();
