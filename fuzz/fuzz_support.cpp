// The harnesses' folder, made once in the temporary folder and removed when the harness ends.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

}  // namespace tallix_fuzz
