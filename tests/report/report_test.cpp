/*
 * Builds the surveys that tests work on and turns what comes of them into plain strings to
 * compare. A profile is filled first, since answers are read against its question types and choice
 * counts; the responses are then counted into a datafile, which can be laid out as lines or
 * written to disk as a survey. The report's layout is shared state: one call sets it and the view
 * reads it, so a later layout replaces an earlier one.
 */
#include "report_test.h"

#include <cstring>
#include <random>

#include "cp437.h"

namespace rpt {

// Questions and choices count from 1 in the profile but from 0 in qs, so qs[0] becomes qu[1] and
// slot 0 stays zeroed. Texts longer than their fields are cut; the caller keeps the numbers of
// questions and choices within the arrays.
void mkprofile(profile* pr, const std::string& title, int demog, const std::vector<Q>& qs, int pa,
               int pb) {
  std::memset(pr, 0, sizeof *pr);
  pr->sv.q = static_cast<unsigned short>(qs.size());
  pr->sv.demog = static_cast<unsigned short>(demog);
  std::snprintf(pr->title, sizeof pr->title, "%s", title.c_str());
  for (size_t j = 0; j < qs.size(); ++j) {
    question* qu = &pr->qu[j + 1];
    qu->type = qs[j].type;
    std::snprintf(qu->text, sizeof qu->text, "%s", qs[j].summary.c_str());
    std::snprintf(qu->summary, sizeof qu->summary, "%s", qs[j].summary.c_str());
    pr->sv.choicenum[j + 1] = static_cast<short>(qs[j].choices.size());
    for (size_t k = 0; k < qs[j].choices.size(); ++k)
      std::snprintf(qu->choice[k + 1], sizeof qu->choice[k + 1], "%s", qs[j].choices[k].c_str());
  }
  pr->pairq[0] = static_cast<short>(pa);
  pr->pairq[1] = static_cast<short>(pb);
}

// Answers left off the end count as empty text: with two questions, {"2"} reads question 2 from
// "". A text that textanswer refuses fails the test, but the later questions are still read.
response mkresp(const profile* pr, const std::vector<std::string>& answers) {
  response rs;
  std::memset(&rs, 0, sizeof rs);
  for (int j = 1; j <= pr->sv.q; ++j) {
    std::string t = j - 1 < static_cast<int>(answers.size()) ? answers[j - 1] : "";
    EXPECT_TRUE(textanswer(&pr->qu[j], pr->sv.choicenum[j], t.c_str(), &rs.an[j]))
        << "question " << j << ": " << t;
  }
  return rs;
}

void tallyall(const profile* pr, datafile* df, const std::vector<response>& rs) {
  svt::widedata m = svt::model(pr, rs);
  // Checked while still a long: once narrowed to short, a count too large could pass for a valid
  // one.
  auto count = [](long v) {
    EXPECT_LE(v, MAXCOUNT) << "a count past the limit of a data file";
    return static_cast<short>(v);
  };
  df->hd.response = count(m.response);
  df->hd.skip = count(m.skip);
  df->hd.bigtotmtch = count(m.mtch);
  df->hd.bigtotnomtch = count(m.nomtch);
  // A failure here returns at once, so no more than MAXCELLS cells are copied.
  ASSERT_LE(m.c.size(), static_cast<size_t>(MAXCELLS));
  df->ncell = static_cast<long>(m.c.size());
  for (size_t i = 0; i < m.c.size(); ++i) df->c[i] = {count(m.c[i].a), count(m.c[i].b)};
}

void loaddemo(Survey* s) {
  // The profile goes first, because readdata is handed the sv that this call fills.
  readprofile(svt::distfile("DEMO.PRO").c_str(), s->pr.get(), svt::throwing);
  readdata(svt::distfile("DEMO.DTA").c_str(), &s->pr->sv, s->df.get(), svt::throwing);
}

std::string utf8(const std::string& cp) {
  std::string out;
  // Unsigned, because a plain char can be negative from 0x80 up and would then miss both NOFIG and
  // the code page table.
  for (unsigned char c : cp)
    out += c == static_cast<unsigned char>(NOFIG) ? "\u2013"
                                                  : console::utf8(console::cp437_to_unicode(c));
  return out;
}

std::vector<std::string> report(const Survey& s, const char* name) {
  rptlayout(s.pr.get(), s.df.get(), name);
  return textlines(rptview());
}

std::vector<std::string> textlines(const viewtext* vt) {
  std::vector<std::string> out;
  char line[RPTLINE];
  for (long n = 0; n < vt->n; ++n) {
    vt->line(n, line);
    out.push_back(utf8(line));
  }
  return out;
}

// The first base responses go into the data file alone; the rest are also kept one by one in the
// .RSP file. With 10 responses and a base of 4, that file starts from a count of 4 and takes
// responses 5 to 10 under ids 1 to 6.
void writesurvey(const std::string& dir, const std::string& name, const profile* pr,
                 const std::vector<response>& rs, int base) {
  auto df = std::make_unique<datafile>();
  std::string pro = dir + "/" + name + ".PRO", dta = dir + "/" + name + ".DTA",
              rsp = dir + "/" + name + ".RSP";
  char why[81];
  ASSERT_TRUE(writeprofile(pro.c_str(), pr, why)) << why;
  std::vector<response> first(rs.begin(), rs.begin() + base);
  tallyall(pr, df.get(), first);
  ASSERT_TRUE(writedata(dta.c_str(), &pr->sv, df.get(), why)) << why;
  if (rs.empty()) return;
  // The data file must already be on disk, since its checksum is taken from there.
  ASSERT_TRUE(rspstart(rsp.c_str(), df->hd.response, tallix_test::file_crc(dta.c_str()), why))
      << why;
  static char bytes[MAXDTABYTES];
  long id = 1;
  for (size_t k = base; k < rs.size(); ++k) {
    response r = rs[k];
    r.id = id++;
    ASSERT_TRUE(tally(pr, df.get(), &r, 1, why)) << why;
    long n = databytes(&pr->sv, df.get(), bytes, sizeof bytes);
    // Each record carries the checksum of the data as it stands with that response counted, so
    // tally has to come before databytes.
    ASSERT_TRUE(rspappend(rsp.c_str(), pr, &r, 1, crc32(bytes, n), why)) << why;
  }
  ASSERT_TRUE(writedata(dta.c_str(), &pr->sv, df.get(), why)) << why;
}

void bigsurvey(profile* pr, std::vector<response>* rs, int n, unsigned seed) {
  // Code page 437: 0x82 e acute, 0x8A e grave, 0x81 u diaeresis, 0x87 c cedilla, 0xA4 n tilde.
  mkprofile(
      pr, "Staff \"Caf\x82\" survey, it's the 2nd", 4,
      {
          {'A', "Which site do you work at?", {"North", "South", "East", "West"}},
          {'A', "How do you rate the caf\x82's \"menu\"?", {"Good", "Fair", "Poor", "Never tried"}},
          {'B',
           "Which services do you use?",
           {"Caf\x82", "Library", "Gym",
            "Cr\x8A"
            "che",
            "Parking", "Nothing at all"}},
          {'C',
           "Rank the improvements (1 = most wanted)",
           {"Longer hours", "Lower prices", "Se\xA4or's menu", "Quiet room", "Gar\x87on"}},
          {'D',
           "Hours a week spent on each",
           {"Meetings", "Travel", "Training", "M\x81nchen office"}},
          {'A', "Would you recommend it?", {"Yes", "No", "Don't know"}},
      },
      2, 6);
  std::mt19937 rng(seed);
  rs->clear();
  for (int i = 0; i < n; ++i) {
    response r;
    svt::randomresponse(rng, pr, &r);
    // Nobody works at the West site, and nobody marks "Nothing at all".
    if (!r.an[1].blank && r.an[1].v[0] == 4) r.an[1].v[0] = 1 + rng() % 3;
    // Dropping choice 6 could leave an answered question with no mark; choice 1 then takes its
    // place.
    if (!r.an[3].blank) {
      r.an[3].v[6] = 0;
      bool any = false;
      for (int k = 1; k <= 6; ++k) any = any || r.an[3].v[k];
      if (!any) r.an[3].v[1] = 1;
    }
    // Scores kept small, so that 1,000 responses stay within the counts of a data file.
    for (int k = 1; k <= 4; ++k)
      if (r.an[5].v[k] >= 0) r.an[5].v[k] = static_cast<short>(rng() % 21);
    // Every question left blank now and then.
    for (int j = 1; j <= pr->sv.q; ++j)
      if (i % 17 == j) {
        // Response i blanks question i % 17: with six questions, responses 1 to 6 lose one each, 7
        // to 17 none, and 18 starts again at question 1. A blank 'D' question holds -1 in each
        // choice, because 0 is a score there. This comes last so that no adjustment above refills
        // a blank.
        r.an[j].blank = true;
        for (int k = 0; k <= MAXCHOICE; ++k) r.an[j].v[k] = pr->qu[j].type == 'D' && k ? -1 : 0;
      }
    rs->push_back(r);
  }
}

// Commas and line ends inside quotes belong to the field, and a doubled quote stands for one: a,"b
// ""c"", d" gives the two fields a and b "c", d. The flag any tells a row already begun from the
// end of the text just after a line end.
std::vector<std::vector<std::string>> csvrows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string f;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') f += '"', ++i;
      else if (c == '"') quoted = false;
      else f += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ',') {
      row.push_back(f);
      f.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(f);
      rows.push_back(row);
      row.clear();
      f.clear();
      any = false;
    } else {
      f += c;
      any = true;
    }
  }
  // Keeps a last row that has no line end: "a," still gives a and an empty field, while "a\n" adds
  // no second row.
  if (any || !f.empty()) {
    row.push_back(f);
    rows.push_back(row);
  }
  return rows;
}

std::string slurp(const std::string& path) { return svt::slurp(path); }

std::string run(const std::string& cmd) {
  // The parentheses send the errors of the whole command to the output, and keep an exit inside it
  // from skipping the status line.
  return tallix_test::command_output("(" + cmd + ") 2>&1; echo \"status $?\"");
}

}  // namespace rpt
