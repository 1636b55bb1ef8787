// The tests' own survey model: nothing here calls the survey library.
#include "survey_model.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "screen_test.h"

namespace edm {

using tallix_test::lines;
using tallix_test::split;

// Both ends are included, and `lo` must not be above `hi`.
int rnd(std::mt19937& g, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }

// Adds 0 to 6 x's so that lengths vary. The result has no line break, so it fits on one line of
// the survey text.
static std::string word(std::mt19937& g, const char* stem, int n) {
  return std::string(stem) + " " + std::to_string(n) + std::string((size_t)rnd(g, 0, 6), 'x');
}

Question randquestion(std::mt19937& g, int maxch) {
  Question qu;
  qu.type = "ABCD"[rnd(g, 0, 3)];
  qu.text = word(g, "Question", rnd(g, 1, 999));
  qu.summary = word(g, "Summary", rnd(g, 1, 999));
  qu.note = rnd(g, 0, 2) ? word(g, "Note", rnd(g, 1, 9)) : "";
  // At least one choice, since randanswer draws choice numbers from 1 to the number of choices.
  int n = rnd(g, 1, maxch);
  for (int c = 1; c <= n; ++c) qu.choices.push_back(word(g, "Choice", c));
  return qu;
}

Survey randsurvey(std::mt19937& g, int maxq, int maxch) {
  Survey sv;
  sv.title = word(g, "Survey", rnd(g, 1, 99));
  // One survey in three has a single group; the others have 2 to 9.
  sv.demog = rnd(g, 0, 2) ? rnd(g, 2, 9) : 1;
  int q = rnd(g, 1, maxq);
  for (int n = 1; n <= q; ++n) {
    Question qu = randquestion(g, maxch);
    // With several groups, question 1 asks for the group: it must be of type A with exactly one
    // choice per group, because the tally takes its answer as the block number. This can give it
    // more than `maxch` choices.
    if (n == 1 && sv.demog > 1) {
      qu.type = 'A';
      qu.choices.clear();
      for (int c = 1; c <= sv.demog; ++c) qu.choices.push_back(word(g, "Group", c));
    }
    sv.qs.push_back(qu);
  }
  std::vector<int> as;
  for (int n = 1; n <= q; ++n)
    if (sv.qs[n - 1].type == 'A') as.push_back(n);
  // A pair needs two different questions of type A. Shuffling the list and taking the first two
  // keeps them distinct, and the lower number is stored first.
  if (as.size() >= 2 && rnd(g, 0, 2)) {
    std::shuffle(as.begin(), as.end(), g);
    sv.pair[0] = std::min(as[0], as[1]);
    sv.pair[1] = std::max(as[0], as[1]);
  }
  return sv;
}

Answer randanswer(std::mt19937& g, const Question& qu) {
  Answer a;
  int n = (int)qu.choices.size();
  // Slot 0 holds the chosen number for type A; the other types use slots 1 to n, one per choice.
  // "Nothing given" is -1 for type D, where 0 is a real value, and 0 elsewhere.
  a.v.assign((size_t)n + 1, qu.type == 'D' ? -1 : 0);
  if (rnd(g, 0, 4) == 0) return a;  // left blank
  a.blank = false;
  switch (qu.type) {
    case 'A': a.v[0] = rnd(g, 1, n); break;
    case 'B': {
      int k = rnd(g, 1, n);
      // The same choice may be drawn twice, so between 1 and k choices end up marked, never none.
      for (int i = 0; i < k; ++i) a.v[(size_t)rnd(g, 1, n)] = 1;
      break;
    }
    case 'C': {
      std::vector<int> order;
      for (int c = 1; c <= n; ++c) order.push_back(c);
      std::shuffle(order.begin(), order.end(), g);
      int k = rnd(g, 1, n);
      // Ranks 1 to k go to different choices without a gap. With the order 3, 1, 2 and k = 2,
      // choice 3 gets rank 1, choice 1 gets rank 2 and choice 2 stays unranked.
      for (int r = 1; r <= k; ++r) a.v[(size_t)order[(size_t)r - 1]] = r;
      break;
    }
    case 'D': {
      int k = rnd(g, 1, n);
      for (int i = 0; i < k; ++i)
        a.v[(size_t)rnd(g, 1, n)] = rnd(g, 0, 3) ? rnd(g, 0, 99) : rnd(g, 0, 500);
      break;
    }
  }
  return a;
}

Response randresponse(std::mt19937& g, const Survey& sv) {
  Response r;
  for (const Question& qu : sv.qs) r.an.push_back(randanswer(g, qu));
  return r;
}

// ---- the tally -------------------------------------------------------------------------------

static int blocksize(const Survey& sv) {
  // A block is one cell for its responses, then for each question its own cell followed by one per
  // choice. Two questions with 3 and 2 choices make 5 + 2 + 1 = 8 cells.
  int s = 0;
  for (const Question& qu : sv.qs) s += (int)qu.choices.size();
  return s + sv.q() + 1;
}

// Responses that leave the group question blank get a block of their own in front of the groups,
// but only once there is such a response.
static bool extra(const Survey& sv, int skip) { return sv.demog > 1 && skip > 0; }

// The index in Data::cells of a choice's cell; `ch` 0 is the question's own cell and `qn` 0 the
// block's first. With 2 groups, a skip of 1 and questions of 3 and 2 choices, group 1, question 2,
// choice 1 lies in block 1 at offset 1 + 4 + 1 = 6, so at 8 + 6 = 14. Group 0 gives -1 while it
// has no block.
int place(const Survey& sv, int skip, int grp, int qn, int ch) {
  int b;
  if (grp == 0) {
    if (!extra(sv, skip)) return -1;
    b = 0;
  } else {
    b = grp - 1 + (extra(sv, skip) ? 1 : 0);
  }
  int off = 0;
  if (qn > 0) {
    off = 1;
    for (int n = 1; n < qn; ++n) off += 1 + sv.n(n);
    off += ch;
  }
  return b * blocksize(sv) + off;
}

// The totals per question follow the last block. In the same example three blocks fill cells 0 to
// 23, so question 2 has its total at 25.
int trailing(const Survey& sv, int skip, int qn) {
  return blocksize(sv) * (sv.demog + (extra(sv, skip) ? 1 : 0)) + qn - 1;
}

Data tally(const Survey& sv, const std::vector<Response>& rs) {
  Tally t(sv);
  for (const Response& r : rs) t.add(r, INT_MAX);
  return t.data();
}

Tally::Tally(const Survey& s) : sv(s) {
  // Block 0, for responses without a group, is made in any case; data() decides whether it is put
  // out.
  blocks.assign((size_t)sv.demog + 1, std::vector<std::pair<int, int>>((size_t)blocksize(sv)));
}

// Works in two passes: it first lists every counter with the amount to add, then adds only if none
// would pass `most`. A refused response therefore leaves all counts as they were.
bool Tally::add(const Response& r, int most) {
  steps.clear();
  // A single group needs no question and is block 1; otherwise a blank first answer leads to block
  // 0.
  int grp = sv.demog == 1 ? 1 : r.an[0].blank ? 0 : r.an[0].v[0];
  std::vector<std::pair<int, int>>& b = blocks[(size_t)grp];
  steps.push_back({&response, 1});
  if (grp == 0) steps.push_back({&skip, 1});
  steps.push_back({&b[0].first, 1});
  int at = 1;  // the question cell of question n in the block
  for (int n = 1; n <= sv.q(); ++n) {
    const Answer& a = r.an[(size_t)n - 1];
    int nc = sv.n(n);
    if (a.blank) {
      // In a question's cell the first number counts answers and the second blanks.
      steps.push_back({&b[(size_t)at].second, 1});
    } else {
      steps.push_back({&b[(size_t)at].first, 1});
      char type = sv.qs[(size_t)n - 1].type;
      for (int c = 1; c <= nc; ++c) {
        auto& cc = b[(size_t)(at + c)];
        int v = type == 'A' ? (a.v[0] == c ? 1 : 0) : a.v[(size_t)c];
        if (type == 'A' || type == 'B') {
          if (v) steps.push_back({&cc.first, 1});
        } else if (type == 'C') {
          if (v > 0) {
            steps.push_back({&cc.first, 1});
            // A better rank scores more: of 4 choices, rank 1 adds 4 and rank 4 adds 1.
            steps.push_back({&cc.second, nc - v + 1});
          }
        } else if (v >= 0) {
          // A value of 0 counts as given here; only -1 is left out.
          steps.push_back({&cc.first, 1});
          steps.push_back({&cc.second, v});
        }
      }
    }
    at += 1 + nc;
  }
  if (sv.pair[0]) {
    const Answer& x = r.an[(size_t)sv.pair[0] - 1];
    const Answer& y = r.an[(size_t)sv.pair[1] - 1];
    // The pair counts only when both questions are answered, and matches when the same choice
    // number was taken in each.
    if (!x.blank && !y.blank) steps.push_back({x.v[0] == y.v[0] ? &mt : &nmt, 1});
  }
  // the trailing cells are the sums of the blocks: a question's answered or blank over every group
  // is at most the responses, which the first step counts
  for (const auto& [x, by] : steps)
    if ((long)*x + by > most) return false;
  // No counter stands in the list twice, so testing each one alone against the limit was enough.
  for (const auto& [x, by] : steps) *x += by;
  return true;
}

Data Tally::data() const {
  Data d;
  d.response = response;
  d.q = sv.q();
  d.skip = skip;
  d.mt = mt;
  d.nmt = nmt;
  // Starts at block 0 only when extra() holds, which keeps the order of cells that place() and
  // trailing() reckon with.
  for (int g = extra(sv, skip) ? 0 : 1; g <= sv.demog; ++g)
    d.cells.insert(d.cells.end(), blocks[(size_t)g].begin(), blocks[(size_t)g].end());
  // the trailing cells: each question's answered and blank over the blocks
  int at = 1;
  for (int n = 1; n <= sv.q(); ++n) {
    std::pair<int, int> t{0, 0};
    // Block 0 is summed even when it is not put out; it then holds only zeros.
    for (const auto& b : blocks) {
      t.first += b[(size_t)at].first;
      t.second += b[(size_t)at].second;
    }
    d.cells.push_back(t);
    at += 1 + sv.n(n);
  }
  return d;
}

// ---- the edits -------------------------------------------------------------------------------

static void shiftpair(Survey& sv, int from, int by) {
  // An unset pair is 0, 0 and stays so, as callers pass a `from` of at least 1. With the pair 2,
  // 5, a question added at 3 gives 2, 6.
  for (int& p : sv.pair)
    if (p >= from) p += by;
}

void addq(Survey& sv, std::vector<Response>& rs, int at, const Question& nq) {
  sv.qs.insert(sv.qs.begin() + (at - 1), nq);
  shiftpair(sv, at, 1);
  Answer blank;
  blank.v.assign(nq.choices.size() + 1, nq.type == 'D' ? -1 : 0);
  // Every response gets a blank answer at the same position, since answers are matched to
  // questions by index.
  for (Response& r : rs) r.an.insert(r.an.begin() + (at - 1), blank);
}

void delq(Survey& sv, std::vector<Response>& rs, int at) {
  sv.qs.erase(sv.qs.begin() + (at - 1));
  // Removing either question of the pair dissolves the whole pair; otherwise only numbers behind
  // the removed one move down, so 2, 5 becomes 2, 4 when question 3 goes.
  if (sv.pair[0] == at || sv.pair[1] == at) sv.pair[0] = sv.pair[1] = 0;
  else shiftpair(sv, at + 1, -1);
  for (Response& r : rs) r.an.erase(r.an.begin() + (at - 1));
}

void addch(Survey& sv, std::vector<Response>& rs, int qn, const std::string& title) {
  Question& qu = sv.qs[(size_t)qn - 1];
  qu.choices.push_back(title);
  // A further choice of the group question is a further group, so both numbers must grow together.
  if (qn == 1 && sv.demog > 1) ++sv.demog;
  for (Response& r : rs) r.an[(size_t)qn - 1].v.push_back(qu.type == 'D' ? -1 : 0);
}

void delch(Survey& sv, std::vector<Response>& rs, int qn, int k, bool droppair) {
  Question& qu = sv.qs[(size_t)qn - 1];
  qu.choices.erase(qu.choices.begin() + (k - 1));
  if (qn == 1 && sv.demog > 1) --sv.demog;
  // The caller decides whether a pair survives the loss of a choice in one of its questions.
  if (droppair && (sv.pair[0] == qn || sv.pair[1] == qn)) sv.pair[0] = sv.pair[1] = 0;
  int none = qu.type == 'D' ? -1 : 0;
  for (Response& r : rs) {
    Answer& a = r.an[(size_t)qn - 1];
    if (qu.type == 'A') {
      // Whoever had picked the removed choice becomes blank, and higher numbers move down: without
      // choice 2, an answer of 3 becomes 2 and 1 stays.
      if (!a.blank && a.v[0] == k) a.blank = true;
      else if (!a.blank && a.v[0] > k) --a.v[0];
      // Type A uses slot 0 alone, so any other slot can go to bring the length back to choices +
      // 1.
      a.v.pop_back();
      continue;
    }
    // Read before the erase, because the rank is needed below to close the gap it leaves.
    int gone = a.v[(size_t)k];
    a.v.erase(a.v.begin() + k);
    if (a.blank) continue;
    bool any = false;
    for (size_t c = 1; c < a.v.size(); ++c) {
      // Ranks 2, 1, 3 without the first choice leave 1, 3, which become 1, 2.
      if (qu.type == 'C' && gone > 0 && a.v[c] > gone) --a.v[c];
      if (a.v[c] != none) any = true;
    }
    // An answer that lost its only entry counts as blank from now on.
    if (!any) a.blank = true;
  }
}

// ---- texts -----------------------------------------------------------------------------------

std::string protext(const Survey& sv) {
  std::string t = std::to_string(sv.q()) + "," + std::to_string(sv.demog) + "," + sv.title + "\r\n";
  for (const Question& qu : sv.qs) {
    t += std::string(1, qu.type) + "," + std::to_string(qu.choices.size()) + "\r\n";
    // An empty note still takes a line, so each question has four lines plus one per choice and
    // can be read back by counting.
    t += qu.text + "\r\n" + qu.summary + "\r\n" + qu.note + "\r\n";
    for (const std::string& c : qu.choices) t += c + "\r\n";
  }
  t += "pair," + std::to_string(sv.pair[0]) + "," + std::to_string(sv.pair[1]) + "\r\n";
  return t;
}

std::string dtatext(const Survey& sv, const Data& d) {
  std::string t = std::to_string(d.response) + "," + std::to_string(sv.q()) + "," +
                  std::to_string(d.skip) + "," + std::to_string(d.mt) + "," +
                  std::to_string(d.nmt) + "\r\n";
  for (auto& c : d.cells) t += std::to_string(c.first) + "," + std::to_string(c.second) + "\r\n";
  return t;
}

Survey proparse(const std::string& text) {
  std::vector<std::string> ls = lines(text);
  Survey sv;
  size_t at = 0;
  std::vector<std::string> h = split(ls.at(at++), ',');
  int q = std::stoi(h.at(0));
  sv.demog = std::stoi(h.at(1));
  // Cut from the raw text, because splitting would break a title that has commas. For "12,1,Pets,
  // big and small" the title starts at 2 + 1 + 2 = 5. Missing lines or fields elsewhere throw
  // through at().
  sv.title = text.substr(0, text.find('\r')).substr(h[0].size() + h[1].size() + 2);
  for (int n = 1; n <= q; ++n) {
    Question qu;
    std::vector<std::string> ql = split(ls.at(at++), ',');
    qu.type = ql.at(0)[0];
    int nc = std::stoi(ql.at(1));
    qu.text = ls.at(at++);
    qu.summary = ls.at(at++);
    qu.note = ls.at(at++);
    for (int c = 0; c < nc; ++c) qu.choices.push_back(ls.at(at++));
    sv.qs.push_back(qu);
  }
  std::vector<std::string> pl = split(ls.at(at), ',');
  sv.pair[0] = std::stoi(pl.at(1));
  sv.pair[1] = std::stoi(pl.at(2));
  return sv;
}

Data dtaparse(const std::string& text) {
  Data d;
  std::vector<std::string> ls = lines(text);
  if (ls.empty()) throw std::runtime_error("empty data file");
  std::vector<std::string> h = split(ls[0], ',');
  // A wrong number of fields throws with the line in the message, here and for each cell, so that
  // a damaged file is not taken for data.
  if (h.size() != 5) throw std::runtime_error("header " + ls[0]);
  d.response = std::stoi(h[0]);
  d.q = std::stoi(h[1]);
  d.skip = std::stoi(h[2]);
  d.mt = std::stoi(h[3]);
  d.nmt = std::stoi(h[4]);
  for (size_t i = 1; i < ls.size(); ++i) {
    std::vector<std::string> c = split(ls[i], ',');
    if (c.size() != 2) throw std::runtime_error("cell " + ls[i]);
    d.cells.push_back({std::stoi(c[0]), std::stoi(c[1])});
  }
  return d;
}

// Writes one field without commas: the number for type A, "1 3" for type B, "1=2 3=1" for types C
// and D. Blank gives an empty field, and a type D value of 0 is written, as in "2=0".
std::string answertext(const Question& qu, const Answer& a) {
  if (a.blank) return "";
  if (qu.type == 'A') return std::to_string(a.v[0]);
  std::string t;
  for (size_t c = 1; c < a.v.size(); ++c) {
    int v = a.v[c];
    bool on = qu.type == 'D' ? v >= 0 : v > 0;
    if (!on) continue;
    if (!t.empty()) t += " ";
    t += std::to_string(c);
    if (qu.type != 'B') t += "=" + std::to_string(v);
  }
  return t;
}

// The reverse of answertext; choices the text does not name keep the "nothing given" value of
// their type.
Answer textanswer(const Question& qu, const std::string& t) {
  Answer a;
  a.v.assign(qu.choices.size() + 1, qu.type == 'D' ? -1 : 0);
  if (t.empty()) return a;
  a.blank = false;
  if (qu.type == 'A') {
    a.v[0] = std::stoi(t);
    return a;
  }
  for (const std::string& item : split(t, ' ')) {
    size_t eq = item.find('=');
    // Type B items have no "=", and then the whole item is the number.
    int c = std::stoi(item.substr(0, eq));
    // Keeps the write inside slots 1 to n; slot 0 belongs to type A.
    if (c < 1 || c >= (int)a.v.size()) throw std::runtime_error("choice " + item);
    a.v[(size_t)c] = qu.type == 'B' ? 1 : std::stoi(item.substr(eq + 1));
  }
  return a;
}

static std::string crcfield(unsigned long crc) { return std::to_string(crc); }

std::string rsphead(int base, unsigned long crc) {
  return "TALLIX RESPONSES,3," + std::to_string(base) + "," + crcfield(crc) + "\r\n";
}

std::string rspline(const Survey& sv, const Record& rc, unsigned long crc) {
  // A '#' record has no response number of its own and carries its count `k` in that place; '='
  // carries `k` as a third field instead.
  long id = rc.mark() == '#' ? rc.k : rc.r.id;
  std::string t = std::string(1, rc.mark()) + std::to_string(id) + "," + crcfield(crc);
  if (rc.mark() == '=') t += "," + std::to_string(rc.k);
  // Blank answers leave an empty field, so a record with answers has exactly 2 + q fields, which
  // rspparse insists on.
  if (rc.answers())
    for (int n = 1; n <= sv.q(); ++n)
      t += "," + answertext(sv.qs[(size_t)n - 1], rc.r.an[(size_t)n - 1]);
  return t + "\r\n";
}

std::string rsptext(const Survey& sv, int base, unsigned long crc,
                    const std::vector<Record>& recs) {
  std::string t = rsphead(base, crc);
  for (const Record& rc : recs) t += rspline(sv, rc, crc);
  return t;
}

// Reads what rsptext writes, and needs the same survey, since answers are told apart by the type
// and order of its questions. `base` must point to an int; `crcs` may be null, and otherwise gets
// the head's value first and then one for each record.
std::vector<Record> rspparse(const Survey& sv, const std::string& text, int* base,
                             std::vector<unsigned long>* crcs) {
  std::vector<std::string> ls = lines(text);
  std::vector<Record> out;
  if (ls.empty()) throw std::runtime_error("empty responses file");
  std::vector<std::string> h = split(ls[0], ',');
  if (h.size() != 4 || h[0] != "TALLIX RESPONSES" || h[1] != "3")
    throw std::runtime_error("head " + ls[0]);
  *base = std::stoi(h[2]);
  if (crcs) crcs->push_back(std::stoul(h[3]));
  for (size_t i = 1; i < ls.size(); ++i) {
    std::vector<std::string> f = split(ls[i], ',');
    Record rc;
    rc.sign = f[0][0] == '-' ? -1 : 1;
    // Other marks leave `kind` at its default and are told apart by `sign` alone.
    if (f[0][0] == '*' || f[0][0] == '=' || f[0][0] == '#') rc.kind = f[0][0];
    rc.r.id = std::stol(f[0].substr(1));
    if (crcs) crcs->push_back(std::stoul(f[1]));
    if (rc.kind == '#') {
      // Undoes the place rspline gave to `k`: the number after the '#' was read as an id and is
      // moved back.
      rc.k = (int)rc.r.id;
      rc.r.id = 0;
      if (f.size() != 2) throw std::runtime_error("record " + ls[i]);
    } else if (rc.kind == '=') {
      if (f.size() != 3) throw std::runtime_error("record " + ls[i]);
      rc.k = std::stoi(f[2]);
    } else if (rc.answers()) {
      if ((int)f.size() != 2 + sv.q()) throw std::runtime_error("record " + ls[i]);
      for (int n = 1; n <= sv.q(); ++n)
        rc.r.an.push_back(textanswer(sv.qs[(size_t)n - 1], f[(size_t)n + 1]));
    } else if (f.size() != 2) {
      throw std::runtime_error("record " + ls[i]);
    }
    out.push_back(rc);
  }
  return out;
}

}  // namespace edm
