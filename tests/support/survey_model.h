// The tests' own model of the survey files (docs/survey-files.md), worked out here without the
// survey library, so that it can be the oracle of that library and of the programs: random legal
// surveys and responses, the tally of responses into a data file by the rules of the format, the
// edits applied to the survey and to every response, and the texts of the files written and
// read.
#pragma once
#include <random>
#include <string>
#include <vector>

namespace edm {

struct Question {
  char type = 'A';
  std::string text, summary, note;
  std::vector<std::string> choices;
};

struct Survey {
  std::string title;
  int demog = 1;             // 1: no groups; else question 1 holds the groups
  std::vector<Question> qs;  // question n is qs[n - 1]
  int pair[2] = {0, 0};
  int q() const { return (int)qs.size(); }
  int n(int qn) const { return (int)qs[qn - 1].choices.size(); }
};

// One answer: A v[0] the choice; B v[k] 1 when marked; C v[k] the rank or 0; D v[k] the score or
// -1. v has n + 1 places.
struct Answer {
  bool blank = true;
  std::vector<int> v;
};
struct Response {
  long id = 0;             // 0: a response of the base
  std::vector<Answer> an;  // question n is an[n - 1]
};

// The counts of a data file: the header and the body's cells in order.
struct Data {
  int response = 0, q = 0, skip = 0, mt = 0, nmt = 0;
  std::vector<std::pair<int, int>> cells;
  bool operator==(const Data&) const = default;
};

// ---- random ----------------------------------------------------------------------------------
int rnd(std::mt19937& g, int lo, int hi);
Survey randsurvey(std::mt19937& g, int maxq = 7, int maxch = 6);
Question randquestion(std::mt19937& g, int maxch = 6);
Answer randanswer(std::mt19937& g, const Question& qu);
Response randresponse(std::mt19937& g, const Survey& sv);

// ---- the tally -------------------------------------------------------------------------------
Data tally(const Survey& sv, const std::vector<Response>& rs);
// The same tally a response at a time, for more responses than are kept in memory: the counts of
// each group's block kept apart (the block of no group among them, which the data file has only
// while a response is in it), laid out as the data file has them by data().
struct Tally {
  explicit Tally(const Survey& sv);
  // r counted; false, and nothing counted, when a number of the data file would pass `most`
  // (the format's 32767, as the program refuses such a response).
  bool add(const Response& r, int most = 32767);
  Data data() const;

  const Survey& sv;
  int response = 0, skip = 0, mt = 0, nmt = 0;
  std::vector<std::vector<std::pair<int, int>>> blocks;  // group 0 (none) to demog

 private:
  std::vector<std::pair<int*, int>> steps;  // the numbers an addition moves, and by how much
};
// The place of a count: grp 0 the block of responses without a group (when there is one), 1 to
// demog the groups; qn 0 the block cell; ch 0 the question cell. -1 when the file has no such
// block.
int place(const Survey& sv, int skip, int grp, int qn, int ch);
int trailing(const Survey& sv, int skip, int qn);

// ---- the edits, applied here ------------------------------------------------------------------
void addq(Survey& sv, std::vector<Response>& rs, int at, const Question& nq);
void delq(Survey& sv, std::vector<Response>& rs, int at);
void addch(Survey& sv, std::vector<Response>& rs, int qn, const std::string& title);
void delch(Survey& sv, std::vector<Response>& rs, int qn, int k, bool droppair);

// ---- file texts (DOS line ends) ----------------------------------------------------------------
std::string protext(const Survey& sv);
Survey proparse(const std::string& text);  // a profile's text, as the format gives it
std::string dtatext(const Survey& sv, const Data& d);
Data dtaparse(const std::string& text);  // header and cells of a data file's text
std::string answertext(const Question& qu, const Answer& a);
Answer textanswer(const Question& qu, const std::string& t);
// A responses file: the head line with `base` and `crc`, one record per entry. An entry is a
// response added (+id) or, with sign -1, its deletion (-id, or -0 with the answers); with `kind`
// set, a change ('*': r its new answers), a verification ('=': r.id, k its differences) or a
// group ('#': the next k records are one change with it).
struct Record {
  int sign = 1;
  Response r;
  char kind = 0;  // 0: + or - by sign; '*', '=' or '#'
  int k = 0;
  char mark() const { return kind ? kind : sign > 0 ? '+' : '-'; }
  bool answers() const { return mark() == '+' || mark() == '*' || (mark() == '-' && r.id == 0); }
};
std::string rsptext(const Survey& sv, int base, unsigned long crc, const std::vector<Record>& recs);
// The head line and one record's line of that text, for a file written a record at a time.
std::string rsphead(int base, unsigned long crc);
std::string rspline(const Survey& sv, const Record& rc, unsigned long crc);
// The records of a responses file's text (its head line's base in `base`).
std::vector<Record> rspparse(const Survey& sv, const std::string& text, int* base,
                             std::vector<unsigned long>* crcs = nullptr);

}  // namespace edm
