// TLXADD.EXE as a process over an older COMBINED pair, interrupted at every host call of the DOS
// layer (the fault hook TALLIX_FAULT): killed there, or the call failing with an input/output
// error or a full disk; and in a folder the user may not write. The inputs never change, the
// pair is both old or both new (a kill between its renames is finished by the next run), and no
// work file outlives the next run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include "kill_steps.h"
#include "combiner_test.h"
#include "program_run.h"

using namespace cbt;
namespace fs = std::filesystem;

namespace {

const char kRun[] = "demo\ra\rb\ry ";      // DEMO.PRO, A.DTA, B.DTA, yes, the result's key
const char kNextRun[] = "none\ra\rb\ry ";  // a next run that stops at a profile not there

fs::path exe() { return TLXADD_EXE; }

// Everything in a folder: each file's bytes, a folder as "<folder>".
std::map<std::string, std::string> disk(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory()) {
      m[e.path().filename()] = "<folder>";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      m[e.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return m;
}

struct Fault {
  const char* kind;
  const char* action;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.kind << ":" << f.action; }

class Program : public ::testing::TestWithParam<Fault> {
 protected:
  Folder dir;
  std::string pro = profile(3, {3, 2});
  std::string a = data("10,2,4,3,5", cells(34, 0)), b = data("4,2,0,1,1", cells(26, 100));
  std::string old_dta = data("1,2,0,0,0", cells(26, 7)), old_pro = "old profile\r\n";
  std::string new_dta, new_pro;

  void SetUp() override {
    ASSERT_TRUE(fs::exists(exe())) << exe();
    fresh();
    tallix_test::Ran r = tlxadd(kRun, "");
    ASSERT_EQ(r.status, 0);
    new_dta = dir.read("COMBINED.DTA");
    new_pro = dir.read("combined.pro");
    ASSERT_EQ(new_pro, pro);
    ASSERT_NE(new_dta, old_dta);
    fresh();
  }

  void fresh() {
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    dir.def("current");
    dir.write("DEMO.PRO", pro);
    dir.write("A.DTA", a);
    dir.write("B.DTA", b);
    dir.write("COMBINED.DTA", old_dta);
    dir.write("combined.pro", old_pro);
  }

  tallix_test::Ran tlxadd(const std::string& keys, const std::string& fault,
                          bool other_user = false) {
    return tallix_test::run_program(exe(), dir.path(), keys, {{"TALLIX_FAULT", fault}}, 0,
                                    other_user);
  }

  // The inputs as they were, the pair each old or new, nothing else but work files. The pair's
  // state: 'o' both old, 'n' both new, 'm' mixed; `work` the count of work files.
  char check(const std::string& when, int& work) {
    auto d = disk(dir.path());
    EXPECT_EQ(d["DEMO.PRO"], pro) << when;
    EXPECT_EQ(d["A.DTA"], a) << when;
    EXPECT_EQ(d["B.DTA"], b) << when;
    EXPECT_EQ(d["tallix.def"], "\"current\",3,0") << when;
    const std::string& c = d["COMBINED.DTA"];
    const std::string& p = d["combined.pro"];
    EXPECT_TRUE(c == old_dta || c == new_dta) << when << ": COMBINED.DTA of " << c.size();
    EXPECT_TRUE(p == old_pro || p == new_pro) << when << ": combined.pro of " << p.size();
    work = 0;
    for (const auto& [name, bytes] : d) {
      if (name == "DEMO.PRO" || name == "A.DTA" || name == "B.DTA" || name == "tallix.def" ||
          name == "COMBINED.DTA" || name == "combined.pro")
        continue;
      EXPECT_TRUE(name.size() == 12 && name.starts_with("~TX") && name.ends_with(".TMP"))
          << name << " " << when;
      ++work;
    }
    if (c == old_dta && p == old_pro) return 'o';
    if (c == new_dta && p == new_pro) return 'n';
    return 'm';
  }

  // How many calls of a kind a whole run makes.
  int calls(const char* kind) {
    return tallix_test::calls_of(
        kind, [&] { fresh(); }, [&](const std::string& f) { return tlxadd(kRun, f); });
  }
};

TEST_F(Program, KilledAtEveryStep) {
  int mixed = 0, left = 0;
  auto each = [&](const std::string& when, const tallix_test::Ran& r) {
    int work = 0;
    char pair = check(when, work);
    if (r.signal == 0) {
      EXPECT_EQ(pair, 'n') << when;
      EXPECT_EQ(work, 0) << when;
      return;
    }
    if (pair == 'm') ++mixed;
    if (work) ++left;

    // The next run: it stops at a profile that is not there, after its sweep.
    tallix_test::Ran next = tlxadd(kNextRun, "");
    EXPECT_EQ(next.status, 0);
    char after = check(when + ", then the next run", work);
    EXPECT_TRUE(after == 'o' || after == 'n') << when << ": the pair is mixed after the next run";
    if (pair == 'm') {
      EXPECT_EQ(after, 'n') << when;
    }
    EXPECT_EQ(work, 0) << when << ": work files outlive the next run";
  };
  int killed = tallix_test::kill_every_step(
      [&] { fresh(); }, [&](const std::string& f) { return tlxadd(kRun, f); }, each, 4000);
  EXPECT_GT(killed, 20);
  EXPECT_GT(mixed, 0) << "a kill between the two renames";
  EXPECT_GT(left, 10) << "a kill while writing leaves work files for the next run";
}

TEST_P(Program, EveryCallOfAKindFailing) {
  const Fault& f = GetParam();
  const int count = calls(f.kind);
  EXPECT_GT(count, 0) << f.kind;
  int failures = 0;
  for (int n = 1; n <= count; ++n) {
    fresh();
    const std::string when = std::string(f.kind) + " " + f.action + " at call " + std::to_string(n);
    tallix_test::Ran r = tlxadd(kRun,
                                std::string(f.kind) + ":" + std::to_string(n) + ":" + f.action);
    ASSERT_EQ(r.status, 0) << when;
    ASSERT_GE(r.screens.size(), 2u) << when;
    int work = 0;
    char pair = check(when, work);
    const console::Screen& s = r.screens[r.screens.size() - 2];
    const std::string row5 = tallix_test::row_trimmed(s, 5);
    if (row5 == "    The combined data has been placed in the File <COMBINED.DTA>") {
      EXPECT_EQ(pair, 'n') << when;
      EXPECT_EQ(work, 0) << when;
      continue;
    }
    ++failures;
    // A rename that failed after the first one: the next run finishes the pair.
    if (pair == 'm') {
      tallix_test::Ran next = tlxadd(kNextRun, "");
      EXPECT_EQ(check(when + ", then the next run", work), 'n') << when;
      continue;
    }
    EXPECT_EQ(pair, 'o') << when << ": " << row5;
    EXPECT_EQ(work, 0) << when << ": " << row5;
    const std::string row6 = tallix_test::row_trimmed(s, 6);
    // A file of the pair that could not be made, written or put in place: named, with the cause.
    if (row5.starts_with("    Can't create ") || row5.starts_with("    Can't write ") ||
        row5.starts_with("    Can't replace ")) {
      EXPECT_TRUE(row5.ends_with("COMBINED.DTA") || row5.ends_with("combined.pro")) << row5;
      EXPECT_TRUE(row6.starts_with("    The ")) << when << ": " << row5 << " / " << row6;
      EXPECT_EQ(tallix_test::row_trimmed(s, 7), "    PRESS A KEY") << when << ": " << row5;
    }
    if (std::string(f.kind) == "read") {
      const bool named = row5 == "    DEMO.PRO could not be read" ||
                         row5 == "    A.DTA could not be read" ||
                         row5 == "    B.DTA could not be read" ||
                         row5 == "    tallix.def could not be read";
      EXPECT_TRUE(named) << when << ": " << row5;
    } else if (std::string(f.action) == "full" && row5.find("Can't") != std::string::npos) {
      EXPECT_EQ(row6, "    The disk is full") << when << ": " << row5;
    }
  }
  if (std::string(f.kind) != "close") {
    EXPECT_GT(failures, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Program,
    ::testing::Values(Fault{"read", "fail"}, Fault{"write", "fail"}, Fault{"write", "full"},
                      Fault{"sync", "fail"}, Fault{"rename", "fail"}, Fault{"open", "fail"},
                      Fault{"close", "fail"}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.action; });

// A rename of the pair that failed after the first: the pair is left half put in place. The next
// run finishes it at its start, even one that leaves at its first dialogue.
TEST_F(Program, APairLeftHalfInPlaceIsFinishedByTheNextStart) {
  const int count = calls("rename");
  int mixed = 0;
  for (int n = 1; n <= count; ++n) {
    fresh();
    const std::string when = "rename fail at call " + std::to_string(n);
    tallix_test::Ran r = tlxadd(kRun, "rename:" + std::to_string(n) + ":fail");
    ASSERT_EQ(r.status, 0) << when;
    int work = 0;
    if (check(when, work) != 'm') continue;
    ++mixed;
    tallix_test::Ran next = tlxadd("\x1b", "");  // Esc at the profile dialogue
    EXPECT_EQ(next.status, 0) << when;
    EXPECT_EQ(check(when + ", then a start left at once", work), 'n') << when;
    EXPECT_EQ(work, 0) << when;
  }
  EXPECT_GT(mixed, 0) << "no rename failed between the two of the pair";
}

// A drive letter that leads nowhere: the profile that cannot be found there is named, not a lock
// taken for another window's; nothing is written.
TEST_F(Program, ADriveThatLeadsNowhere) {
  dir.def("data");
  tallix_test::Ran r = tlxadd(std::string("q:\r") + kRun, "");
  ASSERT_EQ(r.status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const console::Screen& s = r.screens[r.screens.size() - 2];
  EXPECT_ROW(s, 5, "    Can't find Q:DEMO.PRO in this directory");
  dir.def("current");
  int work = 0;
  EXPECT_EQ(check("after a drive that leads nowhere", work), 'o');
  EXPECT_EQ(work, 0);
}

// A folder the user may not write: the message names the user's file and the cause. Run by the
// super-user, the program runs as the user nobody, for whom the folder's bits count.
TEST_F(Program, AFolderThatCannotBeWritten) {
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  tallix_test::Ran r = tlxadd(kRun, "", true);
  auto after = disk(dir.path());
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_EQ(r.status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  const console::Screen& s = r.screens[r.screens.size() - 2];
  EXPECT_ROW(s, 5, "    Can't replace combined.pro");
  EXPECT_ROW(s, 6, "    The folder cannot be written");
  EXPECT_ROW(s, 7, "    PRESS A KEY");
  int work = 0;
  EXPECT_EQ(after["COMBINED.DTA"], old_dta);
  EXPECT_EQ(after["combined.pro"], old_pro);
  EXPECT_EQ(check("read-only folder", work), 'o');

  // With no older pair, the file is one to be made.
  fs::remove(dir.path() / "COMBINED.DTA");
  fs::remove(dir.path() / "combined.pro");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  r = tlxadd(kRun, "", true);
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_ROW(r.screens[r.screens.size() - 2], 5, "    Can't create combined.pro");
  EXPECT_ROW(r.screens[r.screens.size() - 2], 6, "    The folder cannot be written");
}

}  // namespace
