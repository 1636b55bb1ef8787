// A program that saves responses into DEMO.DTA and DEMO.RSP of the current folder as TLXRESP
// saves them, without end, until it is killed: the kill tests stop it at random moments.
//   savecycle SEED [COUNT]     COUNT: saves that many and ends (the fault-hook runs)
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "SURVEY.h"
#include "survey_test.h"

static profile pr;
static datafile df;
static char buf[MAXDTABYTES];
static std::vector<response> held;

static void bad(const char*, const defect&) { std::exit(2); }
static void keep(const response* rs, void*) { held.push_back(*rs); }

int main(int argc, char** argv) {
  std::mt19937 rng(argc > 1 ? (unsigned)std::atoi(argv[1]) : 1);
  readprofile("DEMO.PRO", &pr, bad);
  readdata("DEMO.DTA", &pr.sv, &df, bad);
  rspeach("DEMO.RSP", &pr, keep, nullptr, bad);
  char why[81];
  long count = argc > 2 ? std::atol(argv[2]) : -1;
  for (long saved = 0; count < 0 || saved < count; ++saved) {
    response rs;
    int sign = 1;
    if (!held.empty() && rng() % 3 == 0) {
      size_t i = rng() % held.size();
      rs = held[i];
      held.erase(held.begin() + (long)i);
      sign = -1;
    } else {
      short base;
      long next;
      rspinfo("DEMO.RSP", &base, &next, bad);
      svt::randomresponse(rng, &pr, &rs);
      rs.id = next;
    }
    if (!tally(&pr, &df, &rs, sign, why)) {  // past 32767: not saved, another one instead
      if (sign < 0) return 5;                // a response it holds always goes
      --saved;
      continue;
    }
    long n = databytes(&pr.sv, &df, buf, MAXDTABYTES);
    if (!rspappend("DEMO.RSP", &pr, &rs, sign, crc32(buf, n), why)) return 3;
    if (!writedata("DEMO.DTA", &pr.sv, &df, why)) return 4;
    if (sign > 0) held.push_back(rs);
  }
  return 0;
}
