/*
 * Builds surveys with responses, random, typed in or taken from the sample survey, writes them to
 * disk and checks the files after an edit against a model put through the same edit. A Case holds
 * the survey, the live responses (truth), from which the expected totals are tallied, and the
 * records (recs) from which the expected responses file is written. Randomly made cases reach disk
 * through writecase; once the program has edited the files, apply must be called with the same
 * profedit, once for each edit, before ondisk compares. inchild runs an edit in a forked process,
 * so a crash ends only the child.
 */
#include "edit_test.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "hostfile.h"
#include "program_run.h"

namespace edt {

// Binary mode keeps the bytes exactly as given: ondisk compares whole files byte for byte and
// takes a crc over them.
void spill(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

edm::Question newq(char type, const std::string& text, std::vector<std::string> choices) {
  edm::Question qu;
  qu.type = type;
  qu.text = qu.summary = text;
  qu.choices = std::move(choices);
  return qu;
}

// Slot 0 is the choice of an A question, slots 1 up are the values choice by choice. What v leaves
// out stays 0, or -1 for a D question, where 0 is a real score: D with two choices and {3} gives
// {-1, 3, -1}. An empty v gives a blank answer; values beyond the last choice are dropped.
edm::Answer ans(const edm::Question& qu, std::vector<int> v) {
  edm::Answer a;
  a.v.assign(qu.choices.size() + 1, qu.type == 'D' ? -1 : 0);
  if (v.empty()) return a;
  a.blank = false;
  if (qu.type == 'A') a.v[0] = v[0];
  else
    for (size_t c = 0; c < v.size() && c + 1 < a.v.size(); ++c) a.v[c + 1] = v[c];
  return a;
}

// vals needs an entry for each question, an empty one for a question left blank, since it is
// indexed without a check.
edm::Response resp(const edm::Survey& sv, std::vector<std::vector<int>> vals, long id) {
  edm::Response r;
  r.id = id;
  for (int n = 1; n <= sv.q(); ++n) r.an.push_back(ans(sv.qs[(size_t)n - 1], vals[(size_t)n - 1]));
  return r;
}

std::string propath(const std::filesystem::path& dir) { return (dir / "S.PRO").string(); }

Case randcase(std::mt19937& g, Rsp rsp, int maxq, int maxresp) {
  using edm::rnd;
  Case c;
  c.rsp = rsp;
  c.sv = edm::randsurvey(g, maxq);
  if (rsp == Rsp::nodata) return c;
  int n = rnd(g, 0, maxresp);
  // The base is the number of responses known only through the totals. They go into truth first
  // and get no record; with Rsp::none that is all n.
  if (rsp == Rsp::part) c.base = rnd(g, 1, n + 1);
  else if (rsp == Rsp::none) c.base = n;
  for (int i = 0; i < c.base; ++i) c.truth.push_back(edm::randresponse(g, c.sv));
  long id = 0;
  // The upper limit is drawn again at each test of the loop, so the number of records is not
  // settled by one draw; moving the draw out would change the cases a given seed produces.
  for (int i = c.base; i < n + (rsp == Rsp::none ? 0 : rnd(g, 0, 4)); ++i) {
    edm::Record rc;
    rc.r = edm::randresponse(g, c.sv);
    rc.r.id = ++id;
    c.recs.push_back(rc);
    c.truth.push_back(rc.r);
  }
  if (rsp == Rsp::none) return c;
  // some responses deleted again: by their number, and a base response typed in
  int dels = rnd(g, 0, 3);
  for (int i = 0; i < dels && !c.recs.empty(); ++i) {
    // A copy, because the push_back below may move the records. The draw can hit a deletion or a
    // response already deleted; that try is then passed over, so fewer than dels deletions may
    // result.
    edm::Record victim = c.recs[(size_t)rnd(g, 0, (int)c.recs.size() - 1)];
    if (victim.sign < 0) continue;
    bool gone = false;
    for (const edm::Record& r : c.recs)
      if (r.sign < 0 && r.r.id == victim.r.id) gone = true;
    if (gone) continue;
    edm::Record del;
    del.sign = -1;
    // Only the number is set. With no answers in the record, apply later knows to leave it alone.
    del.r.id = victim.r.id;
    c.recs.push_back(del);
    for (size_t k = 0; k < c.truth.size(); ++k)
      if (c.truth[k].id == victim.r.id) {
        c.truth.erase(c.truth.begin() + (long)k);
        break;
      }
  }
  // some live responses changed, verified, or verified with a change (a group of * and =)
  int more = rnd(g, 0, 5);
  for (int i = 0; i < more; ++i) {
    // Changes and verifications name a response by its number, so base responses, which have none,
    // can't be picked.
    std::vector<size_t> live;
    for (size_t k = 0; k < c.truth.size(); ++k)
      if (c.truth[k].id > 0) live.push_back(k);
    if (live.empty()) break;
    size_t t = live[(size_t)rnd(g, 0, (int)live.size() - 1)];
    long rid = c.truth[t].id;
    // 0 is a change, 1 a verification, 2 both.
    int what = rnd(g, 0, 2);
    if (what == 2) {
      edm::Record grp;
      grp.kind = '#';
      // k counts the records that belong to the group, here the * and the = that must follow
      // directly, in that order.
      grp.k = 2;
      c.recs.push_back(grp);
    }
    if (what != 1) {
      edm::Record ch;
      ch.kind = '*';
      ch.r = edm::randresponse(g, c.sv);
      ch.r.id = rid;
      c.recs.push_back(ch);
      c.truth[t] = ch.r;
    }
    if (what != 0) {
      edm::Record v;
      v.kind = '=';
      v.r.id = rid;
      v.k = what == 2 ? rnd(g, 1, c.sv.q()) : rnd(g, 0, 1);
      c.recs.push_back(v);
    }
  }
  if (c.base > 0 && rnd(g, 0, 2) == 0) {
    // the first base response deleted by typing it in: the records keep the head line's base
    edm::Record del;
    del.sign = -1;
    // truth[0] is still a base response: those were put in first, and the deletions above took
    // numbered ones. Without a number to name it, the record has to carry its answers.
    del.r = c.truth[0];
    del.r.id = 0;
    c.recs.push_back(del);
    c.truth.erase(c.truth.begin());
  }
  return c;
}

void writecase(const std::filesystem::path& dir, const Case& c, const std::string& name) {
  spill(dir / (name + ".PRO"), edm::protext(c.sv));
  if (c.rsp == Rsp::nodata) return;
  std::string dta = edm::dtatext(c.sv, edm::tally(c.sv, c.truth));
  spill(dir / (name + ".DTA"), dta);
  if (c.rsp == Rsp::none) return;
  // The responses file carries the crc of the data file's bytes, so it is taken from the very
  // string just written.
  unsigned long crc = crc32(dta.data(), (long)dta.size());
  spill(dir / (name + ".RSP"), edm::rsptext(c.sv, c.base, crc, c.recs));
}

// slurp gives "<missing>" for an absent file, so comparing two snapshots also shows a file that
// appeared or vanished.
std::vector<std::string> snapshot(const std::filesystem::path& dir, const std::string& name) {
  return {slurp(dir / (name + ".PRO")), slurp(dir / (name + ".DTA")), slurp(dir / (name + ".RSP")),
          slurp(dir / (name + ".EDT"))};
}

// cap is the size of the whole array, hence the + 1 in the calls: a longer string is cut to cap -
// 1 characters and always ended with a zero.
static void text(char* out, int cap, const std::string& s) {
  std::snprintf(out, (size_t)cap, "%s", s.c_str());
}

profedit addq(int at, const edm::Question& nq) {
  profedit ed{};
  ed.kind = ADDQ;
  ed.qn = (short)at;
  ed.nq.type = nq.type;
  text(ed.nq.text, PROLINE + 1, nq.text);
  text(ed.nq.summary, PROLINE + 1, nq.summary);
  text(ed.nq.note, PROLINE + 1, nq.note);
  ed.nchoice = (short)nq.choices.size();
  // Choices count from 1 in the profedit and from 0 in the model's vector.
  for (size_t k = 0; k < nq.choices.size(); ++k)
    text(ed.nq.choice[k + 1], CHOLINE + 1, nq.choices[k]);
  return ed;
}

profedit delq(int at) {
  profedit ed{};
  ed.kind = DELQ;
  ed.qn = (short)at;
  return ed;
}

profedit addch(int qn, const std::string& title) {
  profedit ed{};
  ed.kind = ADDCH;
  ed.qn = (short)qn;
  // The new title travels in slot 1, whatever number the choice will get; apply reads it from
  // there.
  text(ed.nq.choice[1], CHOLINE + 1, title);
  return ed;
}

profedit delch(int qn, int k, bool droppair) {
  profedit ed{};
  ed.kind = DELCH;
  ed.qn = (short)qn;
  ed.ch = (short)k;
  ed.droppair = droppair;
  return ed;
}

// Whether the edit changes an answer of the response (under the survey before it): a deleted
// question it answered, a removed choice it had chosen, marked, ranked or scored.
static bool touches(const edm::Survey& sv, const profedit& ed, const edm::Response& r) {
  // An added question or choice alters no answer already given, so verifications outlast it.
  if (ed.kind != DELQ && ed.kind != DELCH) return false;
  const edm::Answer& a = r.an[(size_t)ed.qn - 1];
  if (a.blank) return false;
  if (ed.kind == DELQ) return true;
  switch (sv.qs[(size_t)ed.qn - 1].type) {
    case 'A': return a.v[0] == ed.ch;
    case 'B': return a.v[(size_t)ed.ch] == 1;
    case 'C': return a.v[(size_t)ed.ch] > 0;
    // A D score of 0 counts as given, -1 as not given; for the ranks of C above, 0 is the unranked
    // value.
    default: return a.v[(size_t)ed.ch] >= 0;
  }
}

// The verifications the edit ends: every = of a response after its last + or *, when the edit
// changes those answers; a group that held one is one record shorter.
static void endverified(Case& c, const profedit& ed) {
  // Only a verification after the latest answers can end. With + at 0, = at 1, * at 2 and = at 3,
  // all of one response, lastans is 2: the = at 3 may go, the one at 1 stays.
  std::map<long, size_t> lastans;
  for (size_t i = 0; i < c.recs.size(); ++i)
    if (c.recs[i].mark() == '+' || c.recs[i].mark() == '*') lastans[c.recs[i].r.id] = i;
  // A # at 4 with k 2 gives records 5 and 6 the group 4. This is worked out before any k is
  // lowered below, which would shorten the reach.
  std::vector<long> group(c.recs.size(), -1);  // the '#' each record belongs to
  for (size_t i = 0; i < c.recs.size(); ++i)
    if (c.recs[i].kind == '#')
      for (size_t j = i + 1; j <= i + (size_t)c.recs[i].k && j < c.recs.size(); ++j)
        group[j] = (long)i;
  // Records are marked first and dropped at the end, so the indexes in lastans and group stay
  // valid throughout.
  std::vector<bool> gone(c.recs.size(), false);
  for (size_t i = 0; i < c.recs.size(); ++i) {
    const edm::Record& r = c.recs[i];
    if (r.kind != '=' || !lastans.count(r.r.id) || lastans[r.r.id] > i) continue;
    if (!touches(c.sv, ed, c.recs[lastans[r.r.id]].r)) continue;
    gone[i] = true;
    // A group of * and = that loses its = stays with k 1; a head whose k falls to 0 goes too.
    if (group[i] >= 0 && --c.recs[(size_t)group[i]].k == 0) gone[(size_t)group[i]] = true;
  }
  std::vector<edm::Record> kept;
  for (size_t i = 0; i < c.recs.size(); ++i)
    if (!gone[i]) kept.push_back(c.recs[i]);
  c.recs = kept;
}

void apply(Case& c, const profedit& ed) {
  // Must come first: it judges the answers under the survey before the edit, and it may drop
  // records, while rr has to match recs one to one until the last loop.
  endverified(c, ed);
  std::vector<edm::Response> rr;
  for (const edm::Record& r : c.recs) rr.push_back(r.r);
  for (std::vector<edm::Response>* rs : {&c.truth, &rr}) {
    // a record of a deletion by number has no answers: it is carried as it is
    std::vector<edm::Response> keep;
    // Positions in rs of the responses kept for editing, so that the edited ones go back to their
    // own places.
    std::vector<size_t> where;
    for (size_t i = 0; i < rs->size(); ++i)
      if ((*rs)[i].an.size() == (size_t)c.sv.q()) {
        keep.push_back((*rs)[i]);
        where.push_back(i);
      }
    // Each pass edits its own copy, and c.sv is replaced only after the second. Were it replaced
    // after the first, a deleted question would leave q() one short, and the size test above would
    // pass over the records' answers.
    edm::Survey sv = c.sv;
    switch (ed.kind) {
      case ADDQ: {
        edm::Question nq;
        nq.type = ed.nq.type;
        nq.text = ed.nq.text;
        nq.summary = ed.nq.summary;
        nq.note = ed.nq.note;
        for (int k = 1; k <= ed.nchoice; ++k) nq.choices.push_back(ed.nq.choice[k]);
        edm::addq(sv, keep, ed.qn, nq);
        break;
      }
      case DELQ: edm::delq(sv, keep, ed.qn); break;
      case ADDCH: edm::addch(sv, keep, ed.qn, ed.nq.choice[1]); break;
      case DELCH: edm::delch(sv, keep, ed.qn, ed.ch, ed.droppair); break;
    }
    for (size_t i = 0; i < keep.size(); ++i) (*rs)[where[i]] = keep[i];
    if (rs == &rr) c.sv = sv;
  }
  for (size_t i = 0; i < rr.size(); ++i) c.recs[i].r = rr[i];
}

::testing::AssertionResult ondisk(const std::filesystem::path& dir, const Case& c,
                                  const std::string& name, bool entered) {
  const std::string P = name + ".PRO", D = name + ".DTA", R = name + ".RSP", E = name + ".EDT";
  std::string pro = slurp(dir / P);
  if (pro != edm::protext(c.sv))
    return ::testing::AssertionFailure() << P << " is\n" << pro << "\nnot\n" << edm::protext(c.sv);
  // Right contents are not enough: a file whose name starts with ~TX, or the .EDT file, still in
  // the folder fails the check.
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    if (n.rfind("~TX", 0) == 0 || n == E) return ::testing::AssertionFailure() << n << " is left";
  }
  std::string dta = slurp(dir / D);
  if (c.rsp == Rsp::nodata) {
    if (dta != "<missing>") return ::testing::AssertionFailure() << D << " appeared";
    return ::testing::AssertionSuccess();
  }
  edm::Data want = edm::tally(c.sv, c.truth), got = edm::dtaparse(dta);
  // Compared as parsed numbers first, so that a failure can name the header or the first differing
  // cell; the byte comparison further down then covers the layout.
  if (!(got == want)) {
    std::ostringstream m;
    m << D << " differs from the tally: header " << got.response << "," << got.skip << "," << got.mt
      << "," << got.nmt << " against " << want.response << "," << want.skip << "," << want.mt << ","
      << want.nmt << "; cells " << got.cells.size() << " against " << want.cells.size();
    for (size_t i = 0; i < got.cells.size() && i < want.cells.size(); ++i)
      if (got.cells[i] != want.cells[i]) {
        m << "; first difference at cell " << i << ": " << got.cells[i].first << ","
          << got.cells[i].second << " against " << want.cells[i].first << ","
          << want.cells[i].second;
        break;
      }
    return ::testing::AssertionFailure() << m.str();
  }
  if (dta != edm::dtatext(c.sv, want))
    return ::testing::AssertionFailure() << D << "'s bytes differ";
  std::string rsp = slurp(dir / R);
  if (c.rsp == Rsp::none) {
    if (rsp != "<missing>") return ::testing::AssertionFailure() << R << " appeared";
    return ::testing::AssertionSuccess();
  }
  int base = -1;
  std::vector<unsigned long> crcs;
  std::vector<edm::Record> recs = edm::rspparse(c.sv, rsp, &base, &crcs);
  unsigned long crc = crc32(dta.data(), (long)dta.size());
  if (base != c.base) return ::testing::AssertionFailure() << R << "'s base is " << base;
  // When responses were entered one by one, earlier crcs belong to earlier states of the data file
  // and only the last must match. After an edit all of them must match, and the whole file byte
  // for byte.
  if (entered && crcs.back() != crc)
    return ::testing::AssertionFailure() << R << "'s last crc is not that of " << D;
  for (unsigned long k : crcs)
    if (!entered && k != crc)
      return ::testing::AssertionFailure() << R << " holds a crc not of " << D;
  if (recs.size() != c.recs.size())
    return ::testing::AssertionFailure()
           << R << " has " << recs.size() << " records, not " << c.recs.size();
  for (size_t i = 0; i < recs.size(); ++i) {
    const edm::Record &a = recs[i], &b = c.recs[i];
    if (a.mark() != b.mark() || a.r.id != b.r.id || a.k != b.k)
      return ::testing::AssertionFailure()
             << "record " << i + 1 << " is " << a.mark() << a.r.id << "," << a.k << ", not "
             << b.mark() << b.r.id << "," << b.k;
    if (a.r.an.size() != b.r.an.size())
      return ::testing::AssertionFailure() << "record " << i + 1 << " has other answers";
    // Answers are compared in their text form, which also serves for the message. Records without
    // answers pass straight through.
    for (size_t n = 0; n < a.r.an.size(); ++n)
      if (edm::answertext(c.sv.qs[n], a.r.an[n]) != edm::answertext(c.sv.qs[n], b.r.an[n]))
        return ::testing::AssertionFailure()
               << "record " << i + 1 << " question " << n + 1 << ": "
               << edm::answertext(c.sv.qs[n], a.r.an[n]) << " against "
               << edm::answertext(c.sv.qs[n], b.r.an[n]);
  }
  if (!entered && rsp != edm::rsptext(c.sv, c.base, crc, c.recs))
    return ::testing::AssertionFailure() << R << "'s bytes differ";
  return ::testing::AssertionSuccess();
}

// Returns 0 when f gave true, 1 when false, another exit code if the child ended with one, minus
// the signal number if a signal killed it (-9 for SIGKILL), and -100 otherwise. The variable is
// set in the child alone, so the parent's environment is unchanged.
int inchild(const std::string& fault, const std::function<bool()>& f) {
  pid_t pid = fork();
  if (pid == 0) {
    ::setenv("TALLIX_FAULT", fault.c_str(), 1);
    dos::hostfile::fault_restart();
    // _exit rather than exit: the child must not run the exit handlers or flush the output buffers
    // it inherited from the test program.
    _exit(f() ? 0 : 1);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -100;
}

// 0 means both prepared and committed; the commit is not tried when preparing fails. info and why
// are lost with the child, so what the caller can examine is the files.
int editinchild(const std::string& pro, const profedit& ed, const std::string& fault) {
  return inchild(fault, [&] {
    editinfo info;
    char why[81];
    return editprepare(pro.c_str(), &ed, &info, why, throwing) && editcommit(why);
  });
}

// ---- the sample survey -------------------------------------------------------------------------

std::filesystem::path distdir() { return tallix_test::source_dir() / "dist"; }

Case democase() {
  Case c;
  c.sv = edm::proparse(slurp(distdir() / "DEMO.PRO"));
  c.rsp = Rsp::none;
  for (const response& r : svt::demoreturns()) {
    edm::Response x;
    for (int n = 1; n <= c.sv.q(); ++n) {
      const edm::Question& qu = c.sv.qs[(size_t)n - 1];
      const answer& from = r.an[n];
      // The blank answer gives v its size and its unset values; the flag and the values are then
      // copied over it. The source answers count questions from 1, x.an from 0.
      edm::Answer a = ans(qu, {});
      a.blank = from.blank;
      if (qu.type == 'A') a.v[0] = from.v[0];
      else
        for (int k = 1; k <= c.sv.n(n); ++k) a.v[(size_t)k] = from.v[k];
      x.an.push_back(a);
    }
    c.truth.push_back(x);
  }
  // Every response is in the base, as there is no responses file to hold records.
  c.base = (int)c.truth.size();
  return c;
}

// Copies the shipped files without a .RSP, matching the Rsp::none of democase.
void writedemo(const std::filesystem::path& dir, const std::string& name) {
  spill(dir / (name + ".PRO"), slurp(distdir() / "DEMO.PRO"));
  spill(dir / (name + ".DTA"), slurp(distdir() / "DEMO.DTA"));
}

}  // namespace edt
