/*
 * Gives each test a temporary root with host folders for drives A and C, and puts the environment
 * back afterwards. SetUp points the drive variables and HOME at those folders through env, whose
 * destructor restores what it saved. TearDown closes the DOS files before letting the root go.
 */
#include "dos_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "dosfile.h"

extern char** environ;

namespace dostest {

EnvGuard::~EnvGuard() {
  for (const auto& [name, value] : saved_) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
}

void EnvGuard::remember(const std::string& name) {
  // Only the first change saves a value, so setting a name twice still restores the original;
  // nullopt marks one that was unset.
  if (saved_.count(name)) return;
  const char* v = std::getenv(name.c_str());
  saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
}

void EnvGuard::set(const std::string& name, const std::string& value) {
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
}

void DosFiles::SetUp() {
  tmp_.emplace();
  root_ = tmp_->path().string();
  ASSERT_EQ(::mkdir(a().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(c().c_str(), 0755), 0);
  // Names are gathered first because unsetenv alters environ, which the loop is walking.
  std::vector<std::string> drive_vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("TALLIX_DRIVE_", 0) == 0) drive_vars.push_back(v.substr(0, v.find('=')));
  }
  for (const auto& name : drive_vars) env.unset(name);
  env.set("TALLIX_DRIVE_A", a());
  env.set("TALLIX_DRIVE_C", c());
  env.set("HOME", c());
}

void DosFiles::TearDown() {
  dos::fcloseall();
  tmp_.reset();
}

void put_file(const std::string& host, std::string_view bytes) {
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << host;
}

std::string file_bytes(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  // Tells a file that cannot be opened from an empty one, which gives "".
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& host) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return ::lstat(host.c_str(), &st) == 0;
}

}  // namespace dostest
