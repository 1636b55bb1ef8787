// A temporary folder for each test, drives A: and C: placed in it through the environment, and
// small helpers to put and take the exact bytes of a host file.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "screen_test.h"

namespace dostest {

// Sets environment variables for one test and gives back the old values afterwards.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard();
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::map<std::string, std::optional<std::string>> saved_;
};

// Every test runs in a temporary folder of its own, which is the current folder: root()/a is
// drive A:, root()/c drive C: (and HOME); every other TALLIX_DRIVE_<letter> of the user's
// environment is taken away for the test.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& root() const { return root_; }
  // Host paths of drives A: and C:, or of a name in one of them.
  std::string a(const std::string& name = "") const { return in("/a", name); }
  std::string c(const std::string& name = "") const { return in("/c", name); }

  EnvGuard env;

 private:
  std::string in(const char* drive, const std::string& name) const {
    return root_ + drive + (name.empty() ? "" : "/" + name);
  }
  std::optional<tallix_test::TempFolder> tmp_;
  std::string root_;
};

void put_file(const std::string& host, std::string_view bytes);
// The whole file; "<missing>" when it cannot be read.
std::string file_bytes(const std::string& host);
bool exists(const std::string& host);

}  // namespace dostest
