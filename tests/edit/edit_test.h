// Shared pieces of the edits' tests: a survey on disk as the programs leave it (NAME.PRO, NAME.DTA
// tallied here, NAME.RSP with its records), an edit made through the library, and the files
// afterwards checked against the model of model.h.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "JOURNAL.h"
#include "survey_model.h"
#include "survey_test.h"

namespace edt {

// A defect handed on by the library, caught (the survey tests' own).
using svt::Defect;
using svt::throwing;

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

using svt::slurp;  // a file's bytes; "<missing>" when there is none
void spill(const std::filesystem::path& p, const std::string& bytes);

// The case written into `dir` as S.PRO, S.DTA, S.RSP (or another survey name).
void writecase(const std::filesystem::path& dir, const Case& c, const std::string& name = "S");
// The files' bytes ("<missing>" for none): NAME.PRO, NAME.DTA, NAME.RSP, NAME.EDT.
std::vector<std::string> snapshot(const std::filesystem::path& dir, const std::string& name = "S");

// A question whose summary is its text, without a note.
edm::Question newq(char type = 'B', const std::string& text = "New question",
                   std::vector<std::string> choices = {"Yes", "No"});
// An answer given as its values ({} blank): A {choice}; B, C, D one value per choice.
edm::Answer ans(const edm::Question& qu, std::vector<int> v);
// A response given per question as its values; `id` 0 for a response of the base.
edm::Response resp(const edm::Survey& sv, std::vector<std::vector<int>> vals, long id = 0);

// The edit as the library takes it.
profedit addq(int at, const edm::Question& nq);
profedit delq(int at);
profedit addch(int qn, const std::string& title);
profedit delch(int qn, int k, bool droppair = false);
// The same edit applied to the case's model (survey, truth and records).
void apply(Case& c, const profedit& ed);

// `f` in a child process whose DOS layer does `fault` ("" none: TALLIX_FAULT): its exit status,
// 0 when `f` said true and 1 when false, or minus the signal that ended it.
int inchild(const std::string& fault, const std::function<bool()>& f);
// The edit made in such a child on the profile `pro`: 0 made, 1 refused or failed, -9 killed.
int editinchild(const std::string& pro, const profedit& ed, const std::string& fault);

// Whether the files in `dir` are exactly the case: the profile's bytes, the data file's counts
// tallied here, the records with their answers and every crc that of the data file (as an edit
// leaves it; with `entered`, as entry leaves it: the last record's crc that of the data file),
// no journal and no work file left.
::testing::AssertionResult ondisk(const std::filesystem::path& dir, const Case& c,
                                  const std::string& name = "S", bool entered = false);

// The path the library is given: dir/S.PRO.
std::string propath(const std::filesystem::path& dir);

// ---- the sample survey -------------------------------------------------------------------------
// The source folder's dist/.
std::filesystem::path distdir();
// DEMO as shipped: its profile and its 19 returns (the survey tests' demoreturns, as
// dist/make-demo.py lists them), kept only as totals.
Case democase();
// DEMO.PRO and DEMO.DTA as shipped, copied into `dir` under the survey name `name`.
void writedemo(const std::filesystem::path& dir, const std::string& name = "S");

}  // namespace edt
