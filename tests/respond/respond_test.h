// Shared pieces of the response program's tests: surveys written as the profile maker writes
// them, responses as tables, the tally of a list of responses by the tests' own model of the
// survey files (tests/support/survey_model.h, without the survey library), the keys that type a
// response in, and the program run in-process on the headless console.
#pragma once
#include <functional>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "headless.h"
#include "screen_test.h"

namespace rst {

struct Q {
  char type;  // A B C D
  std::vector<std::string> choices;
  std::string text = "";
  std::string note = "";
};
struct Spec {
  int demog = 1;  // with demog > 1, question 1 is type A with demog choices
  std::vector<Q> qs;
  int pa = 0, pb = 0;  // the pair compared for matches
  std::string title = "Test survey";
};

// One answer: A {choice: 1}; B {choice: 1, ...}; C {choice: rank}; D {choice: score}; empty when
// the question is left blank. A response: one answer per question.
using Ans = std::map<int, int>;
using Resp = std::vector<Ans>;

std::string protext(const Spec& sp);
// The data file of these responses, bytes as a DOS program writes them (CR LF).
std::string datatext(const Spec& sp, const std::vector<Resp>& rs);
// The numbers of a data file: its five header fields and its cells, as the tests' survey model
// reads them (a text that is not a data file's throws).
struct Numbers {
  std::vector<long> head;
  std::vector<std::pair<long, long>> cells;
  bool operator==(const Numbers&) const = default;
};
Numbers numbers(const std::string& dta);
void PrintTo(const Numbers& n, std::ostream* os);
Numbers counts(const Spec& sp, const std::vector<Resp>& rs);
// One answer in NAME.RSP's text form ("3", "1 3 4", "2=1 3=3", "2=5 4=12", "").
std::string anstext(char type, const Ans& a);
// A response as NAME.RSP's answers: "a1,a2,...", and back.
std::string rsptext(const Spec& sp, const Resp& r);
Resp fromtext(const Spec& sp, const std::string& answers);

// The keys that type the response in, question by question as the entry screens ask for it (A
// the number; B the numbers with blanks; C and D the entry beside each choice), without the Y of
// the review.
std::string keys(const Spec& sp, const Resp& r);

// The lines of a text (CR dropped).
using tallix_test::lines;
// The keys that change the saved response `was` into `r` on the entry screens, whose fields hold
// the saved answers as their defaults: each default taken back with Backspace, the new one typed.
std::string rekeys(const Spec& sp, const Resp& was, const Resp& r);
// The live responses of NAME.RSP with their last answers (a + record or a later *): id -> answers
// text; and its head line.
std::map<long, std::string> live(const std::string& rsp);
// The verified responses of NAME.RSP: id -> the differences of its last = record, for an = after
// the response's last + or * record.
std::map<long, int> verified(const std::string& rsp);

// Runs `f` on a fresh headless console with `keys`: the exit status when the program ended, -1
// when it was still waiting for a key, -2 when `f` returned. The survey's lock is let go first, as
// a new process would find it (each command makes its own record of the survey it opens).
int run(const std::function<void()>& f, const std::string& keys);
// TLXRESP from its start, tallix.def in the current folder naming `code`.
int run_main(int code, const std::string& keys);
const console::Screen& last_wait();
// Whether any screen kept shows `text` (on any row).
bool shown(const std::string& text);

// A file of the distribution (build/dist/) as the package ships it.
std::string shipped(const std::string& name);
// The DEMO survey as shipped, for tests that use it.
Spec demo();
std::vector<Resp> demo_returns();

// A temporary current folder.
struct Folder : tallix_test::TempFolder {
  void def(int code) const;  // tallix.def: "current",code,0
};

}  // namespace rst
