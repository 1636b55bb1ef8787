// The harnesses' folder, made once in the temporary folder and removed when the harness ends;
// defects and faults; the repository's files.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace tallix_fuzz {
namespace {

char g_folder[] = "/tmp/tallix-fuzz-XXXXXX";  // a plain array: still there when exit removes it

void remove_folder() {
  std::error_code ec;
  std::filesystem::current_path("/", ec);
  std::filesystem::remove_all(g_folder, ec);
}

const char* folder() {
  static bool made = false;
  if (!made) {
    made = true;
    if (!mkdtemp(g_folder) || chdir(g_folder) != 0) std::abort();
    std::atexit(remove_folder);
  }
  return g_folder;
}

}  // namespace

std::string put(const std::uint8_t* data, std::size_t size, const char* name) {
  std::string path = std::string(folder()) + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
  return path;
}

void defect(const char* file, const ::defect& what) { throw Defect{file, what.kind}; }

void fault(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

const std::string& source_file(const char* name) {
  static std::map<std::string, std::string> read;
  auto it = read.find(name);
  if (it != read.end()) return it->second;
  std::ifstream in(std::string(TALLIX_FUZZ_SOURCE) + "/" + name, std::ios::binary);
  if (!in) fault("a file of the repository is not there");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return read.emplace(name, std::move(bytes)).first->second;
}

}  // namespace tallix_fuzz
