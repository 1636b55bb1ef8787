// The package installed from the distribution folder as a whole process: INSTALL.EXE on the
// headless console with Enter at every question (A: the distribution, C: a temporary folder),
// beside `cp -p` copying the same twelve files into a fresh folder.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {
  "WTALLIX.EXE", "TLXINFO.EXE", "TLXMAKE.EXE", "TLXRESP.EXE", "TLXADD.EXE", "INSTALL.EXE",
  "BC450RTL.DLL", "DEMO.PRO", "DEMO.DTA", "WTALLIX.DOC", "WTALLIX.ICO", "README.TXT",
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
      if (ec)
        missing += std::string(" ") + f;
      else
        bytes += n;
    }
  }
  ~Place() { fs::remove_all(dir); }
};

Place& place() {
  static Place p;
  return p;
}

// Runs argv with the environment of this process plus `extra`; the exit status, or -1.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& extra) {
  std::vector<std::string> env_s(extra);
  for (char** e = environ; *e; ++e) env_s.emplace_back(*e);
  std::vector<char*> args, env;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env_s) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  int st = 0;
  if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

void BM_InstallExe(benchmark::State& state) {
  Place& p = place();
  if (!p.missing.empty()) {
    state.SkipWithError(("the distribution lacks" + p.missing).c_str());
    return;
  }
  fs::path c = p.dir / "c";
  const std::vector<std::string> env = {
    "TALLIX_CONSOLE=headless", "TALLIX_KEYS=" + (p.dir / "keys").string(),
    "TALLIX_DRIVE_A=" DIST_DIR, "TALLIX_DRIVE_C=" + c.string()};
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(c);
    fs::create_directory(c);
    state.ResumeTiming();
    if (run({INSTALL_EXE}, env) != 0 || !fs::exists(c / "WTLX" / "README.TXT")) {
      state.SkipWithError("INSTALL.EXE did not install the package");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes));
}

void BM_CpPreserve(benchmark::State& state) {
  Place& p = place();
  if (!p.missing.empty()) {
    state.SkipWithError(("the distribution lacks" + p.missing).c_str());
    return;
  }
  fs::path to = p.dir / "cp";
  std::vector<std::string> argv = {"/bin/cp", "-p"};
  for (const char* f : kFiles) argv.push_back((fs::path(DIST_DIR) / f).string());
  argv.push_back(to.string());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(to);
    fs::create_directory(to);
    state.ResumeTiming();
    if (run(argv, {}) != 0) {
      state.SkipWithError("cp -p failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes));
}

BENCHMARK(BM_InstallExe)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpPreserve)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
