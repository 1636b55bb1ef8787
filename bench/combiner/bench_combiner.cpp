// TLXADD.EXE combining two data files of the largest legal profile (100 questions of 40 choices,
// 9 demographic groups, both files with skip above 0: 41 110 cells each), run as a whole process
// on the headless console with a key script, beside `cat` reading the same two files.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kQ = 100, kChoices = 40, kDemog = 9;

void put(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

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
};

Survey& survey() {
  static Survey s;
  return s;
}

// Runs a program in the survey folder with its output thrown away; its exit status.
int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.push_back(*e);
  for (const auto& e : extra_env) envs.push_back(e);
  std::vector<char*> av, ev;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
  ev.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

void BM_Tlxadd(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  const char* exe = std::getenv("TALLIX_TLXADD") ? std::getenv("TALLIX_TLXADD") : TLXADD_EXE;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(s.dir / "COMBINED.DTA");  // each run must make it afresh
    state.ResumeTiming();
    if (spawn({exe}, {"TALLIX_CONSOLE=headless", "TALLIX_KEYS=" + (s.dir / "keys").string()}) != 0 ||
        !fs::exists(s.dir / "COMBINED.DTA")) {
      state.SkipWithError("TLXADD.EXE did not combine the files");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

void BM_Cat(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  for (auto _ : state) {
    if (spawn({"/bin/cat", "A.DTA", "B.DTA"}, {}) != 0) {
      state.SkipWithError("cat failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * s.bytes);
}

}  // namespace

BENCHMARK(BM_Tlxadd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
