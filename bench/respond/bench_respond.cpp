// TLXRESP on the largest legal survey: 100 questions, the demographic one of 9 groups and 99 of
// 40 choices (types A to D in turn), every block there (40 800 cells, about 330 KB of data file).
//   BM_Save        one response saved by the program's routine: its record appended to NAME.RSP
//                  and flushed, NAME.DTA written under a work name, flushed, renamed, the folder
//                  flushed (responses added and deleted in turn, so that the files stay the same)
//   BM_Floor       the same number of bytes written to one file and flushed once
//   BM_Thousand    TLXRESP.EXE as a whole process, 1,000 responses typed in by a key script
#include <benchmark/benchmark.h>

#include "whole.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TLXRESP.h"
#include "headless.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kQ = 100, kChoices = 40, kDemog = 9;

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

char qtype(int q) { return q == 1 ? 'A' : "ABCD"[(q - 2) % 4]; }
int nchoice(int q) { return q == 1 ? kDemog : kChoices; }

// The keys of response i, as the entry screens ask for each type. Choices and ranks move on from
// response to response, so that no count comes near 32767 in a thousand.
std::string keys(int i) {
  std::string k;
  for (int q = 1; q <= kQ; ++q) {
    int c = (i + q) % nchoice(q) + 1;
    switch (qtype(q)) {
      case 'A': k += std::to_string(c) + "\r"; break;
      case 'B': k += std::to_string(c) + " " + std::to_string(c % kChoices + 1) + "\r"; break;
      default:
        for (int j = 1; j <= kChoices; ++j) {
          int r = (j - c + kChoices) % kChoices;  // choices c, c+1, c+2 get 1, 2, 3
          if (r < 3) k += std::to_string(qtype(q) == 'C' ? r + 1 : r + 2);
          k += "\r";
        }
    }
  }
  return k + "y";
}

struct Survey {
  fs::path dir;
  std::string empty;  // the data file with every count 0 (and the block of no group: skip 0
                      // gives no such block, so every save keeps one layout)
  Survey() {
    char tmpl[] = "/tmp/bench_respond.XXXXXX";
    dir = ::mkdtemp(tmpl);
    put(dir / "tallix.def", "\"current\",22,0");
    std::string pro = "100,9,Largest survey\r\n";
    for (int q = 1; q <= kQ; ++q) {
      pro += std::string(1, qtype(q)) + "," + std::to_string(nchoice(q)) + "\r\nQuestion " +
             std::to_string(q) + "\r\nSummary\r\nNote\r\n";
      for (int c = 1; c <= nchoice(q); ++c) pro += "Choice " + std::to_string(c) + "\r\n";
    }
    pro += "pair,2,6\r\n";
    put(dir / "LARGE.PRO", pro);
    long cells = (long)(kDemog + kChoices * (kQ - 1) + kQ + 1) * kDemog + kQ;
    empty = "0,100,0,0,0\r\n";
    for (long j = 0; j < cells; ++j) empty += "0,0\r\n";
    std::string k = "large\r\r";
    for (int i = 0; i < 1000; ++i) k += keys(i);
    put(dir / "keys", k + "\x1b");
  }
  void fresh() {
    fs::remove(dir / "LARGE.RSP");
    put(dir / "LARGE.DTA", empty);
  }
  ~Survey() { fs::remove_all(dir); }
};

Survey& survey() {
  static Survey s;
  return s;
}

// One response of the program's own record, for the in-process saves.
void fill(response* rs, int i) {
  for (int q = 1; q <= kQ; ++q) {
    answer& a = rs->an[q];
    noanswer(qtype(q), (short)nchoice(q), &a);
    a.blank = false;
    int c = (i + q) % nchoice(q) + 1;
    if (qtype(q) == 'A') a.v[0] = (short)c;
    else if (qtype(q) == 'B') a.v[c] = a.v[c % kChoices + 1] = 1;
    else
      for (int r = 0; r < 3; ++r)
        a.v[(c - 1 + r) % kChoices + 1] = (short)(qtype(q) == 'C' ? r + 1 : r + 2);
  }
}

long bytes_of_a_save() {
  return (long)fs::file_size(survey().dir / "LARGE.DTA") + 600;  // the data file and a record
}

void BM_Save(benchmark::State& state) {
  Survey& s = survey();
  s.fresh();
  fs::current_path(s.dir);
  console::headless::start("");
  survpaths("", "LARGE");
  survtake();
  survcheck();
  static response rs;
  fill(&rs, 1);
  int sign = 1;
  for (auto _ : state) {
    if (!saveresp(&rs, sign)) {
      state.SkipWithError("the save failed");
      break;
    }
    sign = -sign;
  }
  survunlock();
  state.SetBytesProcessed(state.iterations() * bytes_of_a_save());
}

void BM_Floor(benchmark::State& state) {
  Survey& s = survey();
  s.fresh();
  std::string bytes(bytes_of_a_save(), 'x');
  fs::path p = s.dir / "floor";
  for (auto _ : state) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size() ||
        ::fsync(fd) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * (long)bytes.size());
}

void BM_Thousand(benchmark::State& state) {
  Survey& s = survey();
  fs::current_path(s.dir);
  const char* exe = std::getenv("TALLIX_TLXRESP") ? std::getenv("TALLIX_TLXRESP") : TLXRESP_EXE;
  for (auto _ : state) {
    state.PauseTiming();
    s.fresh();
    state.ResumeTiming();
    if (bench::spawn({exe}, {"TALLIX_CONSOLE=headless",
                             "TALLIX_KEYS=" + (s.dir / "keys").string()}) != 0) {
      state.SkipWithError("TLXRESP.EXE did not end as it should");
      break;
    }
    state.PauseTiming();
    std::ifstream in(s.dir / "LARGE.DTA");
    std::string head;
    std::getline(in, head);
    if (head.rfind("1000,", 0) != 0) state.SkipWithError("the 1,000 responses are not all in");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_MAIN();
