/*
 * Turns small tables of surveys and answers into what a test feeds the response program (profile
 * and data files, keystrokes) and into what it compares afterwards. File texts and expected
 * tallies go through the edm model, so the expected numbers do not come from the program under
 * test. Tallies computed from tables and those parsed from a written file both end as Numbers,
 * which makes them directly comparable. The run functions drive the program on the headless
 * console, and the screen functions then read the snapshots that run left, so they must be called
 * after it.
 */
#include "respond_test.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TLXRESP.h"
#include "program_run.h"
#include "survey_model.h"
#include "survey_test.h"

namespace rst {

// The survey and the responses in the tests' model of the survey files (survey_model.h), whose
// writers and tally serve these tests: a question without its own text is "Question n", its
// summary "Summary n".
static edm::Survey modelsurvey(const Spec& sp) {
  edm::Survey sv;
  sv.title = sp.title;
  sv.demog = sp.demog;
  sv.pair[0] = sp.pa;
  sv.pair[1] = sp.pb;
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    const Q& q = sp.qs[j];
    edm::Question qu;
    qu.type = q.type;
    qu.text = q.text.empty() ? "Question " + std::to_string(j + 1) : q.text;
    qu.summary = "Summary " + std::to_string(j + 1);
    qu.note = q.note;
    qu.choices = q.choices;
    sv.qs.push_back(qu);
  }
  return sv;
}

// Slot 0 of the model's answer holds the choice of a type A question; the other types use slot c
// for choice c. Type D starts at -1 because 0 is a real score: with three choices, {2: 5} becomes
// -1, -1, 5, -1. `r` needs one entry per question, blank ones included, as it is indexed
// unchecked.
static edm::Response modelresponse(const Spec& sp, const Resp& r) {
  edm::Response x;
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    const Q& q = sp.qs[j];
    edm::Answer a;
    a.blank = r[j].empty();
    a.v.assign(q.choices.size() + 1, q.type == 'D' ? -1 : 0);
    if (q.type == 'A' && !a.blank) a.v[0] = r[j].begin()->first;
    if (q.type != 'A')
      for (auto [c, v] : r[j]) a.v[(std::size_t)c] = q.type == 'B' ? 1 : v;
    x.an.push_back(a);
  }
  return x;
}

static edm::Data tallied(const Spec& sp, const std::vector<Resp>& rs) {
  std::vector<edm::Response> xs;
  for (const Resp& r : rs) xs.push_back(modelresponse(sp, r));
  return edm::tally(modelsurvey(sp), xs);
}

std::string protext(const Spec& sp) { return edm::protext(modelsurvey(sp)); }

static Numbers numbersof(const edm::Data& d) {
  Numbers n;
  n.head = {d.response, d.q, d.skip, d.mt, d.nmt};
  for (auto [a, b] : d.cells) n.cells.push_back({a, b});
  return n;
}

Numbers counts(const Spec& sp, const std::vector<Resp>& rs) { return numbersof(tallied(sp, rs)); }

std::string datatext(const Spec& sp, const std::vector<Resp>& rs) {
  return edm::dtatext(modelsurvey(sp), tallied(sp, rs));
}

Numbers numbers(const std::string& dta) { return numbersof(edm::dtaparse(dta)); }

void PrintTo(const Numbers& n, std::ostream* os) {
  *os << "header";
  for (long h : n.head) *os << ' ' << h;
  *os << ", " << n.cells.size() << " cells:";
  for (std::size_t i = 0; i < n.cells.size(); ++i)
    *os << ' ' << n.cells[i].first << ',' << n.cells[i].second;
}

// Only C and D carry a value, so {2: 1, 3: 3} gives "2=1 3=3" for C but "2 3" for B. The map's
// order keeps the choices ascending.
std::string anstext(char type, const Ans& a) {
  std::string t;
  for (auto [c, v] : a) {
    if (!t.empty()) t += ' ';
    t += std::to_string(c);
    if (type == 'C' || type == 'D') t += "=" + std::to_string(v);
  }
  return t;
}

std::string rsptext(const Spec& sp, const Resp& r) {
  std::string t;
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    if (j) t += ',';
    t += anstext(sp.qs[j].type, r[j]);
  }
  return t;
}

Resp fromtext(const Spec& sp, const std::string& answers) {
  Resp r(sp.qs.size());
  std::stringstream all(answers);
  std::string field;
  // A blank last answer leaves getline nothing to read and ends the loop early; `r` already has
  // its full size, so that question stays empty.
  for (std::size_t j = 0; j < sp.qs.size() && std::getline(all, field, ','); ++j) {
    std::stringstream one(field);
    std::string item;
    while (one >> item) {
      auto eq = item.find('=');
      if (eq == std::string::npos) r[j][std::stoi(item)] = 1;
      else r[j][std::stoi(item.substr(0, eq))] = std::stoi(item.substr(eq + 1));
    }
  }
  return r;
}

std::string keys(const Spec& sp, const Resp& r) {
  std::string k;
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    const Q& q = sp.qs[j];
    if (q.type == 'A' || q.type == 'B') {
      // Passing 'B' for type A too gives bare numbers, which is what both screens take.
      k += anstext('B', r[j]) + "\r";
    } else {
      // Each choice has its own field, so an unanswered one still needs its Enter: rank 1 on the
      // second of four choices is "\r1\r\r\r".
      for (int c = 1; c <= (int)q.choices.size(); ++c) {
        auto it = r[j].find(c);
        if (it != r[j].end()) k += std::to_string(it->second);
        k += "\r";
      }
    }
  }
  return k;
}

std::string rekeys(const Spec& sp, const Resp& was, const Resp& r) {
  std::string k;
  // One Backspace for each character of the old default: changing "1 3" to "2" types three of
  // them, then "2".
  auto wipe = [&](const std::string& t) { return std::string(t.size(), '\b'); };
  for (std::size_t j = 0; j < sp.qs.size(); ++j) {
    const Q& q = sp.qs[j];
    if (q.type == 'A' || q.type == 'B') {
      k += wipe(anstext('B', was[j])) + anstext('B', r[j]) + "\r";
    } else {
      for (int c = 1; c <= (int)q.choices.size(); ++c) {
        auto old = was[j].find(c), now = r[j].find(c);
        if (old != was[j].end()) k += wipe(std::to_string(old->second));
        if (now != r[j].end()) k += std::to_string(now->second);
        k += "\r";
      }
    }
  }
  return k;
}

std::map<long, int> verified(const std::string& rsp) {
  std::map<long, int> m;
  auto ls = lines(rsp);
  for (std::size_t i = 1; i < ls.size(); ++i) {
    const std::string& l = ls[i];
    long id = std::stol(l.substr(1, l.find(',') - 1));
    // A later change or deletion of the response drops its verification, so the order of the
    // records matters.
    if (l[0] == '=') m[id] = std::stoi(l.substr(l.rfind(',') + 1));
    else if (l[0] == '*' || l[0] == '-') m.erase(id);
  }
  return m;
}

std::map<long, std::string> live(const std::string& rsp) {
  std::map<long, std::string> m;
  auto ls = lines(rsp);
  for (std::size_t i = 1; i < ls.size(); ++i) {
    const std::string& l = ls[i];
    auto c1 = l.find(',');
    long id = std::stol(l.substr(1, c1 - 1));
    // The answers contain commas themselves, so they are taken whole from behind the second comma:
    // "+1,123,1,1 3" gives response 1 the text "1,1 3".
    auto c2 = l.find(',', c1 + 1);
    if (l[0] == '+' || l[0] == '*') m[id] = c2 == std::string::npos ? "" : l.substr(c2 + 1);
    else if (l[0] == '-' && id > 0) m.erase(id);
  }
  return m;
}

int run(const std::function<void()>& f, const std::string& keys) {
  survunlock();
  int st = tallix_test::on_console(f, keys);
  // Let go again afterwards, since a run that stopped while waiting for a key may still have the
  // survey open.
  survunlock();
  return st;
}

int run_main(int code, const std::string& keys) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts.
  std::ofstream("tallix.def", std::ios::binary) << "\"current\"," << code << ",0";
  return run([] { tlxresp_main(); }, keys);
}

const console::Screen& last_wait() {
  static console::Screen none;
  const auto& s = console::headless::snapshots();
  return s.empty() ? none : s.back();
}

// Looks within single rows, so a message that runs over two rows must be checked in pieces.
bool shown(const std::string& text) {
  for (const auto& s : console::headless::snapshots())
    for (int r = 1; r <= 25; ++r)
      if (tallix_test::row_text(s, r).find(text) != std::string::npos) return true;
  return false;
}

std::string shipped(const std::string& name) {
  std::ifstream in(tallix_test::dist_dir() / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Spec demo() {
  Spec sp;
  sp.demog = 3;
  sp.pa = 2;
  sp.pb = 6;
  sp.title = "DEMO - Staff Survey of Office Services";
  const std::vector<std::string> sat = {"Very satisfied", "Satisfied", "Dissatisfied",
                                        "Very dissatisfied"};
  sp.qs = {
      {'A', {"Sales", "Production", "Administration"}},
      {'A', sat},
      {'B', {"Canteen", "Library", "Car park", "Sports club", "Creche"}},
      {'C', {"Longer opening hours", "Lower prices", "More choice of meals", "Quieter rest rooms"}},
      {'D', {"Meetings", "Travel between sites", "Training"}},
      {'A', sat}};
  return sp;
}

std::vector<Resp> demo_returns() {
  // the survey tests' returns of DEMO, answer by answer in this file's tables
  const Spec sp = demo();
  std::vector<Resp> out;
  for (const response& r : svt::demoreturns()) {
    Resp x(sp.qs.size());
    for (std::size_t j = 0; j < sp.qs.size(); ++j) {
      const answer& a = r.an[j + 1];
      if (a.blank) continue;
      const char t = sp.qs[j].type;
      if (t == 'A') x[j][a.v[0]] = 1;
      // Rank 0 means unranked in type C, while score 0 counts as an answer in type D and only
      // negative values are left out.
      for (int k = 1; t != 'A' && k <= (int)sp.qs[j].choices.size(); ++k)
        if (t == 'B' ? a.v[k] == 1 : t == 'C' ? a.v[k] > 0 : a.v[k] >= 0) x[j][k] = a.v[k];
    }
    out.push_back(x);
  }
  return out;
}

void Folder::def(int code) const {
  write("tallix.def", "\"current\"," + std::to_string(code) + ",0");
}

}  // namespace rst
