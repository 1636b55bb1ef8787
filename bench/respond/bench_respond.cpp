// TLXRESP on the largest legal survey: 100 questions, the demographic one of 9 groups and 99 of
// 40 choices (types A to D in turn), every block there (40 800 cells, about 330 KB of data file).
//   BM_Save        one response saved by the program's routine: its record appended to NAME.RSP
//                  and flushed, NAME.DTA written under a work name, flushed, renamed, the folder
//                  flushed (responses added and deleted in turn, so that the files stay the same)
//   BM_Floor       the same number of bytes written to one file and flushed once
//   BM_Thousand    TLXRESP.EXE as a whole process, 1,000 responses typed in by a key script
// And on the largest legal survey of bench/support/largest.h with 1,000, 10,000 and 32,767
// responses kept in NAME.RSP, as whole processes beside their floors (program_ms, reference_ms
// and their ratio, round by round):
//   BM_OneSaved       one response saved (the survey holding 20 fewer than the figure, so that
//                     the 20 fit): TLXRESP.EXE with 20 responses typed in less the same
//                     with none, over 20; beside a record of its size appended and flushed and a
//                     data file of NAME.DTA's size written, flushed and renamed, the folder
//                     flushed
//   BM_OpenForEntry   "More Data Added" to its first question, then Esc; beside cat of the
//                     survey's three files and TLXRESP.EXE started on an empty folder
#include <benchmark/benchmark.h>

#include "largest.h"
#include "whole.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TLXRESP.h"
#include "headless.h"
#include "survey_model.h"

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

// The largest legal survey in the terms of the tests' survey model, which writes its files.
edm::Survey largest() {
  edm::Survey sv;
  sv.title = "Largest survey";
  sv.demog = kDemog;
  for (int q = 1; q <= kQ; ++q) {
    edm::Question qu;
    qu.type = qtype(q);
    qu.text = "Question " + std::to_string(q);
    qu.summary = "Summary";
    qu.note = "Note";
    for (int c = 1; c <= nchoice(q); ++c) qu.choices.push_back("Choice " + std::to_string(c));
    sv.qs.push_back(qu);
  }
  sv.pair[0] = 2;
  sv.pair[1] = 6;
  return sv;
}

struct Survey {
  fs::path dir;
  std::string empty;  // the data file with every count 0 (and the block of no group: skip 0
                      // gives no such block, so every save keeps one layout)
  Survey() {
    char tmpl[] = "/tmp/bench_respond.XXXXXX";
    dir = ::mkdtemp(tmpl);
    put(dir / "tallix.def", "\"current\",22,0");
    edm::Survey sv = largest();
    put(dir / "LARGE.PRO", edm::protext(sv));
    empty = edm::dtatext(sv, edm::tally(sv, {}));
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
  static opensv os;  // the survey open, as the command of the program has it
  survnew(&os);
  survpaths(&os, "", "LARGE");
  survtake(&os);
  survcheck(&os);
  static response rs;
  fill(&rs, 1);
  int sign = 1;
  for (auto _ : state) {
    if (!saveresp(&os, &rs, sign)) {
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

const char* tlxresp() {
  return std::getenv("TALLIX_TLXRESP") ? std::getenv("TALLIX_TLXRESP") : TLXRESP_EXE;
}

// The keys of response i for the largest survey's questions (types A, B, C, D by the question's
// number, the first the groups' question).
std::string largestkeys(int i) {
  std::string k;
  for (int q = 1; q <= bench::kQ; ++q) {
    int n = q == 1 ? bench::kDemog : bench::kChoices, c = (i + q) % n + 1;
    char type = q == 1 ? 'A' : "ABCD"[q % 4];
    switch (type) {
      case 'A': k += std::to_string(c) + "\r"; break;
      case 'B': k += std::to_string(c) + " " + std::to_string(c % n + 1) + "\r"; break;
      default:
        for (int j = 1; j <= n; ++j) {
          int r = (j - c + n) % n;
          if (r < 3) k += std::to_string(type == 'C' ? r + 1 : r + 2);
          k += "\r";
        }
    }
  }
  return k + "y";
}

struct Kept {
  std::unique_ptr<bench::Largest> s;
  fs::path kept;   // the survey's files as made
  fs::path empty;  // a folder without surveys
};

const char* const kThree[] = {"LARGE.PRO", "LARGE.DTA", "LARGE.RSP"};

Kept& largest(long n) {
  static std::map<long, Kept> made;
  Kept& k = made[n];
  if (!k.s) {
    k.s = std::make_unique<bench::Largest>("bench_respond", n, 22);
    k.kept = k.s->dir / "kept";
    k.empty = k.s->dir / "empty";
    fs::create_directory(k.kept);
    fs::create_directory(k.empty);
    put(k.empty / "tallix.def", "\"current\",22,0");
    put(k.empty / "keys", "\x1b");
    for (const char* f : kThree) fs::copy_file(k.s->dir / f, k.kept / f);
    // the survey's name, then Enter in the box of choices: new responses
    std::string twenty = "large\r\r";
    for (int i = 0; i < 20; ++i) twenty += largestkeys(i);
    put(k.s->dir / "keys20", twenty + "\x1b");
    put(k.s->dir / "keys0", "large\r\x1b");
  }
  return k;
}

void restore(const Kept& k) {
  for (const char* f : kThree)
    fs::copy_file(k.kept / f, k.s->dir / f, fs::copy_options::overwrite_existing);
}

bool entered(const Kept& k, const char* keys) {
  return bench::spawn({tlxresp()}, {"TALLIX_CONSOLE=headless",
                                    "TALLIX_KEYS=" + (k.s->dir / keys).string()}) == 0;
}

void BM_OneSaved(benchmark::State& state) {
  Kept& k = largest(state.range(0) - 20);  // room for the 20 below 32,767
  fs::current_path(k.s->dir);
  restore(k);
  const std::uintmax_t before = bench::filesize((k.s->dir / "LARGE.RSP").string());
  if (!entered(k, "keys20")) return state.SkipWithError("TLXRESP.EXE did not end as it should");
  const std::uintmax_t record = (bench::filesize((k.s->dir / "LARGE.RSP").string()) - before) / 20;
  const std::uintmax_t dta = bench::filesize((k.s->dir / "LARGE.DTA").string());
  std::ifstream in(k.s->dir / "LARGE.DTA");
  std::string head;
  std::getline(in, head);
  if (record == 0 || head.rfind(std::to_string(state.range(0)) + ",", 0) != 0)
    return state.SkipWithError("the 20 responses were not all saved");
  std::vector<double> p, r, ratio;
  for (auto _ : state) {
    restore(k);
    double t20 = bench::timed([&] { return entered(k, "keys20"); });
    restore(k);
    double t0 = bench::timed([&] { return entered(k, "keys0"); });
    double tf = bench::timed([&] {
      for (int i = 0; i < 20; ++i)
        if (!bench::appendfloor((k.s->dir / "floor.rsp").string(), record) ||
            !bench::putfloor(k.s->dir.string(), {dta}))
          return false;
      return true;
    });
    if (t20 < 0 || t0 < 0 || tf < 0) return state.SkipWithError("a run failed");
    double one = (t20 - t0) / 20, floor = tf / 20;
    p.push_back(one);
    r.push_back(floor);
    ratio.push_back(floor > 0 ? one / floor : 0);
    state.SetIterationTime(one / 1000.0);
  }
  state.counters["program_ms"] = bench::median(p);
  state.counters["reference_ms"] = bench::median(r);
  state.counters["ratio"] = bench::median(ratio);
}

void BM_OpenForEntry(benchmark::State& state) {
  Kept& k = largest(state.range(0));
  fs::current_path(k.s->dir);
  restore(k);
  std::vector<std::string> cat = {"cat"};
  for (const char* f : kThree) cat.push_back((k.s->dir / f).string());
  bench::side_by_side(
      state, [] {}, [&] { return entered(k, "keys0"); },
      [&] {
        fs::current_path(k.empty);
        bool ok = bench::spawn(cat) == 0 &&
                  bench::spawn({tlxresp()}, {"TALLIX_CONSOLE=headless",
                                             "TALLIX_KEYS=" + (k.empty / "keys").string()}) == 0;
        fs::current_path(k.s->dir);
        return ok;
      });
}

}  // namespace

BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thousand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OneSaved)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_OpenForEntry)->Apply(bench::at_three_sizes);
BENCHMARK_MAIN();
