// Shared pieces of the combiner's tests: survey files written as the DOS programs write them,
// the combiner run in-process on the headless console, and what lies on disk afterwards.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "headless.h"
#include "screen_test.h"

namespace cbt {

using Cells = std::vector<std::pair<int, int>>;

// A profile of `choices.size()` questions: head line, per question its question line, three
// further lines and its choice lines, then the pair line. Lines end in CR LF unless `bare_lf`.
std::string profile(int demog, const std::vector<int>& choices, bool bare_lf = false);
// A data file: the header line as given, defective ones included, and one line per cell, with CR
// LF.
std::string data(const std::string& header, const Cells& cells);
// `n` cells whose counts are base + 1, base + 2 ... and 2 x that.
Cells cells(int n, int base = 0);
// The cells of a data file's text as the tests' survey model reads it (a header that is not a
// data file's throws); CR LF or LF.
Cells body(const std::string& text);
std::string header_line(const std::string& text);

// Runs `f` on a fresh headless console with the key bytes `keys`: the exit status when the
// program ended, -1 when it was still waiting for a key, -2 when `f` returned.
int run(const std::function<void()>& f, const std::string& keys);
int run_main(const std::string& keys);
// The screen at the last key wait.
const console::Screen& last_wait();

// Names in a folder.
std::set<std::string> names(const std::filesystem::path& dir);

// A temporary current folder holding tallix.def with the directory text "current".
struct Folder : tallix_test::TempFolder {
  Folder();
  void def(const std::string& dirs) const;  // tallix.def with this quoted text, code 3, port 0
};

}  // namespace cbt
