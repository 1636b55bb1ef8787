// The records of NAME.RSP on any input. Its first byte says which part is tried:
//   even: one answer's text (textanswer), the next two bytes its question's type (A to D) and
//         choice count (1 to 40), the rest the text. An answer taken is a valid one, and its text
//         form (answertext) is taken back as the same answer.
//   odd:  the rest is DEMO.RSP beside the sample survey DEMO.PRO and DEMO.DTA: rspcheck tells the
//         two apart and puts an interrupted change right; a file it takes (agreeing, finished or
//         dropped) the other readers of NAME.RSP read without a defect, every live response valid.
#include <cstring>

#include "SURVEY.h"
#include "fuzz_support.h"

namespace {

bool sameanswer(const question* qu, short n, const answer* x, const answer* y) {
  if (x->blank != y->blank) return false;
  if (qu->type == 'A') return x->v[0] == y->v[0];
  for (int k = 1; k <= n; ++k)
    if (x->v[k] != y->v[k]) return false;
  return true;
}

void answers(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  static question qu;
  qu.type = "ABCD"[data[0] % 4];
  short n = (short)(1 + data[1] % MAXCHOICE);
  char text[256];
  std::size_t len = size - 2 < sizeof text - 1 ? size - 2 : sizeof text - 1;
  std::memcpy(text, data + 2, len);
  text[len] = '\0';
  answer an, back;
  if (!textanswer(&qu, n, text, &an)) return;
  char why[81];
  if (!validanswer(&qu, n, &an, why)) tallix_fuzz::fault("an answer taken that is not valid");
  char out[256];
  answertext(&qu, n, &an, out);
  if (!textanswer(&qu, n, out, &back) || !sameanswer(&qu, n, &an, &back))
    tallix_fuzz::fault("an answer's text form is not taken back as the same answer");
}

profile pr;

void check(const response* rs, void*) {
  char why[81];
  for (int j = 1; j <= pr.sv.q; ++j)
    if (!validanswer(&pr.qu[j], pr.sv.choicenum[j], &rs->an[j], why))
      tallix_fuzz::fault("a live response with an answer that is not valid");
}

void responses(const std::uint8_t* data, std::size_t size) {
  static bool ready = false;
  if (!ready) {
    const std::string& p = tallix_fuzz::source_file("dist/DEMO.PRO");
    std::string path = tallix_fuzz::put(reinterpret_cast<const std::uint8_t*>(p.data()), p.size(),
                                        "DEMO.PRO");
    if (!tallix_fuzz::run([&] { readprofile(path.c_str(), &pr, tallix_fuzz::defect); }))
      tallix_fuzz::fault("the sample profile cannot be read");
    ready = true;
  }
  const std::string& d = tallix_fuzz::source_file("dist/DEMO.DTA");
  std::string dta = tallix_fuzz::put(reinterpret_cast<const std::uint8_t*>(d.data()), d.size(),
                                     "DEMO.DTA");
  std::string rsp = tallix_fuzz::put(data, size, "DEMO.RSP");
  rspstate s = RSP_FOREIGN;
  tallix_fuzz::run([&] { s = rspcheck(rsp.c_str(), dta.c_str(), &pr, tallix_fuzz::defect); });
  if (s != RSP_AGREE && s != RSP_FINISHED && s != RSP_DROPPED) return;
  bool read = tallix_fuzz::run([&] {
    short base;
    long nextid;
    rspinfo(rsp.c_str(), &base, &nextid, tallix_fuzz::defect);
    rspeach(rsp.c_str(), &pr, check, nullptr, tallix_fuzz::defect);
  });
  if (!read) tallix_fuzz::fault("a responses file rspcheck took that its readers refuse");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) answers(data + 1, size - 1);
  else responses(data + 1, size - 1);
  return 0;
}
