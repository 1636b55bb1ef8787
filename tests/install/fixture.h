// The installer's tests: drives A, C, D, E and F mapped to fresh temporary folders, a small
// package on A:, and the installer run in-process on the headless console.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "screen.h"

namespace install_test {

namespace fs = std::filesystem;

// The twelve file names, without their blanks, in copy order.
extern const char* const names[12];

// How a run in-process ended.
struct Outcome {
  bool exited = false;  // ended through dos_exit
  int status = -1;
  bool exhausted = false;  // still waiting for a key after the script
};

class Drives : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fs::path drive(char letter) const { return root_ / std::string(1, letter); }
  // Puts a small package on A:, file k of sizes()[k] bytes, with its own time and mode.
  void package();
  static const std::vector<std::size_t>& sizes();
  static std::string bytes_of(int k, std::size_t size);
  static struct timespec time_of(int k);
  static mode_t mode_of(int k);

  // Whether file k of the package stands in `dir` as a faithful copy of its source: the same
  // bytes, the same time to the nanosecond, the same permission bits (writable for its owner).
  ::testing::AssertionResult copied(const fs::path& dir, int k) const;

  // Runs the whole installer on the headless console with the key bytes `keys`.
  Outcome run(const std::string& keys);
  // The drive letters of the fixture, as the environment of a program run as a process.
  std::map<std::string, std::string> drives_env() const;

  fs::path root_;
};

// A fresh temporary folder, removed with everything in it at the end.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path path;
};

std::string slurp(const fs::path& p);
void spit(const fs::path& p, const std::string& bytes);
// Every entry of a folder, sorted; empty when it is not there.
std::vector<std::string> listing(const fs::path& dir);

// The text of columns `from` to `from` + `len` - 1 of a row.
std::string cols(const console::Screen& s, int row, int from, int len);

}  // namespace install_test
