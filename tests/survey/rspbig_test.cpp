// A responses file of several megabytes, which the reader checks on every core it may use: read
// there exactly as on one core (the same records handed on in the same order, the same index and
// sums), and every kind of damaged line, wherever it falls among the blocks read, named with its
// line number and its words. The files are the tests' survey model's, the damage made here.
#include <sched.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "survey_model.h"
#include "survey_test.h"

using namespace svt;

namespace {

// What one reading gave: its result, its sums, each record handed on, the state of every id.
struct Reading {
  bool ok = false;
  rspsum sm{};
  std::vector<std::string> records;  // "kind id line at ingroup"
  std::vector<int> states;           // per id: live, verified, differences
};

void seen(const rsprec* r, void* ctx) {
  static_cast<Reading*>(ctx)->records.push_back(
      std::string(1, r->kind) + " " + std::to_string(r->id) + " " + std::to_string(r->line) + " " +
      std::to_string(r->at) + " " + std::to_string(r->ingroup));
}

// The sums compared, field by field.
std::string sums(const rspsum& s) {
  char t[400];
  std::snprintf(t, sizeof t,
                "v%d hb%d b%d hc%lu next%ld kept%ld ver%ld diffs%ld line%ld at%ld kind%d id%ld "
                "n%ld whole%d before%lu crc%lu cut%d/%ld newer%d noread%d damage[%s]",
                s.version, s.headbase, s.base, s.headcrc, s.nextid, s.kept, s.verified, s.diffs,
                s.lastline, s.lastat, s.lastkind, s.lastid, s.lastn, s.lastwhole, s.before,
                s.lastcrc, s.cutkind, s.cutid, s.newer, s.noread, s.damage);
  return t;
}

// The reading of `path` by this thread, on every core it may use or on one alone.
Reading reading(const char* path, const profile* pr, bool onecore, long ids) {
  cpu_set_t all, one;
  CPU_ZERO(&all);
  EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (onecore) {
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) {
        CPU_SET(c, &one);
        break;
      }
    EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  }
  Reading r;
  r.ok = rspread(path, pr, &r.sm, seen, &r);
  for (long id = 1; id <= ids; ++id)
    r.states.push_back(rsplive(id) + 2 * rspverified(id) + 4 * rspdiffs(id));
  if (onecore) {
    EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  }
  return r;
}

struct RspBig : ::testing::Test {
  tallix_test::TempFolder dir;
  static profile pr;
  edm::Survey sv;
  std::vector<std::string> lines;  // the file's lines without their line ends; [0] the head
  long ids = 0;                    // the highest id added
  int cores = 0;

  void SetUp() override {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cores = CPU_COUNT(&all);
    std::mt19937 g(2027);
    sv = edm::randsurvey(g, 40, 40);
    while (sv.q() < 30) sv.qs.push_back(edm::randquestion(g, 40));
    dir.write("BIG.PRO", edm::protext(sv));
    readprofile("BIG.PRO", &pr, throwing);
    // responses added, changed, verified and deleted, groups, and a long run of verifications
    // (short lines, many to a block) somewhere in the middle
    std::vector<edm::Record> recs;
    std::vector<long> live;
    auto add = [&] {
      edm::Record r;
      r.r = edm::randresponse(g, sv);
      r.r.id = ++ids;
      live.push_back(ids);
      recs.push_back(r);
    };
    bool run = false;
    while (recs.size() < 7000 + 20000) {
      add();
      int step = (int)recs.size();
      if (step % 7 == 0) {
        edm::Record c;
        c.kind = '*';
        c.r = edm::randresponse(g, sv);
        c.r.id = live[g() % live.size()];
        recs.push_back(c);
      }
      if (step % 11 == 0) {
        edm::Record v;
        v.kind = '=';
        v.r.id = live[g() % live.size()];
        v.k = (int)(g() % 4);
        recs.push_back(v);
      }
      if (step % 29 == 0) {
        size_t at = g() % live.size();
        edm::Record d;
        d.sign = -1;
        d.r.id = live[at];
        live.erase(live.begin() + (long)at);
        recs.push_back(d);
      }
      if (step % 97 == 0) {
        edm::Record grp;
        grp.kind = '#';
        grp.k = 3;
        recs.push_back(grp);
        add();
        add();
        add();
      }
      if (!run && step >= 2500 && (run = true))
        for (int i = 0; i < 20000; ++i) {
          edm::Record v;
          v.kind = '=';
          v.r.id = live[(size_t)i % live.size()];
          recs.push_back(v);
        }
    }
    std::string text = edm::rsptext(sv, 0, 12345, recs);
    ASSERT_GT(text.size(), 3u << 20) << "large enough to be read on the cores";
    for (size_t at = 0; at < text.size();) {
      size_t e = text.find("\r\n", at);
      lines.push_back(text.substr(at, e - at));
      at = e + 2;
    }
  }

  std::string joined(const std::vector<std::string>& ls, bool lastended = true) {
    std::string t;
    for (size_t i = 0; i < ls.size(); ++i)
      t += ls[i] + (lastended || i + 1 < ls.size() ? "\r\n" : "");
    return t;
  }

  // Lines where the reading on the cores has its turns: those across the ends of the blocks it
  // reads (128 KB each after the head line), the first record, one amid the short
  // lines, the last.
  std::vector<long> places() {
    std::vector<long> at = {2, (long)lines.size()};
    long head = (long)lines[0].size() + 2, off = 0;
    int block = 1;
    bool amid = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      long next = off + (long)lines[i].size() + 2;
      long end = head + ((long)block << 17);
      if (next >= end) {
        if (block == 1 || block == 2 || block == 5 || block == 9) {
          at.push_back((long)i + 1);  // the line across the end, and the one after it
          at.push_back((long)i + 2);
        }
        ++block;
      }
      if (!amid && i > 3000 && lines[i][0] == '=' && lines[i - 1][0] == '=') {
        at.push_back((long)i + 1);
        amid = true;
      }
      off = next;
    }
    return at;
  }

  // Whether line `line` (from 1) is one of a group's records.
  bool ingroup(long line) {
    for (long j = line - 1; j >= 1 && j >= line - 4; --j)
      if (lines[(size_t)j - 1][0] == '#')
        return line - j <= std::stol(lines[(size_t)j - 1].substr(1));
    return false;
  }

  // The file read on every core and on one: the same in every respect.
  Reading both(const std::string& text, const char* what) {
    dir.write("BIG.RSP", text);
    Reading many = reading("BIG.RSP", &pr, false, ids + 2);
    Reading one = reading("BIG.RSP", &pr, true, ids + 2);
    EXPECT_EQ(many.ok, one.ok) << what;
    EXPECT_EQ(sums(many.sm), sums(one.sm)) << what;
    EXPECT_TRUE(many.records == one.records) << what;
    EXPECT_TRUE(many.states == one.states) << what;
    return many;
  }
};
profile RspBig::pr;

TEST_F(RspBig, ReadOnTheCoresAsOnOne) {
  ASSERT_GT(cores, 1) << "a machine of one core reads one by one only";
  Reading r = both(joined(lines), "the whole file");
  EXPECT_TRUE(r.ok) << r.sm.damage;
  EXPECT_EQ((long)r.records.size(), (long)lines.size() - 1);
  EXPECT_EQ(r.sm.nextid, ids + 1);
  EXPECT_TRUE(r.sm.lastwhole);
  // a file with bare line feeds reads the same but for the offsets
  std::string lf;
  for (const std::string& l : lines) lf += l + "\n";
  Reading bare = both(lf, "line feeds alone");
  EXPECT_TRUE(bare.ok) << bare.sm.damage;
  EXPECT_EQ(bare.states, r.states);
}

TEST_F(RspBig, ADamagedLineAnywhereIsNamedWithItsNumberAndWords) {
  // a record of an answer to question 1 that fits no question: a choice 0
  auto nofit = [](std::string l) {
    size_t c = l.find(',', l.find(',') + 1);
    size_t e = l.find(',', c + 1);
    return l.substr(0, c + 1) + "0" + l.substr(e);
  };
  struct Damage {
    const char* what;
    const char* words;
    // line i (from 0) of ls damaged; false when this kind does not fit that line
    std::function<bool(std::vector<std::string>& ls, size_t i)> make;
  };
  auto plus = [](const std::string& l) { return l[0] == '+'; };
  std::vector<Damage> damages = {
      {"not a record", "the line is not a record",
       [](auto& ls, size_t i) { return ls[i] = "x" + ls[i], true; }},
      {"a crc past 32 bits", "the line is not a record",
       [](auto& ls, size_t i) {
         size_t c = ls[i].find(',');
         size_t e = ls[i].find(',', c + 1);
         ls[i] = ls[i].substr(0, c + 1) + "4294967296" +
                 ls[i].substr(e == std::string::npos ? ls[i].size() : e);
         return true;
       }},
      {"a zero byte", "the line holds a zero byte",
       [](auto& ls, size_t i) { return ls[i].insert(ls[i].size() / 2, 1, '\0'), true; }},
      {"too long", "the line is too long for a record",
       [](auto& ls, size_t i) { return ls[i] += std::string(40000, '1'), true; }},
      {"an answer short", "fewer answers than questions",
       [&](auto& ls, size_t i) {
         if (!plus(ls[i])) return false;
         ls[i] = ls[i].substr(0, ls[i].rfind(','));
         return true;
       }},
      {"an answer more", "more answers than questions",
       [&](auto& ls, size_t i) { return plus(ls[i]) && (ls[i] += ",", true); }},
      {"an answer that fits no question", "the answer to question 1 does not fit it",
       [&](auto& ls, size_t i) { return plus(ls[i]) && (ls[i] = nofit(ls[i]), true); }},
      {"response 0 added", "a record of response 0",
       [&](auto& ls, size_t i) {
         return plus(ls[i]) && (ls[i] = "+0" + ls[i].substr(ls[i].find(',')), true);
       }},
      {"an id again", "a response number given twice or out of order",
       [&](auto& ls, size_t i) {
         return plus(ls[i]) && i > 1 && (ls[i] = "+1" + ls[i].substr(ls[i].find(',')), true);
       }},
      {"a deletion of none", "a response deleted that is not there",
       [](auto& ls, size_t i) { return ls.insert(ls.begin() + (long)i, "-4000000,12345"), true; }},
      {"a change of none", "a response changed that is not there",
       [&](auto& ls, size_t i) {
         if (!plus(ls[i])) return false;
         ls.insert(ls.begin() + (long)i, "*4000000" + ls[i].substr(ls[i].find(',')));
         return true;
       }},
      {"a verification of none", "a response verified that is not there",
       [](auto& ls, size_t i) {
         return ls.insert(ls.begin() + (long)i, "=4000000,12345,0"), true;
       }},
      {"a group of none", "a group of no records",
       [](auto& ls, size_t i) { return ls.insert(ls.begin() + (long)i, "#0,12345"), true; }},
      {"a group in a group", "a group inside a group",
       [](auto& ls, size_t i) {
         ls.insert(ls.begin() + (long)i, {"#2,12345", "#1,12345"});
         return true;
       }},
      {"a group's record with a crc of its own", "a record of a group with a crc of its own",
       [&](auto& ls, size_t i) {
         if (!plus(ls[i])) return false;
         ls.insert(ls.begin() + (long)i, "#2,12345");
         size_t c = ls[i + 1].find(',');
         size_t e = ls[i + 1].find(',', c + 1);
         ls[i + 1] = ls[i + 1].substr(0, c + 1) + "54321" + ls[i + 1].substr(e);
         return true;
       }},
  };
  std::vector<long> at = places();
  ASSERT_GE(at.size(), 6u);
  int named = 0;
  for (const Damage& d : damages)
    for (long line : at) {
      std::vector<std::string> ls = lines;
      size_t i = (size_t)line - 1;
      if (!d.make(ls, i)) continue;
      // the line named: the one damaged or inserted; a group's second line when the group is
      // not inside another
      bool second = std::string(d.words) == "a group inside a group" ||
                    std::string(d.words) == "a record of a group with a crc of its own";
      if (second && ingroup(line)) continue;
      long expected = second ? line + 1 : line;
      std::string what = std::string(d.what) + " at line " + std::to_string(line);
      Reading r = both(joined(ls), what.c_str());
      EXPECT_FALSE(r.ok) << what;
      EXPECT_EQ(std::string(r.sm.damage), "line " + std::to_string(expected) + ": " + d.words)
          << what;
      ++named;
    }
  EXPECT_GT(named, 100);
}

TEST_F(RspBig, AnEndBeforeTheLastLineEndIsFoundWhereverItFalls) {
  for (long line : places()) {
    std::vector<std::string> ls(lines.begin(), lines.begin() + line);
    // the last line cut off in its middle
    std::string text = joined(ls);
    text.resize(text.size() - 2 - ls.back().size() / 2);
    Reading cut = both(text, ("cut at line " + std::to_string(line)).c_str());
    EXPECT_TRUE(cut.ok) << cut.sm.damage;
    EXPECT_FALSE(cut.sm.lastwhole) << line;
    EXPECT_EQ(cut.sm.cutkind, ls.back()[0]) << line;
    // a Ctrl-Z ends the file there, whatever follows
    std::string z = joined(lines);
    z.insert(joined(ls).size() - 2 - ls.back().size() / 2, 1, '\x1A');
    Reading ctrlz = both(z, ("a Ctrl-Z in line " + std::to_string(line)).c_str());
    EXPECT_EQ(sums(ctrlz.sm), sums(cut.sm)) << line;
    EXPECT_EQ(ctrlz.records, cut.records) << line;
  }
}

}  // namespace
