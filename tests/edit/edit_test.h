// Shared pieces of the edits' tests: a survey on disk as the programs leave it (NAME.PRO, NAME.DTA
// tallied here, NAME.RSP with its records), an edit made through the library, and the files
// afterwards checked against the model of model.h.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "JOURNAL.h"
#include "model.h"

namespace edt {

// A defect handed on by the library, caught.
struct Defect {
  std::string file, what;
};
[[noreturn]] void throwing(const char* file, const char* what);

// How much of the responses NAME.RSP holds.
enum class Rsp { none, all, part, nodata };  // nodata: neither NAME.DTA nor NAME.RSP

// A survey S in a folder, with its responses: `truth` every response the data file counts,
// `recs` the records of NAME.RSP (the base responses have none).
struct Case {
  edm::Survey sv;
  std::vector<edm::Response> truth;
  std::vector<edm::Record> recs;
  int base = 0;
  Rsp rsp = Rsp::none;
};

// A random case: the survey, 0 to `maxresp` responses, deletions among the records.
Case randcase(std::mt19937& g, Rsp rsp, int maxq = 7, int maxresp = 30);

std::string slurp(const std::filesystem::path& p);   // "<missing>" when there is none
void spill(const std::filesystem::path& p, const std::string& bytes);

// The case written into `dir` as S.PRO, S.DTA, S.RSP (or another survey name).
void writecase(const std::filesystem::path& dir, const Case& c, const std::string& name = "S");
// The files' bytes ("<missing>" for none): NAME.PRO, NAME.DTA, NAME.RSP, NAME.EDT.
std::vector<std::string> snapshot(const std::filesystem::path& dir, const std::string& name = "S");

// The edit as the library takes it.
profedit addq(int at, const edm::Question& nq);
profedit delq(int at);
profedit addch(int qn, const std::string& title);
profedit delch(int qn, int k, bool droppair = false);
// The same edit applied to the case's model (survey, truth and records).
void apply(Case& c, const profedit& ed);

// Whether the files in `dir` are exactly the case: the profile's bytes, the data file's counts
// tallied here, the records with their answers and every crc that of the data file (as an edit
// leaves it; with `entered`, as entry leaves it: the last record's crc that of the data file),
// no journal and no work file left.
::testing::AssertionResult ondisk(const std::filesystem::path& dir, const Case& c,
                                  const std::string& name = "S", bool entered = false);

// The path the library is given: dir/S.PRO.
std::string propath(const std::filesystem::path& dir);

// ---- the sample survey -------------------------------------------------------------------------
// The source folder's dist/ (TALLIX_SOURCE in the environment first, else the build's).
std::filesystem::path distdir();
// DEMO as shipped: its profile and its 19 returns (dist/make-demo.py), kept only as totals.
Case democase();
// DEMO.PRO and DEMO.DTA as shipped, copied into `dir` under the survey name `name`.
void writedemo(const std::filesystem::path& dir, const std::string& name = "S");

}  // namespace edt
