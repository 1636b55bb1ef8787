// TLXMAKE.EXE's edits that move counts, as whole processes on the headless console, on the
// largest legal survey (bench/support/largest.h) with 1,000, 10,000 and 32,767 responses:
//   BM_RemoveChoiceOfC  18 "Remove Question Choice": choice 1 of question 2, a ranked (C)
//                       question, whose new counts are tallied afresh from NAME.RSP
//   BM_DeleteQuestion   16 "Delete a Question": question 5
// each beside its floor: the new NAME.PRO, NAME.DTA and NAME.RSP's bytes written, flushed and
// renamed, the folder flushed (program_ms, reference_ms and their ratio, round by round). Before
// each run the three files are put back as they were (not timed).
#include <benchmark/benchmark.h>

#include "largest.h"
#include "whole.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"LARGE.PRO", "LARGE.DTA", "LARGE.RSP"};

struct Edited {
  std::unique_ptr<bench::Largest> s;
  fs::path kept;  // the three files as made
};

Edited& survey(long n, int code, const std::string& keys) {
  static std::map<std::pair<long, int>, Edited> made;
  Edited& e = made[{n, code}];
  if (!e.s) {
    e.s = std::make_unique<bench::Largest>("bench_edit", n, code);
    e.kept = e.s->dir / "kept";
    fs::create_directory(e.kept);
    for (const char* f : kFiles) fs::copy_file(e.s->dir / f, e.kept / f);
    std::ofstream(e.s->dir / "keys", std::ios::binary) << keys;
  }
  return e;
}

void restore(const Edited& e) {
  for (const char* f : kFiles)
    fs::copy_file(e.kept / f, e.s->dir / f, fs::copy_options::overwrite_existing);
}

bool edit(const Edited& e) {
  const char* exe = std::getenv("TALLIX_TLXMAKE") ? std::getenv("TALLIX_TLXMAKE") : TLXMAKE_EXE;
  return bench::spawn({exe}, {"TALLIX_CONSOLE=headless",
                              "TALLIX_KEYS=" + (e.s->dir / "keys").string()}) == 0;
}

// The edit once, to see that it is made (NAME.PRO changes) and to take the new files' sizes.
void run(benchmark::State& state, int code, const std::string& keys) {
  Edited& e = survey(state.range(0), code, keys);
  fs::current_path(e.s->dir);
  restore(e);
  auto before = bench::filesize((e.s->dir / "LARGE.PRO").string());
  if (!edit(e) || bench::filesize((e.s->dir / "LARGE.PRO").string()) == before ||
      fs::exists(e.s->dir / "LARGE.EDT"))
    return state.SkipWithError("TLXMAKE.EXE did not make the edit");
  std::vector<std::uintmax_t> three;
  for (const char* f : kFiles) three.push_back(bench::filesize((e.s->dir / f).string()));
  bench::side_by_side(
      state, [&] { restore(e); }, [&] { return edit(e); },
      [&] { return bench::putfloor(e.s->dir.string(), three); });
}

void BM_RemoveChoiceOfC(benchmark::State& state) { run(state, 18, "large\r2\r1\ry "); }
void BM_DeleteQuestion(benchmark::State& state) { run(state, 16, "large\r5\ry "); }

}  // namespace

BENCHMARK(BM_RemoveChoiceOfC)->Apply(bench::at_three_sizes);
BENCHMARK(BM_DeleteQuestion)->Apply(bench::at_three_sizes);
BENCHMARK_MAIN();
