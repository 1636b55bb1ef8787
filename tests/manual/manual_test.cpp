// The manual WTALLIX.DOC: LibreOffice Writer makes it into 42 pages of A4 (give or take one), as
// the help pages promise; its pictures are the programs' own screens, as the programs still show
// them; every text it quotes is a text of the programs; every menu command has its description.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "MANPICS.h"
#include "cp437.h"
#include "headless.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace {

// The repository and the built distribution, as the build names them.
fs::path source() { return MANUAL_SOURCE_DIR; }
fs::path dist() { return MANUAL_DIST_DIR; }
// The manual under test is the one kept in the source tree; dist() serves only to run the built
// programs for their screens.
fs::path doc() { return source() / "dist" / "WTALLIX.DOC"; }

// Read in binary, so that the CR LF ends and the picture bytes come through unchanged. A file that
// cannot be opened gives an empty string, which the callers' own checks have to notice.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A fresh folder of the test's own, removed at the end.
struct Temp {
  fs::path path;
  Temp() {
    std::string t = (fs::temp_directory_path() / "tallix-manual-test-XXXXXX").string();
    // mkdtemp writes the final name over the six X's in place, which is why it is given the
    // string's own writable buffer.
    path = ::mkdtemp(t.data());
  }
  ~Temp() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A command's standard output and error, and its exit status (-1 when it did not exit).
struct Out {
  int status;
  std::string text;
};
// Runs the command through the shell, so builtins and && work. The redirection added at the end
// belongs to the last command of a chain only. The status stays -1 when the pipe cannot be opened
// or a signal ended the shell.
Out run(const std::string& cmd) {
  Out o{-1, ""};
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return o;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.text.append(buf, n);
  // Closed only after the output has been read to its end: pclose waits for the command and gives
  // its status.
  int st = ::pclose(p);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

bool on_path(const std::string& prog) { return run("command -v " + prog).status == 0; }

// The manual converted to PDF by LibreOffice Writer, once for all the tests that need it.
struct Converted {
  // Declared first and so destroyed last; the PDF lies in this folder and can be read for as long
  // as the Converted object lives.
  Temp tmp;
  Out soffice;
  fs::path pdf;
};
const Converted& converted() {
  // The lambda runs at the first call only. A failed conversion is not tried again: each test that
  // asks gets the same status and output and must check them itself.
  static Converted c = [] {
    Converted c;
    fs::copy_file(doc(), c.tmp.path / "WTALLIX.DOC");
    // A profile of its own: no first-start dialogues, no clash with a Writer the user has open.
    c.soffice = run("cd '" + c.tmp.path.string() + "' && HOME='" + c.tmp.path.string() +
                    "' soffice -env:UserInstallation=file://" + (c.tmp.path / "profile").string() +
                    " --headless --norestore --convert-to pdf --outdir . WTALLIX.DOC");
    c.pdf = c.tmp.path / "WTALLIX.pdf";
    return c;
  }();
  return c;
}

}  // namespace

// ---- the document as a word processor reads it ------------------------------------------------

TEST(Manual, IsRichTextWithDosLineEnds) {
  const std::string d = slurp(doc());
  // rfind from position 0 can match only at the start, so this is a "begins with" test. It also
  // stops the test when the manual could not be read.
  ASSERT_EQ(d.rfind("{\\rtf1\\ansi", 0), 0u);
  for (std::size_t i = 0; i < d.size(); ++i) {
    // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison
    // without the cast.
    ASSERT_LT(static_cast<unsigned char>(d[i]), 0x80) << "byte " << i << ": rich text is 7-bit";
    // Line feed and carriage return each look for their partner, so neither can stand alone; a
    // carriage return as the very last byte fails too.
    if (d[i] == '\n') {
      ASSERT_TRUE(i > 0 && d[i - 1] == '\r') << "a bare line feed at byte " << i;
    }
    if (d[i] == '\r') {
      ASSERT_TRUE(i + 1 < d.size() && d[i + 1] == '\n') << "a bare carriage return at byte " << i;
    }
  }
  // The brace that closes the whole document, then one line end: a manual cut short fails here.
  EXPECT_EQ(d.substr(d.size() - 3), "}\r\n");
}

TEST(Manual, WriterMakesFortyTwoPagesOfA4) {
  // A missing tool fails the test rather than skipping it.
  for (const char* p : {"soffice", "pdfinfo", "pdfimages"})
    ASSERT_TRUE(on_path(p)) << p << " is needed (scripts/deps: libreoffice-writer, poppler-utils)";
  const Converted& c = converted();
  ASSERT_EQ(c.soffice.status, 0) << c.soffice.text;
  // The output and the PDF itself are checked besides the status, so that a failure told only in
  // words is noticed as well.
  EXPECT_EQ(c.soffice.text.find("Error"), std::string::npos) << c.soffice.text;
  ASSERT_TRUE(fs::exists(c.pdf)) << c.soffice.text;

  Out info = run("pdfinfo '" + c.pdf.string() + "'");
  ASSERT_EQ(info.status, 0) << info.text;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info.text, m, std::regex(R"(Pages:\s+(\d+))"))) << info.text;
  const int pages = std::stoi(m[1]);
  EXPECT_GE(pages, 41) << "help page 2 promises 42 pages";
  EXPECT_LE(pages, 43) << "help page 2 promises 42 pages";
  ASSERT_TRUE(std::regex_search(info.text, m,
                                std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
      << info.text;
  // PDF points are 1/72 inch: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9. The tolerance
  // of one point is about a third of a millimetre.
  EXPECT_NEAR(std::stod(m[1]), 595.3, 1.0) << "A4 is 210 mm wide";
  EXPECT_NEAR(std::stod(m[2]), 841.9, 1.0) << "A4 is 297 mm high";
}

TEST(Manual, WriterShowsEveryPicture) {
  const Converted& c = converted();
  ASSERT_TRUE(fs::exists(c.pdf)) << c.soffice.text;
  Out list = run("pdfimages -list '" + c.pdf.string() + "'");
  ASSERT_EQ(list.status, 0) << list.text;
  // One line per image after the two lines of the heading, with its width and height.
  std::multiset<std::pair<int, int>> shown;
  std::istringstream in(list.text);
  std::string line;
  // Page, number and type are passed over, then width and height are captured. The heading lines
  // do not begin with a number and so do not match.
  std::regex row(R"(^\s*\d+\s+\d+\s+\w+\s+(\d+)\s+(\d+)\s)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) shown.insert({std::stoi(m[1]), std::stoi(m[2])});
  }
  // Each picture of the manual uses up one image of its size. Erasing by iterator removes a single
  // entry, so two pictures of equal size need two images in the PDF; erasing by value would remove
  // both at once.
  for (const manpics::Placed& p : manpics::placed_pictures(slurp(doc()))) {
    auto at = shown.find({p.picw, p.pich});
    EXPECT_NE(at, shown.end()) << p.name << " (" << p.picw << " x " << p.pich
                               << ") is not in the PDF:\n"
                               << list.text;
    if (at != shown.end()) shown.erase(at);
  }
}

// ---- the pictures -----------------------------------------------------------------------------

TEST(ManualPictures, EachIsInTheManualAsItsScreenIsDrawn) {
  const std::vector<manpics::Picture> table = manpics::read_table(source() /
                                                                  "tests/manual/pictures.txt");
  const std::vector<manpics::Placed> placed = manpics::placed_pictures(slurp(doc()));
  const manpics::Font font = manpics::read_font(manpics::picture_font());
  // A table that could not be read would leave the loop below with nothing to check, and it would
  // pass.
  ASSERT_GE(table.size(), 5u) << "the menu window and a few text screens";
  // Gathers the names of the table for the check the other way at the end: a picture in the manual
  // must have its line in the table.
  std::set<std::string> named;
  for (const manpics::Picture& p : table) {
    SCOPED_TRACE(p.name);
    named.insert(p.name);
    auto at = std::find_if(placed.begin(), placed.end(),
                           [&](const manpics::Placed& x) { return x.name == p.name; });
    ASSERT_NE(at, placed.end()) << "not in the manual";
    ASSERT_FALSE(at->png.empty()) << "no PNG picture after its tag";
    manpics::Image im;
    bool palette = false;
    ASSERT_TRUE(manpics::read_png(at->png, &im, &palette));
    EXPECT_EQ(at->picw, im.width);
    EXPECT_EQ(at->pich, im.height);
    EXPECT_EQ(at->wgoal, p.width_twips);
    // The height follows from the width in the picture's own proportions. Multiplying comes first
    // because the division is of integers: a width of 9000 twips for 640 x 400 pixels gives 9000 *
    // 400 / 640 = 5625, while 400 / 640 alone would be 0.
    EXPECT_EQ(at->hgoal, p.width_twips * im.height / im.width);
    // A twip is 1/1440 inch: A4 is 11906 wide, and a margin of 1418 (about 25 mm) on each side
    // leaves 9070.
    EXPECT_LE(at->wgoal, 11906 - 2 * 1418) << "wider than the text of an A4 page";
    // A window's picture is compared byte for byte with the PNG kept for it. There is no screen
    // dump to draw it from, so the rest of the loop is only for text screens.
    if (p.kind == "window") {
      const std::string kept = slurp(source() / "tests/manual/screens" / (p.name + ".png"));
      EXPECT_EQ(at->crc, manpics::crc32_of(kept));
      EXPECT_EQ(at->png, kept) << "run manual-pictures";
      EXPECT_GE(im.width, 400);
      continue;
    }
    const std::string kept = slurp(source() / "tests/manual/screens" / (p.name + ".scr"));
    // The checksum in the manual is that of the dump the picture was drawn from. It tells a
    // changed dump apart from a picture that is drawn differently, which the pixels below find.
    EXPECT_EQ(at->crc, manpics::crc32_of(kept))
        << "the picture was drawn from another screen: run manual-pictures";
    std::vector<console::Screen> s = console::headless::parse_dumps(kept);
    ASSERT_EQ(s.size(), 1u);
    manpics::Image want = manpics::draw_screen(s[0], font);
    ASSERT_TRUE(palette);
    EXPECT_EQ(im.width, want.width);
    EXPECT_EQ(im.height, want.height);
    // Compared inside EXPECT_TRUE so that a difference does not print the pixels of both pictures.
    EXPECT_TRUE(im.pixels == want.pixels)
        << "the picture is not its screen drawn: run manual-pictures";
  }
  for (const manpics::Placed& p : placed)
    EXPECT_TRUE(named.count(p.name)) << p.name << " is in no table line";
}

TEST(ManualPictures, TheProgramsStillShowTheirScreens) {
  for (const manpics::Picture& p : manpics::read_table(source() / "tests/manual/pictures.txt")) {
    // Pictures of windows are not taken again here; only text screens can be compared cell by
    // cell.
    if (p.kind != "screen") continue;
    SCOPED_TRACE(p.name);
    std::vector<console::Screen> kept = console::headless::parse_dumps(
        slurp(source() / "tests/manual/screens" / (p.name + ".scr")));
    ASSERT_EQ(kept.size(), 1u);
    // The screen as the built programs show it now, against the dump the manual's picture was
    // drawn from.
    const console::Screen now = manpics::take_screen(p, dist());
    for (int r = 1; r <= console::kRows; ++r)
      for (int c = 1; c <= console::kCols; ++c)
        if (!(now.at(c, r) == kept[0].at(c, r))) {
          std::string row;
          // The whole row is turned from code page 437 into UTF-8, so that the message can be read
          // on a terminal.
          for (int k = 1; k <= console::kCols; ++k)
            row += console::utf8(console::cp437_to_unicode(now.at(k, r).ch));
          ADD_FAILURE()
              << "row " << r << " column " << c
              << " differs from the manual's picture; the program shows:\n"
              << row
              << "\nRun manual-pictures and read the manual again where it tells of this screen.";
          // The break leaves only the column loop; putting r past the last row ends the outer one
          // too, so just the first difference of a screen is reported.
          r = console::kRows + 1;
          break;
        }
  }
}

// ---- the texts --------------------------------------------------------------------------------

namespace {

// Every text of the programs the manual may quote: the string literals of their sources, and
// the lines of the sample profile.
const std::vector<mantest::Literal>& literals() {
  // Collected once, at the first call, since the tests below look through it again and again.
  static std::vector<mantest::Literal> all = [] {
    std::vector<mantest::Literal> v;
    for (const char* dir : {"shell", "platform/win", "platform/console", "platform/dos", "toolkit",
                            "screens", "survey", "maker", "respond", "report", "combiner", "info",
                            "install", "launcher", "handoff", "platform/about"}) {
      // A folder that is not there is passed over instead of making the iterator throw. If one is
      // renamed, its texts drop out of the list and the quotes that need them are reported as
      // missing.
      if (!fs::exists(source() / dir)) continue;
      for (const auto& e : fs::recursive_directory_iterator(source() / dir)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        for (mantest::Literal& l : mantest::source_literals(e.path())) v.push_back(std::move(l));
      }
    }
    for (mantest::Literal& l : mantest::text_lines(source() / "dist/DEMO.PRO"))
      v.push_back(std::move(l));
    return v;
  }();
  return all;
}

// The patterns for quotes a program puts together while it runs, one a line, with * for the part
// that varies. Empty lines and lines starting with # are left out.
std::vector<std::string> composed() {
  std::vector<std::string> out;
  std::istringstream in(slurp(source() / "tests/manual/composed.txt"));
  std::string l;
  while (std::getline(in, l))
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

bool in_literals(const std::string& text) {
  for (const mantest::Literal& l : literals())
    if (mantest::quote_of(text, l)) return true;
  return false;
}

}  // namespace

TEST(ManualTexts, TheReaderFindsTheProgramsTexts) {
  // The readers themselves, on texts whose answer is known.
  mantest::Literal fmt{"There is no choice %ld: the choices are 1 to %d", "x"};
  // %ld and %d stand for any number, so 5 and 4 fit; the 1 is fixed text, and so the 2 in the next
  // line does not. Part of a message counts as a quote too.
  EXPECT_TRUE(mantest::quote_of("There is no choice 5: the choices are 1 to 4", fmt));
  EXPECT_FALSE(mantest::quote_of("There is no choice 5: the choices are 2 to 4", fmt));
  EXPECT_TRUE(mantest::quote_of("the choices are 1 to", fmt));
  // The & marks the menu's shortcut letter and is not seen on the screen, so the manual quotes the
  // name without it.
  mantest::Literal menu{"P&rint a Survey Form", "x"};
  EXPECT_TRUE(mantest::quote_of("Print a Survey Form", menu));
  EXPECT_FALSE(mantest::quote_of("Print a Report", menu));
  mantest::Literal padded{" WRITE THE SURVEY? (Y/N) ", "x"};
  EXPECT_TRUE(mantest::quote_of(" WRITE THE SURVEY? (Y/N) ", padded));
  EXPECT_TRUE(mantest::quote_of("WRITE THE SURVEY? (Y/N)", padded));
  EXPECT_TRUE(mantest::matches_pattern("Can't find DEMO.PRO in this directory",
                                       "Can't find * in this directory"));
  EXPECT_FALSE(mantest::matches_pattern("Can't find DEMO.PRO here",
                                        "Can't find * in this directory"));
  EXPECT_EQ(mantest::quotes("a \u201Cone\u201D b \u201Ctwo\u201D"),
            (std::vector<std::string>{"one", "two"}));
  // The group marked \* is dropped whole, \'e9 becomes the accented letter, the quote commands
  // become curly quotes and \par a line end. quotes() finds its texts by those curly quotes.
  EXPECT_EQ(mantest::rtf_text("{\\rtf1 {\\*\\x hidden}\\ldblquote Caf\\'e9\\rdblquote\\par}"),
            "\u201C"
            "Caf\u00E9"
            "\u201D\n");

  // The same reader on a real source file, where the spaces inside the quotes must be kept.
  std::vector<mantest::Literal> lits = mantest::source_literals(source() / "combiner/tlxadd.cpp");
  bool found = false;
  for (const mantest::Literal& l : lits) found |= l.text == " IS THIS CORRECT? (Y/N) ";
  EXPECT_TRUE(found) << "the combiner's confirmation is a literal of its source";
}

TEST(ManualTexts, EveryQuotedTextIsTheProgramsOwn) {
  const std::string text = mantest::rtf_text(slurp(doc()));
  const std::vector<std::string> qs = mantest::quotes(text);
  // If the readers found nothing, the loop would have nothing to report; the lower bound keeps
  // such a run from passing.
  ASSERT_GE(qs.size(), 300u) << "the manual quotes the programs' messages";
  const std::vector<std::string> patterns = composed();
  std::string missing;
  // A quote is accepted in three steps: as a literal, as a literal with its first letter made a
  // capital ("disk full" is looked up as "Disk full"), or by a pattern of composed.txt. An empty
  // quote is no trouble for q[0], which is then the null character.
  for (const std::string& q : qs) {
    if (in_literals(q)) continue;
    // the DOS layer's cause of a failure, given after a colon with a small first letter
    if (q[0] >= 'a' && q[0] <= 'z' &&
        in_literals(std::string(1, (char)(q[0] - 'a' + 'A')) + q.substr(1)))
      continue;
    bool made = false;
    for (const std::string& p : patterns) made |= mantest::matches_pattern(q, p);
    // Gathered rather than reported one by one, so that a single run lists all the quotes to put
    // right.
    if (!made) missing += "  \u201C" + q + "\u201D\n";
  }
  EXPECT_TRUE(missing.empty()) << "quoted in the manual, but no program has these texts:\n"
                               << missing;
}

TEST(ManualTexts, EveryComposedQuoteIsUsedAndMadeOfTheProgramsTexts) {
  const std::vector<std::string> qs = mantest::quotes(mantest::rtf_text(slurp(doc())));
  for (const std::string& p : composed()) {
    SCOPED_TRACE(p);
    bool used = false;
    // A line counts as used only for a quote that is no literal by itself. When a program gains
    // the full text as a literal, the line is no longer needed and the test asks for its removal.
    for (const std::string& q : qs) used |= mantest::matches_pattern(q, p) && !in_literals(q);
    EXPECT_TRUE(used) << "no quote of the manual needs this line of composed.txt";
    // The fixed parts round each * must themselves be program texts; otherwise a pattern could let
    // through words that no program shows.
    for (const std::string& piece : mantest::pattern_pieces(p))
      EXPECT_TRUE(in_literals(piece)) << "\u201C" << piece << "\u201D is no text of the programs";
  }
}

TEST(ManualTexts, EveryMenuCommandIsDescribed) {
  const std::string res = slurp(source() / "shell/resources/resources.cpp");
  const std::string text = mantest::rtf_text(slurp(doc()));
  // Captures the command's code and its name from each menu entry. The raw string has the
  // delimiter "re" because the pattern itself contains a bracket followed by a quote, which would
  // end a plain one.
  std::regex item(R"re(\{MF_(?:STRING|END),\s*([0-9]+),\s*"([^"]*)"\})re");
  int n = 0;
  for (std::sregex_iterator m(res.begin(), res.end(), item), e; m != e; ++m) {
    std::string name;
    for (char c : (*m)[2].str())
      if (c != '&') name += c;
    ++n;
    EXPECT_NE(text.find(name), std::string::npos)
        << "the command " << name << " (" << (*m)[1] << ")";
  }
  // Guards the pattern as well as the menu: if the entries were written in another form, fewer
  // would match and their names would go unchecked. A command added to the menu needs this number
  // raised.
  EXPECT_EQ(n, 29) << "the menu has 29 commands";
}

TEST(ManualTexts, EveryFileNameIsOneOfThePackage) {
  // Names in capitals with an extension (WTALLIX.EXE, NAME.RSP, COURSE.FRM): a name of the
  // package's own must be a text of the programs; a survey's name (the examples) must have an
  // extension the programs use.
  const std::string text = mantest::rtf_text(slurp(doc()));
  const std::set<std::string> examples = {"NAME",   "DEMO",  "COURSE", "STAFF2",
                                          "BRANCH", "DEMO2", "FIRST",  "~TX00000"};
  // The first group takes the character before the name, as this regex grammar has no look-behind;
  // it keeps the end of a longer word from being taken for a name. The extension must begin with a
  // letter, so a number such as 3.11 does not match. The look-ahead does not use up the character
  // after, which can then stand before the next name.
  std::regex name(R"((^|[^A-Za-z0-9_~.])([A-Z0-9_~]{1,8})\.([A-Z][A-Z0-9]{1,2})(?![A-Za-z0-9]))");
  std::set<std::string> seen;
  for (std::sregex_iterator m(text.begin(), text.end(), name), e; m != e; ++m) {
    const std::string base = (*m)[2], ext = (*m)[3];
    // insert tells whether the name is new, so each one is checked and reported once.
    if (!seen.insert(base + "." + ext).second) continue;
    if (examples.count(base)) {
      // The programs may hold the extension with its dot or without, so both forms are accepted.
      EXPECT_TRUE(in_literals("." + ext) || in_literals(ext))
          << base << "." << ext << ": an extension no program writes";
    } else {
      EXPECT_TRUE(in_literals(base + "." + ext)) << base << "." << ext << " is named by no program";
    }
  }
  // Again a lower bound, so that a pattern which no longer matches cannot pass unnoticed.
  EXPECT_GE(seen.size(), 20u);
}
