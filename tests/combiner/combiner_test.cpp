/*
 * Makes the texts of survey files in memory, runs code on the headless console and reads back
 * screens and folders for the tests. Profiles go through the tests' own survey model, but a data
 * file is joined from plain strings, so that a defective header can be written as well. The
 * program's entry is run through the same call as a single reader, and its last screen is then
 * looked up in the console's snapshots.
 */
#include "combiner_test.h"

#include <filesystem>
#include <sstream>

#include "TLXADD.h"
#include "survey_model.h"

namespace cbt {

std::string profile(int demog, const std::vector<int>& choices, bool bare_lf) {
  edm::Survey sv;
  sv.title = "Test survey";
  sv.demog = demog;
  for (std::size_t j = 0; j < choices.size(); ++j) {
    edm::Question qu;
    qu.text = "Question " + std::to_string(j + 1);
    qu.summary = "Summary " + std::to_string(j + 1);
    for (int c = 0; c < choices[j]; ++c) qu.choices.push_back("Choice " + std::to_string(c + 1));
    sv.qs.push_back(qu);
  }
  std::string t = edm::protext(sv);
  if (!bare_lf) return t;
  std::string lf;
  for (char ch : t)
    if (ch != '\r') lf += ch;
  return lf;
}

std::string data(const std::string& header, const Cells& cs) {
  std::string t = header + "\r\n";
  for (auto [a, b] : cs) t += std::to_string(a) + "," + std::to_string(b) + "\r\n";
  return t;
}

Cells cells(int n, int base) {
  Cells cs;
  // The counts differ from cell to cell, so a sum taken from the wrong cell shows: cells(2, 100)
  // is {101, 202}, {102, 204}.
  for (int i = 1; i <= n; ++i) cs.push_back({base + i, 2 * (base + i)});
  return cs;
}

using tallix_test::lines;

Cells body(const std::string& text) { return edm::dtaparse(text).cells; }

std::string header_line(const std::string& text) {
  auto ls = lines(text);
  return ls.empty() ? "" : ls[0];
}

int run(const std::function<void()>& f, const std::string& keys) {
  return tallix_test::on_console(f, keys);
}

int run_main(const std::string& keys) {
  return run([] { tlxadd_main(); }, keys);
}

const console::Screen& last_wait() {
  // Static, because a reference to it is returned when no key wait was recorded.
  static console::Screen none;
  const auto& s = console::headless::snapshots();
  return s.empty() ? none : s.back();
}

std::set<std::string> names(const std::filesystem::path& dir) {
  std::set<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n.insert(e.path().filename());
  return n;
}

Folder::Folder() { def("current"); }

void Folder::def(const std::string& dirs) const { write("tallix.def", "\"" + dirs + "\",3,0"); }

}  // namespace cbt
