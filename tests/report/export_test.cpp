// The four files of "Send Rept. to Disk" against real peers: PSPP runs NAME.SPS from another
// folder on a survey of 240 responses (all four types, blanks in every question, a choice nobody
// chose, a group with no responses, titles with quotes and accented letters), and its
// frequencies, means and chi-square tests equal the report's and the crosstab's. NAME.CSV as RFC
// 4180 has it, the texts in UTF-8, what each file rests on, and the file a user had there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "report_test.h"

using namespace rpt;
namespace fs = std::filesystem;

namespace {

// PSPP's tables, by their titles; a title met twice ("Chi-Square Tests") keeps each in order.
std::multimap<std::string, std::vector<std::vector<std::string>>> tables(const std::string& csv) {
  std::multimap<std::string, std::vector<std::vector<std::string>>> out;
  auto rows = csvrows(csv);
  std::string title;
  std::vector<std::vector<std::string>> t;
  auto flush = [&] {
    if (!title.empty()) out.emplace(title, t);
    t.clear();
  };
  for (auto& r : rows) {
    if (r.size() == 1 && r[0].rfind("Table: ", 0) == 0) {
      flush();
      title = r[0].substr(7);
    } else if (!(r.size() == 1 && r[0].empty())) {
      t.push_back(r);
    }
  }
  flush();
  return out;
}

// A number as PSPP writes it: ".44", "37.2%", "9.79".
double num(std::string s) {
  if (!s.empty() && s.back() == '%') s.pop_back();
  return std::atof(s.c_str());
}

// The figures of a frequency table: label -> (frequency, valid percent), and the missing count.
struct freqs {
  std::map<std::string, std::pair<long, double>> valid;
  long missing = 0;
};
freqs frequencies(const std::vector<std::vector<std::string>>& t) {
  freqs f;
  bool invalid = false;
  for (size_t k = 1; k < t.size(); ++k) {
    const auto& r = t[k];
    if (r.size() < 5) continue;
    if (!r[0].empty()) invalid = r[0] == "Valid";
    if (r[0] == "Missing") f.missing = std::atol(r[2].c_str());
    else if (invalid) f.valid[r[1]] = {std::atol(r[2].c_str()), num(r[4])};
  }
  return f;
}

struct Big : ::testing::Test {
  tallix_test::TempFolder tmp;
  fs::path data = tmp.path() / "data", elsewhere = tmp.path() / "elsewhere";
  Survey s;
  std::vector<response> rs;
  std::string base;  // data/BIG as a host path
  void SetUp() override {
    fs::create_directories(data);
    fs::create_directories(elsewhere);
    bigsurvey(s.pr.get(), &rs, 240);
    writesurvey(data.string(), "BIG", s.pr.get(), rs);
    base = (data / "BIG").string();
    // Read back as TLXRESP reads them.
    readprofile((base + ".PRO").c_str(), s.pr.get(), svt::throwing);
    readdata((base + ".DTA").c_str(), &s.pr->sv, s.df.get(), svt::throwing);
    rptlayout(s.pr.get(), s.df.get(), "BIG.DTA");
  }
  long exportall() {
    char why[81];
    long kept = -1;
    EXPECT_TRUE(exportrpt((base + ".RPT").c_str(), why)) << why;
    EXPECT_TRUE(exporthtm((base + ".HTM").c_str(), why)) << why;
    EXPECT_TRUE(exportcsv((base + ".CSV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept,
                          why))
        << why;
    EXPECT_TRUE(exportsps((base + ".SPS").c_str(), (base + ".CSV").c_str(), kept, 0, 0, why))
        << why;
    return kept;
  }
};

}  // namespace

TEST_F(Big, PsppAgreesWithTheReport) {
  ASSERT_EQ(exportall(), 240);
  const profile* pr = s.pr.get();
  // The conditions the survey was made to hold.
  ASSERT_EQ(rptpartof(4)->responses, 0);  // nobody at the West site
  ASSERT_EQ(rptfigsof(0, 3)->f[5].n, 0);  // nobody chose "Nothing at all"
  for (int qn = 1; qn <= pr->sv.q; ++qn) ASSERT_GT(rptfigsof(0, qn)->blank, 0) << qn;

  // NAME.SPS and NAME.CSV copied together to another folder run there as they are.
  fs::copy_file(base + ".SPS", elsewhere / "BIG.SPS");
  fs::copy_file(base + ".CSV", elsewhere / "BIG.CSV");
  fs::remove(base + ".CSV");
  std::string out = (elsewhere / "out.csv").string();
  std::string r = run("cd '" + elsewhere.string() + "' && pspp -O format=csv -o out.csv BIG.SPS");
  ASSERT_NE(r.find("status 0"), std::string::npos) << r;
  EXPECT_EQ(r.find("rror"), std::string::npos) << r;
  EXPECT_EQ(r.find("arning"), std::string::npos) << r;
  auto t = tables(slurp(out));
  ASSERT_FALSE(t.empty()) << slurp(out);

  // FREQUENCIES: each A question, each column of the B question, against the report's figures.
  int checked = 0;
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    const qfigs* qf = rptfigsof(0, qn);
    char type = pr->qu[qn].type;
    if (type != 'A' && type != 'B') continue;
    for (int k = 0; k < qf->nch; ++k) {
      const chfig* f = &qf->f[k];
      std::string title = utf8(pr->qu[qn].text);
      std::string label = utf8(pr->qu[qn].choice[f->ch]);
      if (type == 'B') {
        title += ": " + label;
        label = "Marked";
      }
      auto it = t.find(title);
      ASSERT_NE(it, t.end()) << "no table " << title;
      freqs fr = frequencies(it->second);
      EXPECT_EQ(fr.missing, qf->blank) << title;
      char pct[24];
      fmtpct(f->n, qf->answered, pct);
      if (f->n == 0) {
        EXPECT_EQ(fr.valid.count(label), 0u) << title << " " << label;
      } else {
        ASSERT_EQ(fr.valid.count(label), 1u) << title << " " << label;
        EXPECT_EQ(fr.valid[label].first, f->n) << title << " " << label;
        EXPECT_NEAR(fr.valid[label].second, num(pct), 0.051) << title << " " << label;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 4 + 4 + 6 + 3);  // the choices of questions 1, 2, 3 and 6

  // DESCRIPTIVES: the C question's mean ranks, the D question's mean scores.
  auto d = t.find("Descriptive Statistics");
  ASSERT_NE(d, t.end());
  std::map<std::string, std::pair<long, double>> desc;
  for (const auto& row : d->second)
    if (row.size() >= 3) desc[row[0]] = {std::atol(row[1].c_str()), num(row[2])};
  for (int qn : {4, 5}) {
    const qfigs* qf = rptfigsof(0, qn);
    for (int k = 0; k < qf->nch; ++k) {
      const chfig* f = &qf->f[k];
      std::string label = utf8(pr->qu[qn].text) + ": " + utf8(pr->qu[qn].choice[f->ch]);
      ASSERT_EQ(desc.count(label), 1u) << label;
      EXPECT_EQ(desc[label].first, f->n) << label;
      char m[24];
      if (qn == 4) fmtmeanrank(f->n, f->w, qf->nch, m);
      else fmtmean(f->w, f->n, m);
      EXPECT_NEAR(desc[label].second, num(m), 0.0051) << label;
    }
  }

  // CROSSTABS: the groups against questions 2 and 6, as the crosstab works them out from
  // NAME.DTA: chi-square, degrees of freedom, p-value.
  auto [from, to] = t.equal_range("Chi-Square Tests");
  ASSERT_EQ(std::distance(from, to), 2);
  int qn[2] = {2, 6}, k = 0;
  for (auto it = from; it != to; ++it, ++k) {
    static xtab xt;
    xtdata(pr, s.df.get(), 1, qn[k], &xt);
    ASSERT_TRUE(xt.cr.tested);
    const auto& rows = it->second;
    ASSERT_GE(rows.size(), 2u);
    ASSERT_EQ(rows[1][0], "Pearson Chi-Square");
    EXPECT_NEAR(num(rows[1][1]), xt.cr.chi, 0.0051) << "question " << qn[k];
    EXPECT_EQ(std::atoi(rows[1][2].c_str()), xt.cr.df) << "question " << qn[k];
    EXPECT_NEAR(num(rows[1][3]), xt.cr.p, 0.00051) << "question " << qn[k];
    EXPECT_EQ(xt.cr.rows, 3);  // the group without responses is not tested
    EXPECT_EQ(rows.back()[0], "N of Valid Cases");
    EXPECT_EQ(std::atol(rows.back()[1].c_str()), xt.cr.total);
  }
}

// NAME.SAV read by PSPP with GET FILE: the frequencies of every A question and of every 0/1
// column of the B question equal the report's counts, blanks are system-missing, and its
// dictionary holds the question texts, the choice titles and the file label.
TEST_F(Big, PsppReadsTheSystemFile) {
  char why[81];
  long kept = -1;
  ASSERT_TRUE(exportsav((base + ".SAV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept,
                        why))
      << why;
  ASSERT_EQ(kept, 240);
  EXPECT_TRUE(oursav((base + ".SAV").c_str()));
  const profile* pr = s.pr.get();
  std::string syntax = "GET FILE='BIG.SAV'.\nDISPLAY DICTIONARY.\nDISPLAY DOCUMENTS.\n"
                       "FREQUENCIES /VARIABLES=ALL /FORMAT=NOTABLE.\nFREQUENCIES /VARIABLES=";
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    if (pr->qu[qn].type == 'A') syntax += " Q" + std::to_string(qn);
    if (pr->qu[qn].type == 'B')
      for (int k = 1; k <= pr->sv.choicenum[qn]; ++k)
        syntax += " Q" + std::to_string(qn) + "_" + std::to_string(k);
  }
  syntax += ".\nSYSFILE INFO FILE='BIG.SAV'.\n";
  {
    std::ofstream f(elsewhere / "read.sps");
    f << syntax;
  }
  fs::copy_file(base + ".SAV", elsewhere / "BIG.SAV");
  std::string r = run("cd '" + elsewhere.string() + "' && pspp -O format=csv -o out.csv read.sps");
  ASSERT_NE(r.find("status 0"), std::string::npos) << r;
  EXPECT_EQ(r.find("rror"), std::string::npos) << r;
  EXPECT_EQ(r.find("arning"), std::string::npos) << r;
  std::string all = slurp((elsewhere / "out.csv").string());
  auto t = tables(all);

  int checked = 0;
  for (int qn = 1; qn <= pr->sv.q; ++qn) {
    const qfigs* qf = rptfigsof(0, qn);
    char type = pr->qu[qn].type;
    if (type != 'A' && type != 'B') continue;
    for (int k = 0; k < qf->nch; ++k) {
      const chfig* f = &qf->f[k];
      std::string title = utf8(pr->qu[qn].text);
      std::string label = utf8(pr->qu[qn].choice[f->ch]);
      if (type == 'B') {
        title += ": " + label;
        label = "Marked";
      }
      auto it = t.find(title);
      ASSERT_NE(it, t.end()) << "no table " << title;
      freqs fr = frequencies(it->second);
      EXPECT_EQ(fr.missing, qf->blank) << title;
      if (f->n == 0) {
        EXPECT_EQ(fr.valid.count(label), 0u) << title << " " << label;
      } else {
        ASSERT_EQ(fr.valid.count(label), 1u) << title << " " << label;
        EXPECT_EQ(fr.valid[label].first, f->n) << title << " " << label;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 4 + 4 + 6 + 3);
  // The dictionary: every variable's label, the value labels of the A questions, the label of
  // the file.
  column cols[MAXCOLS];
  int ncol = columns(pr, cols);
  ASSERT_EQ(ncol, 20);
  for (int j = 0; j < ncol; ++j) {
    char label[LABELMAX + 1];
    collabel(pr, &cols[j], label);
    // PSPP's CSV doubles the quotes of a label.
    std::string want;
    for (const char* c = label; *c; ++c) want += *c == '"' ? "\"\"" : std::string(1, *c);
    EXPECT_NE(all.find(want), std::string::npos) << want;
  }
  for (int k = 1; k <= pr->sv.choicenum[6]; ++k)
    EXPECT_NE(all.find(utf8(pr->qu[6].choice[k])), std::string::npos) << k;
  EXPECT_NE(all.find("\nLabel,TALLIX responses of BIG\n"), std::string::npos);
  EXPECT_NE(all.find("\nverified,2,Verified by a second typing,Nominal,"), std::string::npos);
}

// NAME.CSV: a header of variable names, a row of 20 fields per response, CR LF after each;
// blanks empty in every column of their question.
TEST_F(Big, CsvRowsAreTheResponses) {
  exportall();
  std::string csv = slurp(base + ".CSV");
  auto rows = csvrows(csv);
  ASSERT_EQ(rows.size(), 241u);
  EXPECT_EQ(csv.substr(0, 29), "id,verified,Q1,Q2,Q3_1,Q3_2,Q");
  EXPECT_EQ(csv.find("\n"), csv.find("\r\n") + 1);
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < csv.size(); ++i)
    if (csv[i] == '\n') ++lf, crlf += i > 0 && csv[i - 1] == '\r';
  EXPECT_EQ(lf, 241u);
  EXPECT_EQ(crlf, lf);
  for (size_t k = 0; k < rows.size(); ++k) ASSERT_EQ(rows[k].size(), 20u) << k;
  EXPECT_EQ(rows[0][1], "verified");
  for (size_t k = 1; k < rows.size(); ++k) {
    const response& r = rs[k - 1];
    EXPECT_EQ(rows[k][0], std::to_string(k));
    EXPECT_EQ(rows[k][1], "0");  // none is verified
    EXPECT_EQ(rows[k][2], r.an[1].blank ? "" : std::to_string(r.an[1].v[0]));
    for (int c = 1; c <= 6; ++c)
      EXPECT_EQ(rows[k][3 + c], r.an[3].blank ? "" : r.an[3].v[c] ? "1" : "0");
    for (int c = 1; c <= 5; ++c)
      EXPECT_EQ(rows[k][9 + c],
                r.an[4].blank || r.an[4].v[c] == 0 ? "" : std::to_string(r.an[4].v[c]));
    for (int c = 1; c <= 4; ++c)
      EXPECT_EQ(rows[k][14 + c],
                r.an[5].blank || r.an[5].v[c] < 0 ? "" : std::to_string(r.an[5].v[c]));
  }
}

// A score of every width in NAME.CSV: one digit, two, the hundreds and the highest.
TEST(Exports, ScoresOfEveryWidth) {
  tallix_test::TempFolder tmp;
  Survey s;
  std::vector<response> rs;
  bigsurvey(s.pr.get(), &rs, 3);
  const short scores[3][4] = {{0, 9, 10, 99}, {100, 101, 999, 1000}, {9999, -1, 5, 9998}};
  for (int k = 0; k < 3; ++k) {
    rs[k].an[5].blank = false;
    for (int c = 1; c <= 4; ++c) rs[k].an[5].v[c] = scores[k][c - 1];
  }
  writesurvey(tmp.path().string(), "WIDE", s.pr.get(), rs);
  std::string base = (tmp.path() / "WIDE").string();
  readprofile((base + ".PRO").c_str(), s.pr.get(), svt::throwing);
  readdata((base + ".DTA").c_str(), &s.pr->sv, s.df.get(), svt::throwing);
  rptlayout(s.pr.get(), s.df.get(), "WIDE.DTA");
  char why[81];
  long kept = 0;
  ASSERT_TRUE(exportcsv((base + ".CSV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept,
                        why))
      << why;
  auto rows = csvrows(slurp(base + ".CSV"));
  ASSERT_EQ(rows.size(), 4u);
  for (int k = 0; k < 3; ++k)
    for (int c = 1; c <= 4; ++c)
      EXPECT_EQ(rows[k + 1][14 + c], scores[k][c - 1] < 0 ? "" : std::to_string(scores[k][c - 1]))
          << "response " << k + 1 << ", choice " << c;
}

// The texts in UTF-8, quotes doubled in PSPP's literals, and what each file rests on.
TEST_F(Big, TextsAndWhatEachFileRestsOn) {
  exportall();
  std::string sps = slurp(base + ".SPS"), htm = slurp(base + ".HTM"), rpt = slurp(base + ".RPT");
  EXPECT_NE(sps.find("TITLE 'Staff \"Caf\u00e9\" survey, it''s the 2nd'."), std::string::npos);
  EXPECT_NE(sps.find("/Q4_3 'Rank the improvements (1 = most wanted): Se\u00f1or''s menu'"),
            std::string::npos);
  EXPECT_NE(sps.find("/FILE='BIG.CSV'"), std::string::npos);
  EXPECT_NE(sps.find("* It rests on 240 responses."), std::string::npos);
  EXPECT_NE(rpt.find("TALLIX report of BIG.DTA: 240 responses in 4 groups."), std::string::npos);
  EXPECT_NE(rpt.find("Gar\u00e7on"), std::string::npos);
  EXPECT_NE(htm.find("<title>Staff &quot;Caf\u00e9&quot; survey, it's the 2nd</title>"),
            std::string::npos);
  EXPECT_NE(htm.find("TALLIX report of BIG.DTA: 240 responses in 4 groups."), std::string::npos);
  EXPECT_NE(htm.find("M\u00fcnchen office"), std::string::npos);
  // Nothing but UTF-8: no byte of the code page is left unconverted.
  for (const std::string* f : {&sps, &htm, &rpt}) {
    for (size_t i = 0; i < f->size(); ++i) {
      unsigned char c = (*f)[i];
      if (c < 0x80) continue;
      int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
      ASSERT_GT(n, 0) << "byte " << i;
      for (int k = 1; k <= n; ++k) ASSERT_EQ((*f)[i + k] & 0xC0, 0x80) << "byte " << i + k;
      i += n;
    }
  }
}

// A data file whose first responses were entered before single responses were kept: the report
// rests on all of them, the CSV and the syntax on those kept, and say so.
TEST(Exports, FewerKeptThanEntered) {
  tallix_test::TempFolder tmp;
  Survey s;
  std::vector<response> rs;
  bigsurvey(s.pr.get(), &rs, 31);
  writesurvey(tmp.path().string(), "PART", s.pr.get(), rs, 19);
  std::string base = (tmp.path() / "PART").string();
  readprofile((base + ".PRO").c_str(), s.pr.get(), svt::throwing);
  readdata((base + ".DTA").c_str(), &s.pr->sv, s.df.get(), svt::throwing);
  rptlayout(s.pr.get(), s.df.get(), "PART.DTA");
  char why[81];
  long kept = 0;
  ASSERT_TRUE(exportrpt((base + ".RPT").c_str(), why));
  ASSERT_TRUE(exportcsv((base + ".CSV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept,
                        why));
  ASSERT_TRUE(exportsps((base + ".SPS").c_str(), (base + ".CSV").c_str(), kept, 0, 0, why));
  EXPECT_EQ(kept, 12);
  EXPECT_EQ(csvrows(slurp(base + ".CSV")).size(), 13u);
  EXPECT_NE(slurp(base + ".SPS")
                .find("* It rests on 12 of 31 responses: the other 19 were "
                      "entered before single responses were kept."),
            std::string::npos);
  EXPECT_NE(slurp(base + ".RPT").find("TALLIX report of PART.DTA: 31 responses in 4 groups."),
            std::string::npos);
  // Without NAME.RSP: the header row alone.
  ASSERT_TRUE(exportcsv((base + ".CSV").c_str(), "", svt::throwing, &kept, why));
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(csvrows(slurp(base + ".CSV")).size(), 1u);
}

// A defect of NAME.RSP half-way through: the defect is handed on with no work file left, whether
// the defect's routine returns or not, and NAME.CSV is as it was.
std::string lastdefect;
void noting(const char*, const defect& what) {
  char t[128];
  defectline(what, t, sizeof t);
  lastdefect = t;
}

TEST_F(Big, DefectOfTheResponsesHalfWayLeavesNothingBehind) {
  ASSERT_EQ(exportall(), 240);
  std::string before = slurp(base + ".CSV"), rsp = slurp(base + ".RSP");
  size_t mid = rsp.find("\r\n+121,");
  ASSERT_NE(mid, std::string::npos);
  std::ofstream(base + ".RSP", std::ios::binary) << rsp.substr(0, mid + 2) << "+x\r\n"
                                                 << rsp.substr(mid + 2);
  auto workfiles = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(data))
      n += e.path().filename().string().rfind("~TX", 0) == 0;
    return n;
  };
  char why[81];
  long kept = -1;
  try {
    exportcsv((base + ".CSV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept, why);
    ADD_FAILURE() << "the defect was not met";
  } catch (const svt::Defect& d) {
    EXPECT_EQ(d.kind, DEF_DAMAGED);
    EXPECT_EQ(d.detail.rfind("line 122", 0), 0u) << d.detail;
  }
  EXPECT_EQ(workfiles(), 0);
  EXPECT_EQ(slurp(base + ".CSV"), before);
  lastdefect.clear();
  EXPECT_FALSE(exportcsv((base + ".CSV").c_str(), (base + ".RSP").c_str(), noting, &kept, why));
  EXPECT_EQ(lastdefect.rfind("is damaged at line 122", 0), 0u) << lastdefect;
  EXPECT_EQ(workfiles(), 0);
  EXPECT_EQ(slurp(base + ".CSV"), before);
}

// The same for NAME.SAV: no system file of no rows is written and said to be written when the
// defect's routine returns.
TEST_F(Big, ADefectOfTheResponsesLeavesTheSystemFileAsItWas) {
  char why[81];
  long kept = -1;
  ASSERT_TRUE(exportsav((base + ".SAV").c_str(), (base + ".RSP").c_str(), svt::throwing, &kept,
                        why))
      << why;
  std::string before = slurp(base + ".SAV"), rsp = slurp(base + ".RSP");
  size_t mid = rsp.find("\r\n+121,");
  ASSERT_NE(mid, std::string::npos);
  std::ofstream(base + ".RSP", std::ios::binary) << rsp.substr(0, mid + 2) << "+x\r\n"
                                                 << rsp.substr(mid + 2);
  lastdefect.clear();
  EXPECT_FALSE(exportsav((base + ".SAV").c_str(), (base + ".RSP").c_str(), noting, &kept, why));
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(lastdefect.rfind("is damaged at line 122", 0), 0u) << lastdefect;
  EXPECT_EQ(slurp(base + ".SAV"), before);
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_NE(e.path().filename().string().rfind("~TX", 0), 0u) << e.path();
}

// All five at once, NAME.RPT and NAME.HTM made on a thread of their own meanwhile: the same
// bytes as each written alone. A defect of NAME.RSP whose routine does not return (it throws)
// leaves the report's two whole and in place, and nothing running: the next export runs.
TEST_F(Big, AllFiveAtOnceAndADefectOnTheWay) {
  static exports ex;
  exportpaths((base + ".DTA").c_str(), &ex);
  exportwrite((base + ".RSP").c_str(), svt::throwing, &ex);
  for (int k = 0; k < NEXPORT; ++k) EXPECT_TRUE(ex.ok[k]) << k << ": " << ex.why[k];
  EXPECT_EQ(ex.kept, 240);
  std::string rpt = slurp(base + ".RPT"), htm = slurp(base + ".HTM");
  char why[81];
  ASSERT_TRUE(exportrpt((base + ".R2").c_str(), why));
  ASSERT_TRUE(exporthtm((base + ".H2").c_str(), why));
  EXPECT_TRUE(rpt == slurp(base + ".R2"));
  EXPECT_TRUE(htm == slurp(base + ".H2"));
  fs::remove(base + ".R2");
  fs::remove(base + ".H2");

  std::string rsp = slurp(base + ".RSP");
  size_t mid = rsp.find("\r\n+121,");
  ASSERT_NE(mid, std::string::npos);
  std::ofstream(base + ".RSP", std::ios::binary) << rsp.substr(0, mid + 2) << "+x\r\n"
                                                 << rsp.substr(mid + 2);
  fs::remove(base + ".RPT");
  fs::remove(base + ".HTM");
  try {
    exportwrite((base + ".RSP").c_str(), svt::throwing, &ex);
    ADD_FAILURE() << "the defect was not met";
  } catch (const svt::Defect& d) {
    EXPECT_EQ(d.kind, DEF_DAMAGED);
  }
  EXPECT_TRUE(slurp(base + ".RPT") == rpt);
  EXPECT_TRUE(slurp(base + ".HTM") == htm);
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_NE(e.path().filename().string().rfind("~TX", 0), 0u) << e.path();
  std::ofstream(base + ".RSP", std::ios::binary) << rsp;
  exportwrite((base + ".RSP").c_str(), svt::throwing, &ex);
  for (int k = 0; k < NEXPORT; ++k) EXPECT_TRUE(ex.ok[k]) << k << ": " << ex.why[k];
}

// NAME.SAV's rows shared by several ReadStat writers, a batch at a time in turn: the file is the
// bytes one writer makes, for no rows, rows within one batch, rows that fill their batches, a
// last batch left short, and the last batch any writer's.
TEST(Exports, TheSystemFileIsTheSameWhateverItsWriters) {
  for (int n : {0, 1, 16, 17, 33, 48, 240}) {
    tallix_test::TempFolder tmp;
    Survey s;
    std::vector<response> rs;
    bigsurvey(s.pr.get(), &rs, n);
    writesurvey(tmp.path().string(), "ROWS", s.pr.get(), rs);
    std::string base = (tmp.path() / "ROWS").string();
    readprofile((base + ".PRO").c_str(), s.pr.get(), svt::throwing);
    readdata((base + ".DTA").c_str(), &s.pr->sv, s.df.get(), svt::throwing);
    rptlayout(s.pr.get(), s.df.get(), "ROWS.DTA");
    std::string one;
    for (int w : {1, 2, 3}) {
      savwriters(w);
      char why[81];
      long kept = -1;
      std::string rsp = n > 0 ? base + ".RSP" : "";  // none: no responses file
      EXPECT_TRUE(exportsav((base + ".SAV").c_str(), rsp.c_str(), svt::throwing, &kept, why))
          << why;
      EXPECT_EQ(kept, n);
      std::string bytes = slurp(base + ".SAV");
      if (w == 1) {
        one = bytes;
        continue;
      }
      size_t at = std::mismatch(bytes.begin(), bytes.end(), one.begin(), one.end()).first -
                  bytes.begin();
      EXPECT_TRUE(bytes == one) << n << " rows, " << w << " writers: " << bytes.size()
                                << " bytes against " << one.size() << ", from byte " << at;
    }
    savwriters(0);
  }
}

// What was there: a file TALLIX made is known by its mark; one it did not make is not. A file
// written is replaced in one step, and nothing is left beside it.
TEST(Exports, OwnFilesAndOthers) {
  tallix_test::TempFolder tmp;
  Survey s;
  loaddemo(&s);
  rptlayout(s.pr.get(), s.df.get(), "DEMO.DTA");
  std::string rpt = (tmp.path() / "DEMO.RPT").string(), htm = (tmp.path() / "DEMO.HTM").string();
  EXPECT_TRUE(ourfile(rpt.c_str(), RPTMARK));  // not there
  tmp.write("DEMO.RPT", "My own notes\r\nabout the survey\r\n");
  EXPECT_FALSE(ourfile(rpt.c_str(), RPTMARK));
  char why[81];
  ASSERT_TRUE(exportrpt(rpt.c_str(), why));
  EXPECT_TRUE(ourfile(rpt.c_str(), RPTMARK));
  ASSERT_TRUE(exporthtm(htm.c_str(), why));
  EXPECT_TRUE(ourfile(htm.c_str(), HTMMARK));
  EXPECT_FALSE(ourfile(htm.c_str(), RPTMARK));
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(tmp.path())) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"DEMO.RPT", "DEMO.HTM"}));
  // A read-only file stays as it is.
  fs::permissions(htm, fs::perms::owner_write, fs::perm_options::remove);
  std::string before = slurp(htm);
  EXPECT_FALSE(exporthtm(htm.c_str(), why));
  EXPECT_STREQ(why, "the file is read-only");
  EXPECT_EQ(slurp(htm), before);
  char out[EXPPATH];
  withext("C:\\DATA\\DEMO.DTA", "RPT", out);
  EXPECT_STREQ(out, "C:\\DATA\\DEMO.RPT");
  withext("COMBINED.DTA", "HTM", out);
  EXPECT_STREQ(out, "COMBINED.HTM");
  // the survey files' rule for an extension: in the case of the name, after the last separator
  withext("combined.dta", "HTM", out);
  EXPECT_STREQ(out, "combined.htm");
  withext("data.d/DEMO", "CSV", out);
  EXPECT_STREQ(out, "data.d/DEMO.CSV");
}
