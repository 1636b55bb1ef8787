// Shared pieces of the reports' tests: surveys made in the test (a profile from a short table, a
// data file tallied from responses written as NAME.RSP holds them), the sample survey, the
// report's lines as UTF-8, and running a report command on the headless console.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RPTCMD.h"
#include "headless.h"
#include "survey_test.h"

namespace rpt {

// One question of a profile made in a test: type, summary (also its text), choice titles.
struct Q {
  char type;
  std::string summary;
  std::vector<std::string> choices;
};
// A profile: its title, groups (1 for none; with more, the first question is the groups'), its
// questions and the compared pair.
void mkprofile(profile* pr, const std::string& title, int demog, const std::vector<Q>& qs,
               int pa = 0, int pb = 0);
// A response from its answers in NAME.RSP's text form, one per question ("" for blank).
response mkresp(const profile* pr, const std::vector<std::string>& answers);
// The data file of these responses, tallied by the tests' survey model (svt::model).
void tallyall(const profile* pr, datafile* df, const std::vector<response>& rs);

// A survey held by the test: the records are large, so they live on the heap here.
struct Survey {
  std::unique_ptr<profile> pr = std::make_unique<profile>();
  std::unique_ptr<datafile> df = std::make_unique<datafile>();
};
// DEMO.PRO and DEMO.DTA of the distribution, read by the survey library.
void loaddemo(Survey* s);

// A code-page-437 line in UTF-8, NOFIG as the dash.
std::string utf8(const std::string& cp);
// The report laid out for the survey, every line in UTF-8.
std::vector<std::string> report(const Survey& s, const char* name = "DEMO.DTA");
// The lines of a text (report or cross-tabulation) in UTF-8.
std::vector<std::string> textlines(const viewtext* vt);

// The survey's files written into a folder as the programs write them: NAME.PRO, NAME.DTA and,
// with responses, NAME.RSP with a record for each (base 0 unless `base` responses came first).
void writesurvey(const std::string& dir, const std::string& name, const profile* pr,
                 const std::vector<response>& rs, int base = 0);

// A big test survey: all four types, blanks in every question, a choice nobody chose, a group
// with no responses, titles with quotes and accented letters; `n` random responses.
void bigsurvey(profile* pr, std::vector<response>* rs, int n, unsigned seed = 7);

// A program or a dialogue run on the headless console (tests/support).
using tallix_test::on_console;

// RFC 4180 text read into rows of fields (quoted fields with doubled quotes, CR LF or LF).
std::vector<std::vector<std::string>> csvrows(const std::string& text);

// A file's bytes ("<missing>" when there is none), and a shell command's output with its exit
// status after it ("...\nstatus 0").
std::string slurp(const std::string& path);
std::string run(const std::string& cmd);

}  // namespace rpt
