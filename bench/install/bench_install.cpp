// The package installed from the distribution folder as a whole process, as a user installs it:
// build/dist/INSTALL.EXE (stripped) on the headless console with Enter at every question (A: the
// distribution, C: a temporary folder), beside `cp -p` copying the same twelve files into a fresh
// folder and `sync` flushing them and that folder to the device: the same durability as the
// installer's, which flushes every file before it takes its name; beside `cp -p` and a bare
// `sync` of the whole machine; and beside a bare `cp -p`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "whole.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
    "WTALLIX.EXE",  "TLXINFO.EXE", "TLXMAKE.EXE", "TLXRESP.EXE", "TLXADD.EXE",  "INSTALL.EXE",
    "BC450RTL.DLL", "DEMO.PRO",    "DEMO.DTA",    "WTALLIX.DOC", "WTALLIX.ICO", "README.TXT",
};

struct Place {
  fs::path dir;
  std::uintmax_t bytes = 0;
  std::string missing;
  Place() {
    char tmpl[] = "/tmp/bench_install.XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::ofstream(dir / "keys", std::ios::binary) << "\r\r\r\r\rn";
    for (const char* f : kFiles) {
      std::error_code ec;
      auto n = fs::file_size(fs::path(DIST_DIR) / f, ec);
      if (ec) missing += std::string(" ") + f;
      else bytes += n;
    }
  }
  ~Place() { fs::remove_all(dir); }
};

Place& place() {
  static Place p;
  return p;
}

// TALLIX_INSTALL names another INSTALL.EXE to measure (an older build, say).
std::string exe() {
  const char* e = std::getenv("TALLIX_INSTALL");
  return e ? e : std::string(DIST_DIR) + "/INSTALL.EXE";
}

bool install() {
  Place& p = place();
  fs::path c = p.dir / "c";
  return bench::spawn({exe()},
                      {"TALLIX_CONSOLE=headless", "TALLIX_KEYS=" + (p.dir / "keys").string(),
                       "TALLIX_DRIVE_A=" DIST_DIR, "TALLIX_DRIVE_C=" + c.string()}) == 0 &&
         fs::exists(c / "WTLX" / "README.TXT");
}

bool cp_p() {
  Place& p = place();
  std::vector<std::string> argv = {"/bin/cp", "-p"};
  for (const char* f : kFiles) argv.push_back((fs::path(DIST_DIR) / f).string());
  argv.push_back((p.dir / "cp").string());
  return bench::spawn(argv) == 0;
}

bool sync_copies() {
  Place& p = place();
  std::vector<std::string> argv = {"/bin/sync"};
  for (const char* f : kFiles) argv.push_back((p.dir / "cp" / f).string());
  argv.push_back((p.dir / "cp").string());
  return bench::spawn(argv) == 0;
}

// Each round installs into fresh folders.
void fresh() {
  Place& p = place();
  fs::remove_all(p.dir / "c");
  fs::create_directory(p.dir / "c");
  fs::remove_all(p.dir / "cp");
  fs::create_directory(p.dir / "cp");
}

void BM_InstallBesideCpAndSync(benchmark::State& state) {
  if (!place().missing.empty()) {
    state.SkipWithError(("the distribution lacks" + place().missing).c_str());
    return;
  }
  bench::side_by_side(state, fresh, install, [] { return cp_p() && sync_copies(); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * place().bytes));
}

// The same with `sync` alone, which flushes every file system of the machine.
void BM_InstallBesideCpAndSyncOfAll(benchmark::State& state) {
  if (!place().missing.empty()) {
    state.SkipWithError(("the distribution lacks" + place().missing).c_str());
    return;
  }
  bench::side_by_side(state, fresh, install,
                      [] { return cp_p() && bench::spawn({"/bin/sync"}) == 0; });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * place().bytes));
}

void BM_InstallBesideCp(benchmark::State& state) {
  if (!place().missing.empty()) {
    state.SkipWithError(("the distribution lacks" + place().missing).c_str());
    return;
  }
  bench::side_by_side(state, fresh, install, cp_p);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * place().bytes));
}

}  // namespace

BENCHMARK(BM_InstallBesideCpAndSync)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_InstallBesideCpAndSyncOfAll)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1);
BENCHMARK(BM_InstallBesideCp)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK_MAIN();
