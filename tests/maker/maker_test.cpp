/*
 * Turns a survey held as data into the keystrokes that make it and, separately, into the profile
 * text it must give, so a test can compare the program's file with a text worked out without the
 * program. A run puts tallix.def in the current folder, feeds the keys to the headless console and
 * turns the way the program ended into a status. The screen searches then look through the
 * snapshots the console holds, so they belong after a run. The remaining helpers read folders,
 * check printed forms and restore environment variables.
 */
#include "maker_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TLXMAKE.h"
#include "headless.h"
#include "program_run.h"
#include "screen_test.h"

namespace mkt {

namespace hl = console::headless;

// With demog set, the type and the number of choices are left out: the demographic question is
// type A by rule, and its number was already typed as the number of groups.
static std::string fields(const Q& q, bool demog) {
  std::string k;
  if (!demog) k += std::string(1, q.type) + "\r";
  k += q.text + "\r" + q.summary + "\r" + q.note + "\r";
  if (!demog) k += std::to_string(q.choices.size()) + "\r";
  for (const std::string& c : q.choices) k += c + "\r";
  return k;
}

std::string qkeys(const Q& q) { return fields(q, false); }

std::string makekeys(const Survey& s) {
  std::string k = s.name + "\r" + s.title + "\r";
  if (s.groups.empty()) {
    k += "\r";
  } else {
    k += std::to_string(s.groups.size()) + "\r";
    Q d = s.demog;
    d.choices = s.groups;
    k += fields(d, true);
  }
  for (const Q& q : s.qs) k += qkeys(q);
  k += "\r";  // no more questions
  // The pair is asked only when at least two questions are type A, the demographic one included;
  // an Enter sent without that prompt would fall to the next one.
  int as = s.groups.empty() ? 0 : 1;
  for (const Q& q : s.qs) as += q.type == 'A';
  if (as >= 2)
    k += s.pair1 ? std::to_string(s.pair1) + "\r" + std::to_string(s.pair2) + "\r" : "\r";
  return k + "y ";
}

std::string protext(const Survey& s) {
  std::vector<Q> all;
  if (!s.groups.empty()) {
    Q d = s.demog;
    d.type = 'A';
    d.choices = s.groups;
    all.push_back(d);
  }
  all.insert(all.end(), s.qs.begin(), s.qs.end());
  // Without groups the second number is 1, not 0: four questions and no groups begin 4,1 while
  // four questions and three groups begin 4,3.
  std::string t = std::to_string(all.size()) + "," +
                  std::to_string(s.groups.empty() ? 1 : s.groups.size()) + "," + s.title + "\r\n";
  for (const Q& q : all) {
    t += std::string(1, q.type) + "," + std::to_string(q.choices.size()) + "\r\n";
    t += q.text + "\r\n" + (q.summary.empty() ? q.text : q.summary) + "\r\n" + q.note + "\r\n";
    for (const std::string& c : q.choices) t += c + "\r\n";
  }
  return t + "pair," + std::to_string(s.pair1) + "," + std::to_string(s.pair2) + "\r\n";
}

int runmake(const std::string& def, const std::string& keys) {
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // program starts.
  std::ofstream(std::filesystem::current_path() / "tallix.def", std::ios::binary) << def;
  hl::start(keys);
  int st = -1;
  try {
    tlxmake_main();
  } catch (const hl::ProgramExit& e) {
    st = e.status;
  } catch (const hl::KeysExhausted&) {
    st = -1;
  }
  survunlock();
  return st;
}

bool shown(int col, int row, const std::string& text) {
  for (const console::Screen& s : hl::snapshots())
    if (tallix_test::text_at(s, col, row, text)) return true;
  return false;
}

bool anywhere(const std::string& text) {
  for (const console::Screen& s : hl::snapshots())
    for (int r = 1; r <= 25; ++r)
      if (tallix_test::row_text(s, r).find(text) != std::string::npos) return true;
  return false;
}

Env::Env(const char* name, const char* value) : name_(name) {
  // The old value is copied before setenv, which may change what getenv's pointer refers to.
  if (const char* o = std::getenv(name)) old_ = o;
  if (value) ::setenv(name, value, 1);
  else ::unsetenv(name);
}

Env::~Env() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

std::string demo() {
  std::ifstream in(tallix_test::source_dir() / "dist" / "DEMO.PRO", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> disk(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    m[e.path().filename()] = e.is_directory() ? "<folder>"
                                              : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return m;
}

// The pages of a form, each as its lines.
std::vector<std::vector<std::string>> pages(const std::string& text) {
  std::vector<std::vector<std::string>> out(1);
  std::string line;
  for (char c : text) {
    if (c == '\f') {
      EXPECT_TRUE(line.empty()) << "a form feed begins a line";
      out.emplace_back();
    } else if (c == '\n') {
      out.back().push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  EXPECT_TRUE(line.empty()) << "the last line has its line feed";
  return out;
}

// The number of characters of a UTF-8 line.
static size_t width(const std::string& s) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character, so é, stored as C3 A9, counts once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

void checkpages(const std::vector<std::vector<std::string>>& pg, const std::string& title) {
  for (size_t p = 0; p < pg.size(); ++p) {
    ASSERT_GE(pg[p].size(), 2u);
    EXPECT_LE(pg[p].size(), 66u) << "page " << p + 1;
    std::string no = "Page " + std::to_string(p + 1);
    EXPECT_EQ(pg[p][0].substr(0, title.size()), title) << "page " << p + 1;
    EXPECT_EQ(pg[p][0].substr(pg[p][0].size() - no.size()), no);
    // Counted in characters, not bytes: a title of 16, 56 blanks and the 6 of "Page 8" make 78.
    EXPECT_EQ(width(pg[p][0]), 78u);
    EXPECT_EQ(pg[p][1], "");
    for (const std::string& l : pg[p]) EXPECT_LE(width(l), 78u) << l;
  }
}

}  // namespace mkt
