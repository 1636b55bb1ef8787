// The eight Edit commands of TLXMAKE on the headless console, against tables of keys: the old
// text in its field, the new one saved on Y; the answers a removal takes shown before the Y; the
// sample survey DEMO edited where the rules allow and refused with the reason where they do not;
// the start of a command (the lock, an interrupted edit, an interrupted response, a damaged file).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "edit_test.h"
#include "headless.h"
#include "maker_test.h"
#include "screen_test.h"

using namespace edt;
namespace fs = std::filesystem;
namespace hl = console::headless;
using tallix_test::ext;

namespace {

// 80 and 72 are the PC extended scan codes of the down and up arrows. As strings they can be
// joined with + into a row of keys.
const std::string DOWN = ext(80), UP = ext(72);

// The text of tallix.def that picks the command: def(16) gives "current",16,0.
std::string def(int code) { return "\"current\"," + std::to_string(code) + ",0"; }

// DEMO.PRO as shipped with its line n (from 1) replaced.
std::string demowith(int n, const std::string& text) {
  std::string pro = slurp(distdir() / "DEMO.PRO"), out;
  int line = 1;
  size_t at = 0;
  // Each step takes one line and moves at past its CRLF. The last line must end in CRLF too: at
  // then lands exactly on pro.size(), which ends the loop. An n beyond the last line leaves the
  // text as shipped.
  while (at < pro.size()) {
    size_t end = pro.find("\r\n", at);
    out += (line == n ? text : pro.substr(at, end - at)) + "\r\n";
    at = end + 2;
    ++line;
  }
  return out;
}

// Backspaces rub the old text out from its end: bs(8) takes "Services" off DEMO's title, bs(38)
// empties the title.
std::string bs(size_t n) { return std::string(n, '\b'); }

// The screen at a key wait that held `text` at (col, row) in attribute `attr`.
bool shownas(int col, int row, const std::string& text, int attr) {
  // The program has ended by the time this is asked, so the last screen no longer shows its
  // fields. The screens kept at each key wait are searched instead, and one match is enough.
  for (const console::Screen& s : hl::snapshots())
    if (tallix_test::text_at(s, col, row, text, attr)) return true;
  return false;
}

// One row for each text edit that ends in a yes: the command and its keys, then the one line of
// DEMO.PRO expected to differ, and the place where the old text must have been seen before it was
// changed.
struct TextEdit {
  const char* name;
  int code;
  std::string keys;
  int line;         // the line of DEMO.PRO that changes
  std::string now;  // what it holds afterwards
  int col, row;     // where the old text stands in its field
  std::string old;
};

}  // namespace

TEST(TextEdits, TheOldTextStandsInItsFieldAndTheNewIsSavedOnYes) {
  const TextEdit cases[] = {
      {"a new title", 11, "\rA new title\ry ", 1, "6,3,A new title", 2, 6,
       "DEMO - Staff Survey of Office Services"},
      {"the title's end edited", 11, "\r" + bs(8) + "Amenities\ry ", 1,
       "6,3,DEMO - Staff Survey of Office Amenities", 2, 6, "DEMO"},
      {"a summary statement", 12, "\r3\rThe services used were:\ry ", 19,
       "The services used were:", 2, 8, "The services used by the staff were:"},
      {"a summary statement emptied takes the question text", 12, "\r3\r" + bs(36) + "\ry ", 19,
       "3. Which of these services do you use? (mark all that apply)", 2, 8,
       "The services used by the staff were:"},
      {"the question chosen with the arrow keys", 12, "\r" + DOWN + DOWN + "\rNew\ry ", 19, "New",
       2, 8, "The services"},
      {"a choice title", 13, "\r2\r3\rUnhappy\ry ", 15, "Unhappy", 2, 8, "Dissatisfied"},
      {"a group's title", 13, "\r1\r2\rFactory\ry ", 7, "Factory", 2, 8, "Production"},
      {"a question text", 14, "\r5\rHours a week on each?\ry ", 35, "Hours a week on each?", 2, 8,
       "5. How many hours a week"},
      {"back from the field to the list", 14, "\r2\r" + UP + DOWN + "\rT\ry ", 18, "T", 2, 8,
       "3. Which of these services"},
      {"a no, then a yes", 11, "\rFirst\rnSecond\ry ", 1, "6,3,Second", 2, 6, "DEMO"},
  };
  for (const TextEdit& c : cases) {
    SCOPED_TRACE(c.name);
    tallix_test::TempFolder dir;
    writedemo(dir.path(), "DEMO");
    EXPECT_EQ(mkt::runmake(def(c.code), c.keys), 0);
    // 0x5E is yellow on magenta. A row may give just the beginning of the old text, as "DEMO" for
    // the whole title.
    EXPECT_TRUE(shownas(c.col, c.row, c.old, 0x5E)) << "the old text in the field's colours";
    // The whole file is compared, so an edit that touched a second line would fail here as well.
    EXPECT_EQ(slurp(dir.path() / "DEMO.PRO"), demowith(c.line, c.now));
    // A new text moves no counts, so the data file must keep its bytes.
    EXPECT_EQ(slurp(dir.path() / "DEMO.DTA"), slurp(distdir() / "DEMO.DTA"));
    EXPECT_TRUE(mkt::anywhere("has been saved in DEMO.PRO. Press a key"));
    EXPECT_EQ(mkt::disk(dir.path().string()).size(), 3u)
        << "DEMO.PRO, DEMO.DTA, tallix.def and nothing else";
  }
}

TEST(TextEdits, NothingChangesWithoutAYes) {
  struct {
    const char* name;
    int code;
    std::string keys;
    const char* said;
  } cases[] = {
      {"Esc in the field", 11, "\r\x1b ", "Nothing has been changed. Press a key"},
      {"no, then Esc", 11, "\rNew\rn\x1b ", "Nothing has been changed. Press a key"},
      {"Enter on the old text", 11, "\r\r ",
       "The text is as it was: nothing has been changed. Press a key"},
      {"an empty title", 11, "\r" + bs(38) + "\r \x1b ", "A survey needs a title"},
      {"Esc in the list of questions", 12, "\r\x1b ", "Nothing has been changed. Press a key"},
      // refused as it is typed; the key after the message answers it
      {"a question that is not there", 12, "\r9 \x1b ", "There is no question 9: 1 to 6"},
      {"a question 0", 12, "\r0\r \x1b ", "There is no question 0: 1 to 6. Press a key"},
      {"Esc in the list of choices goes back to the questions", 13, "\r2\r\x1b\x1b ",
       "The question whose choice is to change:"},
      {"an empty choice title", 13, "\r2\r1\r" + bs(14) + "\r \x1b ", "A choice needs its title"},
      {"an empty question text", 14, "\r2\r" + bs(42) + "\r \x1b ", "A question needs its text"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    tallix_test::TempFolder dir;
    writedemo(dir.path(), "DEMO");
    std::vector<std::string> before = snapshot(dir.path(), "DEMO");
    EXPECT_EQ(mkt::runmake(def(c.code), c.keys), 0);
    EXPECT_TRUE(mkt::anywhere(c.said));
    EXPECT_EQ(snapshot(dir.path(), "DEMO"), before);
  }
}

// An arrow key that answers a message is read whole: its scan code is not typed into the field
// that comes back after it (it would read as a letter: Down as P).
TEST(TextEdits, AnArrowThatAnswersAMessageLeavesNothingBehind) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  std::vector<std::string> before = snapshot(dir.path(), "DEMO");
  EXPECT_EQ(mkt::runmake(def(11), "\r" + bs(38) + "\r" + DOWN + "\r \x1b "), 0);
  EXPECT_TRUE(mkt::anywhere("A survey needs a title"));
  EXPECT_FALSE(mkt::anywhere("SAVE THE NEW TITLE? (Y/N)")) << "the field stays empty";
  EXPECT_TRUE(mkt::anywhere("Nothing has been changed. Press a key"));
  EXPECT_EQ(snapshot(dir.path(), "DEMO"), before);
}

namespace {

// One row for each edit of questions or choices. The edits in made are applied to a model of DEMO
// and the files compared with it; every text in said must have been on some screen.
struct ProfileEdit {
  const char* name;
  int code;
  std::string keys;
  std::vector<profedit> made;  // the edit made, none for a refusal or a no
  std::vector<const char*> said;
};

}  // namespace

TEST(ProfileEdits, DemoEditedWhereTheRulesAllowAndRefusedWithTheReasonWhereTheyDoNot) {
  // The keys follow the dialogue step by step. In "\r2\r4\r yy " they take DEMO, question 2 and
  // choice 4, the space clears the refusal, the first y drops the comparison, the second confirms
  // the removal and the last space ends. Where a question is added, a bare Enter at the place
  // takes the one after the last, 7 for DEMO's six; the two bare Enters after the text lead to a
  // question as newq makes it, its summary the same as its text and its note empty.
  const ProfileEdit cases[] = {
      {"a question deleted",
       16,
       "\r5\ry ",
       {delq(5)},
       {"DEMO.DTA holds 19 responses; 17 of them answered question 5.",
        "Question 5 has been deleted from DEMO. Press a key"}},
      {"a question of the pair kept on N",
       16,
       "\r2\rn\x1b ",
       {},
       {"It is one of the questions 2 and 6 compared for matches:", " DELETE QUESTION 2? (Y/N) "}},
      {"the demographic question",
       16,
       "\r1\r \x1b ",
       {},
       {"Question 1 holds the demographic groups: it stays while there are groups"}},
      {"a B choice of a survey kept only as totals",
       18,
       "\r3\r2\r \x1b\x1b ",
       {},
       {"Only totals are kept, and a B, C or D choice needs every response one by one"}},
      {"a choice of a compared question, the comparison dropped",
       18,
       "\r2\r4\r yy ",
       {delch(2, 4, true)},
       {"Only totals are kept, and the compared pair's counts need every response",
        " DROP THE COMPARISON OF QUESTIONS 2 AND 6 INSTEAD? (Y/N) ",
        "It was chosen in 1 of the 19 responses.", "Those answers become blank.",
        "The comparison of questions 2 and 6 is dropped, with its counts."}},
      {"a choice of a compared question, kept",
       18,
       "\r2\r4\r n\x1b\x1b ",
       {},
       {" DROP THE COMPARISON"}},
      {"an A choice",
       18,
       "\r6\r1\r y"
       "y ",
       {delch(6, 1, true)},
       {"It was chosen in 4 of the 19 responses"}},
      {"a group",
       18,
       "\r1\r2\ry ",
       {delch(1, 2)},
       {"Group 2 holds 6 of the 19 responses.", "They join the responses without a group.",
        "Group 3 becomes group 2."}},
      {"a choice added to a ranked question",
       17,
       "\r4\rCheaper coffee\ry ",
       {addch(4, "Cheaper coffee")},
       {"Ranked among 5 choices, every choice ranked earns a rank point more.",
        "Choice 5 has been added to question 4 of DEMO. Press a key"}},
      {"a group added",
       17,
       "\r1\rResearch\ry ",
       {addch(1, "Research")},
       {"The new group has no responses yet: its counts start at 0."}},
      {"a choice without a title", 17, "\r3\r\r \x1b ", {}, {"A choice needs its title"}},
      {"a question added",
       15,
       "\r2\rB\rNew question\r\r\r2\rYes\rNo\ry ",
       {addq(2, newq())},
       {"Questions 2 to 6 become questions 3 to 7.",
        "The 19 responses of DEMO.DTA count as blank for the new question.",
        "Question 2 has been added to DEMO. Press a key"}},
      {"back from the type to the place",
       15,
       "\r\r" + UP + "3\rA\rQ\r\r\r2\ra\rb\ry ",
       {addq(3, newq('A', "Q", {"a", "b"}))},
       {"Question 3 has been added to DEMO. Press a key"}},
      {"a no at the confirmation, back to the last choice",
       15,
       "\r\rD\rQ\r\r\r1\ra\rn\ry ",
       {addq(7, newq('D', "Q", {"a"}))},
       {" ADD QUESTION 7? (Y/N) ", "Title of choice 1 of 1:"}},
      {"a question before the demographic one",
       15,
       "\r1\r \x1b ",
       {},
       {"Question 1 holds the demographic groups: a new question comes after it"}},
      {"a question begun and given up",
       15,
       "\r\rA\rText\r\x1by ",
       {},
       {" STOP ADDING THIS QUESTION? (Y/N) ", "Nothing has been changed. Press a key"}},
  };
  for (const ProfileEdit& c : cases) {
    SCOPED_TRACE(c.name);
    tallix_test::TempFolder dir;
    writedemo(dir.path(), "DEMO");
    std::vector<std::string> before = snapshot(dir.path(), "DEMO");
    EXPECT_EQ(mkt::runmake(def(c.code), c.keys), 0);
    for (const char* s : c.said) EXPECT_TRUE(mkt::anywhere(s)) << s;
    // Without an edit in made the files must be byte for byte as before, and there is no model to
    // work out.
    if (c.made.empty()) {
      EXPECT_EQ(snapshot(dir.path(), "DEMO"), before);
      continue;
    }
    // The model starts from DEMO's 19 single responses, which DEMO.DTA itself does not hold. The
    // expected counts are thus tallied afresh after the edit instead of being derived from the old
    // totals as the program has to do.
    Case m = democase();
    for (const profedit& e : c.made) apply(m, e);
    EXPECT_TRUE(ondisk(dir.path(), m, "DEMO"));
  }
}

TEST(ProfileEdits, ARemovalWorkedOutFromTheSingleResponses) {
  // every response kept one by one: a B choice goes, and the counts are tallied afresh
  std::mt19937 g(31);
  // The generator has a fixed seed, so every run of the test draws the same survey and responses.
  Case c = randcase(g, Rsp::all, 5, 20);
  // Cases are drawn until question 2 is a B question with a choice to spare and there are at least
  // 5 responses. The size is tested first so that qs[1] exists; qs counts from 0, while n(2) takes
  // the question's number from 1.
  while (c.sv.qs.size() < 3 || c.sv.qs[1].type != 'B' || c.sv.n(2) < 2 || c.truth.size() < 5)
    c = randcase(g, Rsp::all, 5, 20);
  tallix_test::TempFolder dir;
  writecase(dir.path(), c, "MINE");
  EXPECT_EQ(mkt::runmake(def(18), "MINE\r2\r1\ry "), 0);
  // The number is left off because it depends on the responses drawn.
  EXPECT_TRUE(mkt::anywhere("It was marked in "));
  // The model gets the same edit the keys asked for: question 2, choice 1.
  apply(c, delch(2, 1));
  EXPECT_TRUE(ondisk(dir.path(), c, "MINE"));
}

// ---- the start of a command --------------------------------------------------------------------

TEST(EditStart, ASurveyInUseInAnotherWindowIsNotOpened) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  // Two pipes keep the processes in step: go tells the parent whether the child has the lock, hold
  // keeps the child alive, and the lock with it, until the parent has finished.
  int go[2], hold[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(hold), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The lock is taken in a second process because the test is about another window holding it.
    char b = survlock((dir.path() / "DEMO.PRO").c_str()) ? 'y' : 'n';
    (void)!write(go[1], &b, 1);
    (void)!read(hold[0], &b, 1);  // until the parent is done
    // _exit skips the exit handlers and the buffered output the child inherited from the test
    // program, which would otherwise run or appear twice.
    _exit(0);
  }
  char b = 0;
  // This read blocks until the child has tried for the lock; without it the command could start
  // before the survey was locked.
  ASSERT_EQ(read(go[0], &b, 1), 1);
  ASSERT_EQ(b, 'y');
  // Enter takes DEMO, the space clears the message and Esc leaves the choice of a survey.
  EXPECT_EQ(mkt::runmake(def(16), "\r \x1b"), 0);
  EXPECT_TRUE(mkt::anywhere("DEMO is in use in another window. Press a key"));
  (void)!write(hold[1], "x", 1);
  // The child ends once it has read the byte from hold, so the wait must come after that write or
  // it would never return.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(slurp(dir.path() / "DEMO.PRO"), slurp(distdir() / "DEMO.PRO"));
}

TEST(EditStart, AnInterruptedEditIsFinishedAndTheUserTold) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  // The edit to be interrupted: group 2 removed, which changes both the profile and the data file.
  profedit ed = delch(1, 2);
  // killed with the journal in place, nothing replaced
  ASSERT_EQ(editinchild((dir.path() / "DEMO.PRO").string(), ed, "rename:2:kill"), -SIGKILL);
  // The journal must still be there, or the next command would have nothing to finish and the test
  // would prove nothing.
  ASSERT_TRUE(fs::exists(dir.path() / "DEMO.EDT"));
  // The command started is a different one, 12, and is given up with Esc: finishing the old edit
  // belongs to opening the survey, not to the command chosen.
  EXPECT_EQ(mkt::runmake(def(12), "\r \x1b "), 0);
  EXPECT_TRUE(mkt::anywhere("The last edit of DEMO was interrupted: it has now been finished"));
  // The model has the edit applied, so an edit rolled back would fail. ondisk also fails if the
  // journal is left.
  Case m = democase();
  apply(m, ed);
  EXPECT_TRUE(ondisk(dir.path(), m, "DEMO"));
}

// And the edit made then starts from the data file so completed.
TEST(EditStart, AResponseWhoseSavingWasInterruptedIsPutRightFirst) {
  for (bool edit : {false, true}) {
    SCOPED_TRACE(edit ? "a question deleted then" : "nothing more");
    tallix_test::TempFolder dir;
    std::mt19937 g(8);
    Case c = randcase(g, Rsp::all, 4, 3);
    while (c.truth.size() < 2 || c.sv.q() < 2) c = randcase(g, Rsp::all, 4, 3);
    // NAME.RSP with its records, each with the data file's CRC once it is applied; NAME.DTA
    // without the last of them: the save was interrupted between its two writes
    std::vector<edm::Response> upto;
    std::string rsp = "TALLIX RESPONSES,2,0," + std::to_string(crc32("", 0)) + "\r\n";
    std::string dta;
    for (size_t i = 0; i < c.truth.size(); ++i) {
      if (i + 1 == c.truth.size()) dta = edm::dtatext(c.sv, edm::tally(c.sv, upto));
      upto.push_back(c.truth[i]);
      std::string d = edm::dtatext(c.sv, edm::tally(c.sv, upto));
      rsp += "+" + std::to_string(i + 1) + "," + std::to_string(crc32(d.data(), (long)d.size()));
      for (int n = 1; n <= c.sv.q(); ++n)
        rsp += "," + edm::answertext(c.sv.qs[(size_t)n - 1], c.truth[i].an[(size_t)n - 1]);
      rsp += "\r\n";
    }
    // the head line's CRC is the empty data file's
    std::string empty = edm::dtatext(c.sv, edm::tally(c.sv, {}));
    rsp.replace(0, rsp.find("\r\n"),
                "TALLIX RESPONSES,2,0," + std::to_string(crc32(empty.data(), (long)empty.size())));
    spill(dir.path() / "S.PRO", edm::protext(c.sv));
    spill(dir.path() / "S.DTA", dta);
    spill(dir.path() / "S.RSP", rsp);
    const int q = c.sv.q();
    if (!edit) {
      EXPECT_EQ(mkt::runmake(def(17), "S\r \x1b "), 0);
    } else {
      EXPECT_EQ(mkt::runmake(def(16), "S\r " + std::to_string(q) + "\ry "), 0);
    }
    EXPECT_TRUE(
        mkt::anywhere("The last response saved in S was interrupted: S.DTA is now complete"));
    Case m;
    m.sv = c.sv;
    m.rsp = Rsp::all;
    m.truth = c.truth;
    for (size_t i = 0; i < c.truth.size(); ++i) {
      edm::Record rc;
      rc.r = c.truth[i];
      rc.r.id = (long)i + 1;
      m.recs.push_back(rc);
    }
    if (!edit) {
      EXPECT_EQ(edm::dtaparse(slurp(dir.path() / "S.DTA")), edm::tally(c.sv, c.truth));
      continue;
    }
    apply(m, delq(q));
    EXPECT_TRUE(ondisk(dir.path(), m, "S"));
  }
}

TEST(EditStart, ADamagedFileIsNamedAndNothingIsChanged) {
  // An empty pro or dta leaves DEMO's own file in place, so each row damages one file. The data
  // file of the second row has a single line after its head, too few for DEMO's questions.
  struct {
    const char* name;
    int code;
    std::string pro, dta, keys;
    const char* said;
  } cases[] = {
      {"a profile outside the format", 11, "6,3,Title\r\nA,x\r\n", "", "DEMO\r ",
       "DEMO.PRO is not a profile file"},
      {"a data file that does not fit its profile", 16, "", "19,6,3,9,6\r\n3,0\r\n", "\r5\r ",
       "DEMO.DTA does not fit its profile"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    tallix_test::TempFolder dir;
    writedemo(dir.path(), "DEMO");
    if (!c.pro.empty()) spill(dir.path() / "DEMO.PRO", c.pro);
    if (!c.dta.empty()) spill(dir.path() / "DEMO.DTA", c.dta);
    std::vector<std::string> before = snapshot(dir.path(), "DEMO");
    // A damaged file is told on the screen; the program still ends with 0.
    EXPECT_EQ(mkt::runmake(def(c.code), c.keys), 0);
    EXPECT_TRUE(mkt::anywhere(c.said));
    EXPECT_EQ(snapshot(dir.path(), "DEMO"), before);
  }
}

// A data file outside the format beside its responses file: the data file is named with what is
// wrong, never the responses file taken as not belonging to it; nothing is changed.
TEST(EditStart, ADataFileOutsideTheFormatIsNamedBeforeItsResponsesFile) {
  std::string dta = slurp(distdir() / "DEMO.DTA");
  std::string shorter = dta.substr(0, dta.rfind("\r\n", dta.size() - 3) + 2);
  std::string negative = "-5" + dta.substr(dta.find(','));
  struct {
    const char* name;
    std::string dta;
    const char* said;
  } cases[] = {
      {"one cell too few", shorter,
       "DEMO.DTA does not fit its profile: 125 cells, its profile 126"},
      {"a count of -5", negative, "DEMO.DTA is not a data file: its count of responses is below 0"},
  };
  for (int code : {15, 16, 17, 18})
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", command " + std::to_string(code));
      tallix_test::TempFolder dir;
      writedemo(dir.path(), "DEMO");
      char why[81];
      ASSERT_TRUE(rspstart((dir.path() / "DEMO.RSP").c_str(), 19,
                           tallix_test::file_crc(dir.path() / "DEMO.DTA"), why));
      spill(dir.path() / "DEMO.DTA", c.dta);
      std::vector<std::string> before = snapshot(dir.path(), "DEMO");
      EXPECT_EQ(mkt::runmake(def(code), "\r5\r "), 0);
      EXPECT_TRUE(mkt::anywhere(c.said));
      EXPECT_FALSE(mkt::anywhere("does not belong"));
      EXPECT_EQ(snapshot(dir.path(), "DEMO"), before);
    }
}

TEST(Screens, TheListHasItsBarTheRefusalItsBellAndPlace) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  // Two Downs move the bar from question 1 to 3, Enter opens it and choice 2 is refused. The space
  // clears the refusal, the two Escs leave the choices and the questions, and the last space ends.
  EXPECT_EQ(mkt::runmake(def(18), "\r" + DOWN + DOWN + "\r2\r \x1b\x1b "), 0);
  // the bar on the third question, its number in the field
  EXPECT_TRUE(shownas(3, 10, "  3.  B  3. Which of these services do you use?", 0x1E));
  // A row without the bar is black on light grey, 0x70; the bar above is yellow on blue, 0x1E.
  EXPECT_TRUE(shownas(3, 9, "  2.  A  2. How satisfied are you with the canteen?", 0x70));
  // No number was typed: the field follows the bar.
  EXPECT_TRUE(shownas(10, 5, "[3]", 0x5E));
  EXPECT_TRUE(shownas(2, 2, " Remove Question Choice ", 0x1E));
  // the refusal below the list, with the bell
  EXPECT_TRUE(shownas(
      2, 22, "Only totals are kept, and a B, C or D choice needs every response one by one", 0x70));
  EXPECT_TRUE(shownas(2, 24, "Press a key", 0x70));
  EXPECT_EQ(hl::bells(), 1) << "the refusal's bell, and no other";
  // This looks at the screen as the program left it, not at the ones kept at key waits.
  EXPECT_EQ(hl::screen().at(1, 1).attr, 0x07) << "the program ends on light grey on black";
}

TEST(Screens, TheConfirmationOfARemovalShowsWhatGoes) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  // Question 1, group 2, then n at the confirmation: the screen to be checked is reached without
  // changing the survey.
  EXPECT_EQ(mkt::runmake(def(18), "\r1\r2\rn\x1b\x1b "), 0);
  EXPECT_TRUE(shownas(
      2, 4, "Question 1, the demographic question (type A, its choices the groups):", 0x70));
  EXPECT_TRUE(shownas(2, 7, " 1. Sales", 0x70));
  EXPECT_TRUE(shownas(2, 15, "Group 2: Production", 0x70));
  EXPECT_TRUE(shownas(2, 16, "Group 2 holds 6 of the 19 responses.", 0x70));
  EXPECT_TRUE(shownas(2, 24, " REMOVE GROUP 2? (Y/N) ", 0x1F));
  // Element 1 of a snapshot is the data file.
  EXPECT_EQ(snapshot(dir.path(), "DEMO")[1], slurp(distdir() / "DEMO.DTA"));
}

// The screens of the text edits keep to the 80 columns: the field's label on its row, the
// message when it is done worded on the last two rows when it is longer than one.
TEST(TextEdits, TheirScreensFitTheirRows) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "LONGNAME");
  EXPECT_EQ(mkt::runmake(def(12), "\r5\rHours a week:\ry "), 0);
  const auto& sn = hl::snapshots();
  bool label = false, done = false;
  for (const console::Screen& s : sn) {
    if (tallix_test::row_text(s, 7) ==
        " Summary statement, the heading of its results (left empty: the question text): ")
      label = true;
    if (tallix_test::row_trimmed(s, 24) ==
        " The summary statement of question 5 has been saved in LONGNAME.PRO. Press a key")
      done = true;
  }
  EXPECT_TRUE(label) << "the label whole on row 7, column 80 blank";
  EXPECT_TRUE(done) << "the message worded on rows 24 and 25";
  EXPECT_EQ(slurp(dir.path() / "LONGNAME.PRO"), demowith(36, "Hours a week:"));
}

// One Choice Added to a ranked question says both what the responses count for the new choice
// and what the other choices earn, on the two rows above the question.
TEST(ChoiceAdded, ARankedQuestionSaysBoth) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  EXPECT_EQ(mkt::runmake(def(17), "\r4\rCheaper coffee\rn\x1b "), 0);
  EXPECT_TRUE(shownas(2, 20, "Every response of DEMO.DTA counts the new choice as not chosen.",
                      0x70));
  EXPECT_TRUE(shownas(2, 21, "Ranked among 5 choices, every choice ranked earns a rank point more.",
                      0x70));
  EXPECT_TRUE(shownas(2, 24, " ADD CHOICE 5? (Y/N) ", 0x1F));
}

// A choice added to or removed from a question of the compared pair: the confirmation says that
// the two questions no longer share their choices, and the pair is kept.
TEST(PairEdits, TheConfirmationSaysThePairNoLongerSharesItsChoices) {
  struct {
    const char* name;
    int code;
    std::string keys;
    int row;  // where it is said
  } cases[] = {
      {"a choice removed from question 2", 18, "\r2\r1\rn\x1b\x1b ", 19},
      {"a choice added to question 6", 17, "\r6\rNo opinion\rn\x1b ", 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tallix_test::TempFolder dir;
    Case dc = democase();
    dc.rsp = Rsp::all;
    for (size_t i = 0; i < dc.truth.size(); ++i) {
      edm::Record rc;
      rc.r = dc.truth[i];
      rc.r.id = (long)i + 1;
      dc.recs.push_back(rc);
    }
    writecase(dir.path(), dc, "DEMO");
    EXPECT_EQ(mkt::runmake(def(c.code), c.keys), 0);
    EXPECT_TRUE(shownas(
        2, c.row, "Questions 2 and 6, compared for matches, no longer share their choices.", 0x70));
  }
}

// Question Text: DEMO's own numbered text, Enter on it, and the number taken off on Y.
TEST(TextEdits, AQuestionTextsOwnNumberIsOfferedOff) {
  tallix_test::TempFolder dir;
  writedemo(dir.path(), "DEMO");
  EXPECT_EQ(mkt::runmake(def(14), "\r2\r\ryy "), 0);
  EXPECT_TRUE(shownas(2, 24, " TAKE 2. OFF THE QUESTION TEXT? (Y/N) ", 0x1F));
  EXPECT_EQ(slurp(dir.path() / "DEMO.PRO"),
            demowith(10, "How satisfied are you with the canteen?"));
}
