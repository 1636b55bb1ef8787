#include "run.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "headless.h"

namespace install_test {

namespace fs = std::filesystem;

Ran run_program(const fs::path& exe, const fs::path& dir, const std::string& keys,
                const std::map<std::string, std::string>& env, off_t fsize) {
  Ran r;
  fs::path keyfile = dir / ".keys";
  fs::path screens = dir / ".screens";
  {
    std::ofstream k(keyfile, std::ios::binary | std::ios::trunc);
    k << keys;
  }
  fs::remove(screens);

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TALLIX_CONSOLE", "headless", 1);
    setenv("TALLIX_KEYS", keyfile.c_str(), 1);
    setenv("TALLIX_SCREENS", screens.c_str(), 1);
    for (const auto& [name, value] : env) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    if (fsize > 0) {
      // A write past the limit then fails with "file too large" instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {static_cast<rlim_t>(fsize), static_cast<rlim_t>(fsize)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    alarm(30);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  std::ifstream in(screens, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  r.screens = console::headless::parse_dumps(all.str());
  fs::remove(keyfile);
  fs::remove(screens);
  return r;
}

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
