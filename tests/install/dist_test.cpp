// The distribution's own files: the sample survey read by the rules of the survey formats, the
// manual and the read-me text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "run.h"

namespace install_test {
namespace {

// The lines of a DOS text file; fails the test if any line does not end in CR LF.
std::vector<std::string> dos_lines(const fs::path& p) {
  std::string all = slurp(p);
  std::vector<std::string> out;
  EXPECT_FALSE(all.empty()) << p;
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t lf = all.find('\n', pos);
    if (lf == std::string::npos) {
      ADD_FAILURE() << p << ": the last line has no line end";
      out.push_back(all.substr(pos));
      break;
    }
    std::string line = all.substr(pos, lf - pos);
    if (line.empty() || line.back() != '\r')
      ADD_FAILURE() << p << ": line " << out.size() + 1 << " ends in a bare line feed";
    else line.pop_back();
    EXPECT_EQ(line.find('\r'), std::string::npos) << p << " line " << out.size() + 1;
    out.push_back(line);
    pos = lf + 1;
  }
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, ',')) out.push_back(f);
  if (!line.empty() && line.back() == ',') out.push_back("");
  return out;
}

// A plain decimal number as the formats write them: digits, an optional minus, no leading zero.
bool plain_number(const std::string& s) {
  std::size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  return s.size() - i == 1 || s[i] != '0';
}

struct Question {
  char type;
  int choices;
};

TEST(Dist, DemoSurveyFollowsTheFormats) {
  std::vector<std::string> pro = dos_lines(dist_dir() / "DEMO.PRO");
  ASSERT_GE(pro.size(), 2u);
  for (const auto& l : pro) EXPECT_LE(l.size(), 98u) << l;
  std::vector<std::string> head = fields(pro[0]);
  ASSERT_GE(head.size(), 3u);
  int q = std::atoi(head[0].c_str()), demog = std::atoi(head[1].c_str());
  EXPECT_LE(pro[0].find(',', pro[0].find(',') + 1), 9u);  // q, demog and their commas in 10
  EXPECT_TRUE(q >= 1 && q <= 100);
  EXPECT_EQ(demog, 3);

  std::vector<Question> qs;
  std::size_t at = 1;
  for (int j = 0; j < q; ++j) {
    ASSERT_LT(at + 3, pro.size());
    std::vector<std::string> ql = fields(pro[at]);
    ASSERT_EQ(ql.size(), 2u) << pro[at];
    ASSERT_EQ(ql[0].size(), 1u);
    Question x{ql[0][0], std::atoi(ql[1].c_str())};
    EXPECT_TRUE(plain_number(ql[1]));
    EXPECT_TRUE(x.choices >= 1 && x.choices <= 40);
    at += 4;
    ASSERT_LE(at + x.choices, pro.size());
    for (int c = 0; c < x.choices; ++c) EXPECT_LE(pro[at + c].size(), 48u) << pro[at + c];
    at += x.choices;
    qs.push_back(x);
  }
  ASSERT_EQ(at + 1, pro.size()) << "one line after the last question";
  std::vector<std::string> pair = fields(pro[at]);
  ASSERT_EQ(pair.size(), 3u);
  EXPECT_EQ(pair[0], "pair");
  int pa = std::atoi(pair[1].c_str()), pb = std::atoi(pair[2].c_str());
  ASSERT_TRUE(pa >= 1 && pa <= q && pb >= 1 && pb <= q);

  // Question 1 is the demographic question; all four types are there.
  EXPECT_EQ(qs[0].type, 'A');
  EXPECT_EQ(qs[0].choices, demog);
  std::set<char> types;
  for (const auto& x : qs) types.insert(x.type);
  EXPECT_EQ(types, (std::set<char>{'A', 'B', 'C', 'D'}));

  std::vector<std::string> dta = dos_lines(dist_dir() / "DEMO.DTA");
  ASSERT_GE(dta.size(), 1u);
  std::vector<std::string> h = fields(dta[0]);
  ASSERT_EQ(h.size(), 5u) << dta[0];
  for (const auto& f : h) EXPECT_TRUE(plain_number(f)) << f;
  EXPECT_LE(dta[0].size(), 48u);
  int response = std::atoi(h[0].c_str()), skip = std::atoi(h[2].c_str());
  int mtch = std::atoi(h[3].c_str()), nomtch = std::atoi(h[4].c_str());
  EXPECT_EQ(std::atoi(h[1].c_str()), q);
  EXPECT_GT(skip, 0) << "some returns leave the demographic question blank";
  EXPECT_LE(mtch + nomtch, response);

  int s = 0;
  for (const auto& x : qs) s += x.choices;
  const int bypass = s + q + 1;
  const int blocks = demog > 1 && skip > 0 ? demog + 1 : demog;
  ASSERT_EQ(dta.size() - 1, static_cast<std::size_t>(bypass * blocks + q));

  std::vector<std::pair<int, int>> cells;
  for (std::size_t k = 1; k < dta.size(); ++k) {
    std::vector<std::string> c = fields(dta[k]);
    ASSERT_EQ(c.size(), 2u) << dta[k];
    EXPECT_LE(dta[k].size(), 17u);
    for (const auto& f : c) EXPECT_TRUE(plain_number(f) && f.size() <= 5) << dta[k];
    cells.emplace_back(std::atoi(c[0].c_str()), std::atoi(c[1].c_str()));
  }

  // The counts hold together: the blocks share out the returns, the first block is the one of
  // blank demographic answers, each question cell covers its block, and each group's block has
  // the demographic answer of its own group alone.
  int total = 0;
  for (int b = 0; b < blocks; ++b) {
    const int base = b * bypass;
    const int n = cells[base].first;
    EXPECT_EQ(cells[base].second, 0);
    total += n;
    if (b == 0) {
      EXPECT_EQ(n, skip);
    }
    int at_cell = base + 1;
    for (int j = 0; j < q; ++j) {
      auto [yes, blank] = cells[at_cell];
      EXPECT_EQ(yes + blank, n) << "block " << b << " question " << j + 1;
      for (int c = 1; c <= qs[j].choices; ++c) {
        auto [count, weight] = cells[at_cell + c];
        EXPECT_GE(count, 0);
        EXPECT_LE(count, yes);
        switch (qs[j].type) {
          case 'A':
          case 'B': EXPECT_EQ(weight, 0); break;
          case 'C': EXPECT_TRUE(weight >= count && weight <= count * qs[j].choices); break;
          case 'D': EXPECT_GE(weight, 0); break;
        }
        if (j == 0) {
          EXPECT_EQ(count, b == 0 ? 0 : (c == b ? n : 0));
        }
      }
      at_cell += 1 + qs[j].choices;
    }
  }
  EXPECT_EQ(total, response);
  for (int j = 0; j < q; ++j) {
    auto [yes, blank] = cells[bypass * blocks + j];
    EXPECT_EQ(yes + blank, response) << "trailing cell " << j + 1;
    int sum = 0;
    for (int b = 0; b < blocks; ++b) {
      int qc = b * bypass + 1;
      for (int k = 0; k < j; ++k) qc += 1 + qs[k].choices;
      sum += cells[qc].first;
    }
    EXPECT_EQ(sum, yes) << "question " << j + 1 << " answered over all blocks";
  }
}

TEST(Dist, DemoSurveyIsWhatItsGeneratorMakes) {
  TempDir tmp;
  std::string cmd = "python3 '" + (source_dir() / "dist" / "make-demo.py").string() + "' '" +
                    tmp.path.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* f : {"DEMO.PRO", "DEMO.DTA"}) {
    EXPECT_EQ(slurp(tmp.path / f), slurp(source_dir() / "dist" / f)) << f;
    EXPECT_EQ(slurp(dist_dir() / f), slurp(source_dir() / "dist" / f)) << f;
  }
}

TEST(Dist, ReadMeIsDosText) {
  std::vector<std::string> lines = dos_lines(dist_dir() / "README.TXT");
  std::string all;
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), 78u) << l;
    all += l + "\n";
  }
  for (const char* must :
       {"WTALLIX.EXE", "INSTALL.EXE", "[Desktop Entry]", "Exec=", "Path=", "Icon=", "WTALLIX.ICO",
        "TALLIX_DRIVE_", "A:", "C:", "make run", "build/dist/"})
    EXPECT_NE(all.find(must), std::string::npos) << must;
}

// The manual is a rich-text document: a word processor reads it by its first bytes whatever
// its name. Its groups must balance, or the reader drops everything after the fault.
TEST(Dist, ManualIsARichTextDocument) {
  std::string doc = slurp(dist_dir() / "WTALLIX.DOC");
  ASSERT_EQ(doc.rfind("{\\rtf1", 0), 0u);
  int depth = 0, pages = 0;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(doc[i]);
    EXPECT_LT(c, 0x80) << "at byte " << i << ": rich text is 7-bit";
    if (c == '\\') {
      if (doc.compare(i, 6, "\\page\\") == 0 || doc.compare(i, 6, "\\page ") == 0 ||
          doc.compare(i, 6, "\\page\r") == 0 || doc.compare(i, 6, "\\page\n") == 0)
        ++pages;
      ++i;  // an escaped brace or backslash is text
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}') {
      --depth;
      EXPECT_TRUE(depth > 0 || i + 1 >= doc.find_last_not_of("\r\n") + 1)
          << "closes early at " << i;
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GE(pages, 6);
  for (const char* must :
       {"TALLIX_TERMINAL", "TALLIX_WRITE", "TALLIX_DRIVE_", "INSTALL.EXE", "DEMO.PRO",
        "COMBINED.DTA", "tallix.def", "Files Combined", "make run", "build/dist/"})
    EXPECT_NE(doc.find(must), std::string::npos) << must;
}

// The build's check of the distribution: it fails, naming every missing file, unless all twelve
// are there.
TEST(Dist, CheckFailsNamingEachMissingFile) {
  const fs::path script = source_dir() / "dist" / "check-dist.cmake";
  auto check = [&](const fs::path& dir, std::string* out, bool built = false) {
#ifdef TALLIX_SANITIZED
    // the sanitized build's own programs are far larger than the package's
    const char* size = built ? " -DNO_SIZE=1" : "";
#else
    (void)built;
    const char* size = "";
#endif
    std::string cmd = std::string("'") + INSTALL_TEST_CMAKE + "' -DDIST_DIR='" + dir.string() +
                      "'" + size + " -P '" + script.string() + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    int st = ::pclose(p);
    // CMake wraps its messages: one blank stands for every run of blanks and line ends.
    std::string flat;
    for (char c : *out)
      if (!std::isspace(static_cast<unsigned char>(c)) || (!flat.empty() && flat.back() != ' '))
        flat += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
    *out = flat;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  };
  TempDir tmp;
  for (const char* f : names) spit(tmp.path / f, "x");
  std::string out;
  EXPECT_EQ(check(tmp.path, &out), 0) << out;

  fs::remove(tmp.path / "TLXMAKE.EXE");
  fs::remove(tmp.path / "README.TXT");
  spit(tmp.path / "readme.txt", "x");  // the build makes every name as the package spells it
  out.clear();
  EXPECT_NE(check(tmp.path, &out), 0) << out;
  EXPECT_NE(out.find("2 of its twelve files missing: TLXMAKE.EXE README.TXT"), std::string::npos)
      << out;

  // The real distribution is complete, and fits its diskette.
  out.clear();
  EXPECT_EQ(check(dist_dir(), &out, true), 0) << out;
  EXPECT_NE(out.find("holds all twelve files: "), std::string::npos) << out;

  // Twelve files of 1,457,664 bytes in all fill a 1.44 MB diskette; one byte more does not fit.
  fs::remove(tmp.path / "readme.txt");
  for (const char* f : names) spit(tmp.path / f, "");
  spit(tmp.path / "TLXMAKE.EXE", "x");
  fs::resize_file(tmp.path / "WTALLIX.DOC", 1457664 - 1);
  out.clear();
  EXPECT_EQ(check(tmp.path, &out), 0) << out;
  EXPECT_NE(out.find("1457664 bytes of the 1457664"), std::string::npos) << out;
  fs::resize_file(tmp.path / "README.TXT", 1);
  out.clear();
  EXPECT_NE(check(tmp.path, &out), 0) << out;
  EXPECT_NE(out.find("takes 1457665 bytes: more than the 1457664 of its diskette"),
            std::string::npos)
      << out;
}

// The programs in the distribution carry no debug information and no symbol table; those built
// beside it, for debugging, keep theirs.
TEST(Dist, ProgramsAreStripped) {
  const fs::path bin = dist_dir().parent_path() / "bin";
  for (const char* f : {"WTALLIX.EXE", "TLXINFO.EXE", "TLXMAKE.EXE", "TLXRESP.EXE", "TLXADD.EXE",
                        "INSTALL.EXE", "BC450RTL.DLL"}) {
    std::string shipped = slurp(dist_dir() / f), built = slurp(bin / f);
    ASSERT_GT(shipped.size(), 1000u) << f;
    EXPECT_EQ(shipped.substr(0, 4), "\x7f"
                                    "ELF")
        << f;
    EXPECT_EQ(shipped.find(".debug_info"), std::string::npos) << f;
    EXPECT_EQ(shipped.find(".symtab"), std::string::npos) << f;
    EXPECT_NE(built.find(".debug_info"), std::string::npos) << "build/bin/" << f;
    EXPECT_LT(shipped.size(), built.size()) << f;
    EXPECT_TRUE((fs::status(dist_dir() / f).permissions() & fs::perms::owner_exec) !=
                fs::perms::none)
        << f;
  }
}

}  // namespace
}  // namespace install_test
