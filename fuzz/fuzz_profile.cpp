// The survey library's profile readers on any file: the whole profile (readprofile, as TLXMAKE
// and TLXRESP read it) and its counts alone (readcounts, as TLXADD reads it). A profile the whole
// reader takes is one the counts reader takes too, with the same counts.
#include <cstring>

#include "SURVEY.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = tallix_fuzz::put(data, size, "FUZZ.PRO");
  static profile pr;
  static survey sv;
  bool whole = tallix_fuzz::run([&] { readprofile(path.c_str(), &pr, tallix_fuzz::defect); });
  bool counts = tallix_fuzz::run([&] { readcounts(path.c_str(), &sv, tallix_fuzz::defect); });
  if (!whole) return 0;
  if (!counts) tallix_fuzz::fault("a whole profile that TLXADD's reader refuses");
  if (sv.q != pr.sv.q || sv.demog != pr.sv.demog ||
      std::memcmp(sv.choicenum + 1, pr.sv.choicenum + 1, sizeof(short) * sv.q) != 0)
    tallix_fuzz::fault("the two readers give a profile different counts");
  return 0;
}
