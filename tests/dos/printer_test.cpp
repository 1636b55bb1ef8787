// The printer device: text to CUPS's default printer (a private scheduler whose raw queue hands
// the bytes to the test), to the command of TALLIX_PRINT, and the results when there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>

#include "cups.h"
#include "printer.h"
#include "screen_test.h"

namespace {

// Sets (or with nullptr takes away) an environment variable for one test.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    const char* o = std::getenv(name);
    if (o) old_ = o;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Env() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Two pages as the programs print them: UTF-8, a form feed between them.
const std::string pages =
    "DEMO - Staff Survey of Office Services                     Page 1\n\n"
    "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88 12  63%\n\f"
    "DEMO - Staff Survey of Office Services                     Page 2\n\xe2\x80\x93\n";

}  // namespace

TEST(Printer, DefaultPrinterGetsTheExactBytes) {
  Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups;
  ASSERT_TRUE(cups.ok()) << cups.error();
  EXPECT_EQ(dos::print_command(), "lp");
  dos::PrintResult r = dos::print_text(pages, "DEMO report");
  ASSERT_TRUE(r.printed) << r.why;
  EXPECT_EQ(cups.next_job().value_or("<nothing printed>"), pages);
  // one job after another, in order
  ASSERT_TRUE(dos::print_text("second\n", "DEMO report").printed);
  ASSERT_TRUE(dos::print_text("third\n", "DEMO report").printed);
  EXPECT_EQ(cups.next_job().value_or("<nothing>"), "second\n");
  EXPECT_EQ(cups.next_job().value_or("<nothing>"), "third\n");
}

TEST(Printer, NamedQueueThroughThePrintCommand) {
  tallix_test::CupsPrinter cups;
  ASSERT_TRUE(cups.ok()) << cups.error();
  Env e("TALLIX_PRINT", "lp  -d\ttallixtest");
  EXPECT_EQ(dos::print_command(), "lp -d tallixtest");
  dos::PrintResult r = dos::print_text(pages, "DEMO report");
  ASSERT_TRUE(r.printed) << r.why;
  EXPECT_EQ(cups.next_job().value_or("<nothing printed>"), pages);
}

TEST(Printer, NoDefaultDestination) {
  Env e("TALLIX_PRINT", nullptr);
  tallix_test::CupsPrinter cups(false);
  ASSERT_TRUE(cups.ok()) << cups.error();
  dos::PrintResult r = dos::print_text(pages, "DEMO report");
  EXPECT_FALSE(r.printed);
  EXPECT_NE(r.why.find("No default destination"), std::string::npos) << r.why;
  EXPECT_LE(r.why.size(), dos::WHYMAX);
}

TEST(Printer, NoPrintCommand) {
  Env e("TALLIX_PRINT", nullptr);
  Env p("PATH", "/nonexistent");
  dos::PrintResult r = dos::print_text(pages, "DEMO report");
  EXPECT_FALSE(r.printed);
  EXPECT_EQ(r.why, "there is no print command lp");
  Env t("TALLIX_PRINT", "/no/such/printer-program -x");
  r = dos::print_text(pages, "DEMO report");
  EXPECT_FALSE(r.printed);
  EXPECT_EQ(r.why, "there is no print command /no/such/printer-program");
}

TEST(Printer, CommandFailing) {
  struct {
    const char* cmd;
    const char* why;
  } cases[] = {
      {"false", "the print command ended with status 1"},
      {"cat /no/such/file", "cat: /no/such/file: No such file or directory"},
  };
  for (auto& c : cases) {
    Env e("TALLIX_PRINT", c.cmd);
    dos::PrintResult r = dos::print_text(pages, "DEMO report");
    EXPECT_FALSE(r.printed) << c.cmd;
    EXPECT_EQ(r.why, c.why);
  }
  // a command that ends at once, leaving the text unread
  Env e("TALLIX_PRINT", "true");
  dos::PrintResult r = dos::print_text(std::string(1 << 20, 'x'), "DEMO report");
  EXPECT_FALSE(r.printed);
  EXPECT_EQ(r.why, "the print command did not take the whole text");
}

// The words of TALLIX_PRINT are the program and its arguments, with no shell between: nothing in
// them is a shell's.
TEST(Printer, CommandWordsWithoutAShell) {
  tallix_test::TempFolder dir;
  Env e("TALLIX_PRINT", "tee out;touch $HOME");
  dos::PrintResult r = dos::print_text(pages, "DEMO report");
  ASSERT_TRUE(r.printed) << r.why;
  EXPECT_EQ(dir.read("out;touch"), pages);
  EXPECT_EQ(dir.read("$HOME"), pages);
}

// A long text and a command that talks as much as it reads: neither side waits on the other.
TEST(Printer, LongTextWithAChattyCommand) {
  tallix_test::TempFolder dir;
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += "line " + std::to_string(i) + "\n";
  Env e("TALLIX_PRINT", "tee /dev/stderr copy");
  dos::PrintResult r = dos::print_text(text, "DEMO report");
  ASSERT_TRUE(r.printed) << r.why;
  EXPECT_EQ(dir.read("copy"), text);
}

// TALLIX_PRINT is the user's own command: it gets the text as it stands and no word of the
// title or the page (tee would take "-t" for an option it does not know, and make a file of any
// other word).
TEST(Printer, ThePrintCommandOfTheUserGetsNoOptions) {
  tallix_test::TempFolder dir;
  Env e("TALLIX_PRINT", "tee out");
  dos::PrintResult r = dos::print_text(pages, "DEMO report");
  ASSERT_TRUE(r.printed) << r.why;
  EXPECT_EQ(dir.read("out"), pages);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}
