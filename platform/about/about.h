// What every program of the package says of itself when asked: --help (what it is, how it is
// started, the TALLIX_* settings it reads) and --version (the version of its source: the time of
// the commit and its id, and whether the tree it was built from held changes not committed).
//
// Each program file also carries its version as a mark among its bytes, which file_source_time
// reads without running the program: the launcher compares a folder's programs with its own
// package by it.
#pragma once
#include <string>

namespace about {

struct Program {
  const char* name;      // the file's name: "TLXRESP.EXE", "tallix"
  const char* what;      // what it is, one sentence
  const char* started;   // how it is started, one or more sentences
  const char* settings;  // the TALLIX_* settings it reads, names separated by blanks
};

// When one of the arguments is --help or --version, prints the answer on standard output and
// ends the program with status 0 (--help first when both are there); otherwise returns, every
// argument left alone.
void answer(int argc, char** argv, const Program& p);

// The texts themselves, as answer prints them.
std::string help(const Program& p);
std::string version(const char* name);

// The version of this program's source: seconds since 1970 (UTC) of its commit, the commit's id,
// whether it held changes not committed.
long long source_time();
const char* commit();
bool changed();

// The source time in the mark of the program file at a host path; -1 when the file cannot be read
// or carries no mark.
long long file_source_time(const std::string& path);

}  // namespace about
