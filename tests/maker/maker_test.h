// Helpers for TLXMAKE's tests: a survey described as data, the keys that make it, the profile it
// must give, and a whole run of the program in-process on the headless console.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen.h"
#include "screen_test.h"

namespace mkt {

struct Q {
  char type;
  std::string text, summary, note;  // an empty summary: Enter takes the question text
  std::vector<std::string> choices;
};

struct Survey {
  std::string name, title;
  std::vector<std::string> groups;  // none, or 2 to 9 group titles (question 1)
  Q demog;                          // the demographic question's texts, when there are groups
  std::vector<Q> qs;                // the other questions
  int pair1 = 0, pair2 = 0;
};

// The keys of one question's fields (type, texts, number and titles of its choices).
std::string qkeys(const Q& q);
// The keys that make the survey from the name to the confirmation's Y and the last key.
std::string makekeys(const Survey& s);
// The profile the survey must be written as (CR LF line ends).
std::string protext(const Survey& s);

// TLXMAKE run in-process in the current folder with tallix.def `def`: the exit status, or -1
// when it was still waiting for a key after the last.
int runmake(const std::string& def, const std::string& keys);

// Whether a screen shown at a key wait held `text` at (col, row).
bool shown(int col, int row, const std::string& text);
// Whether any screen shown at a key wait held `text` anywhere in one row.
bool anywhere(const std::string& text);
// The sample survey's profile as the source holds it.
std::string demo();
// Every file of a folder and its bytes.
std::map<std::string, std::string> disk(const std::string& dir);

// The pages of a printed form, each as its lines (form feeds between pages, line feeds after
// lines), and the checks every form passes: at most 66 lines a page, each headed by the title
// (as far as `title` goes) and its page number across 78 characters, then a blank line.
std::vector<std::vector<std::string>> pages(const std::string& text);
void checkpages(const std::vector<std::vector<std::string>>& pg, const std::string& title);

// An environment variable set (or, with nullptr, taken away) for as long as it lives.
class Env {
 public:
  Env(const char* name, const char* value);
  ~Env();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace mkt
