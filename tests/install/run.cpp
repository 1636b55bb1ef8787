#include "run.h"

#include <cstdlib>

namespace install_test {

namespace fs = std::filesystem;

// The environment names them when the tests run under CTest; the build's own folders serve
// when a test binary is run by hand.
fs::path dist_dir() {
  const char* d = std::getenv("TALLIX_DIST");
  return d && *d ? fs::path(d) : fs::path(INSTALL_TEST_DIST);
}

fs::path source_dir() {
  const char* d = std::getenv("TALLIX_SOURCE");
  return d && *d ? fs::path(d) : fs::path(INSTALL_TEST_SOURCE);
}

}  // namespace install_test
