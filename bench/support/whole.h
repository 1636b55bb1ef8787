// Whole processes for the benchmarks: a program run as a user runs it, its standard output sent
// to a file or thrown away, timed by the wall clock; and the comparison of two such runs made
// side by side, one after the other in every round, so that a machine busy with other work
// slows both alike.
#pragma once
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Runs argv[0] (a full path, or a name found on PATH) with this process's environment and `extra`, its standard output
// into `out` (created or emptied); the exit status, or -1.
inline int spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
                 const std::string& out = "/dev/null") {
  std::vector<std::string> envs(extra);
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  std::vector<char*> av, ev;
  for (const auto& a : argv) av.push_back(const_cast<char*>(a.c_str()));
  av.push_back(nullptr);
  for (const auto& e : envs) ev.push_back(const_cast<char*>(e.c_str()));
  ev.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = posix_spawnp(&pid, av[0], &fa, nullptr, av.data(), ev.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int st = 0;
  if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st)) return -1;
  return WEXITSTATUS(st);
}

// The wall-clock time of f(), in milliseconds; -1 when f fails.
inline double timed(const std::function<bool()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  bool ok = f();
  auto t1 = std::chrono::steady_clock::now();
  return ok ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One round: `prepare` (not timed), then the program, then `prepare` again and the reference it
// is measured against. The benchmark's time is the program's; its counters give the medians of
// both in milliseconds and the median of the rounds' ratios, the program's time over the
// reference's.
inline void side_by_side(benchmark::State& state, const std::function<void()>& prepare,
                         const std::function<bool()>& program,
                         const std::function<bool()>& reference) {
  std::vector<double> p, r, ratio;
  for (auto _ : state) {
    prepare();
    double tp = timed(program);
    prepare();
    double tr = timed(reference);
    if (tp < 0 || tr < 0) {
      state.SkipWithError(tp < 0 ? "the program failed" : "the reference failed");
      return;
    }
    p.push_back(tp);
    r.push_back(tr);
    ratio.push_back(tr > 0 ? tp / tr : 0);
    state.SetIterationTime(tp / 1000.0);
  }
  state.counters["program_ms"] = median(p);
  state.counters["reference_ms"] = median(r);
  state.counters["ratio"] = median(ratio);
}

// A benchmark of the largest survey at its three sizes, 1,000, 10,000 and 32,767 responses, timed
// by side_by_side, each size for two seconds: BENCHMARK(BM_X)->Apply(at_three_sizes).
inline void at_three_sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)
      ->Arg(10000)
      ->Arg(32767)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->MinTime(2.0);
}

// The floor of a command that puts files in place: for each of `sizes`, as many bytes written
// from one reused 1 MB buffer to a new file in `dir`, flushed to the device and renamed over the
// file "floor<k>"; then the folder flushed.
inline bool putfloor(const std::string& dir, const std::vector<std::uintmax_t>& sizes) {
  static std::vector<char> buf(1 << 20, 'x');
  int k = 0;
  for (std::uintmax_t size : sizes) {
    std::string work = dir + "/floor.tmp", name = dir + "/floor" + std::to_string(k++);
    int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    for (std::uintmax_t left = size; left > 0;) {
      std::size_t n = left < buf.size() ? static_cast<std::size_t>(left) : buf.size();
      if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) return ::close(fd), false;
      left -= n;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
    if (::rename(work.c_str(), name.c_str()) != 0) return false;
  }
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (d < 0) return false;
  bool ok = ::fsync(d) == 0;
  return ::close(d) == 0 && ok;
}

// `n` bytes appended to the file `path` and flushed to the device: the floor of a record kept.
inline bool appendfloor(const std::string& path, std::size_t n) {
  static std::vector<char> buf(1 << 16, 'x');
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return false;
  bool ok = n <= buf.size() && ::write(fd, buf.data(), n) == static_cast<ssize_t>(n);
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

// The size of a file, 0 when it is not there.
inline std::uintmax_t filesize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

}  // namespace bench
