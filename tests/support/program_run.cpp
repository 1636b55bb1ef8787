#include "program_run.h"

#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "headless.h"

namespace tallix_test {

namespace fs = std::filesystem;

fs::path dist_dir() {
  const char* d = std::getenv("TALLIX_DIST");
  return d && *d ? fs::path(d) : fs::path(TALLIX_TEST_DIST);
}

fs::path source_dir() {
  const char* d = std::getenv("TALLIX_SOURCE");
  return d && *d ? fs::path(d) : fs::path(TALLIX_TEST_SOURCE);
}

uid_t other_uid() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }
gid_t other_gid() { return ::geteuid() == 0 ? 65534 : ::getegid(); }

Ran run_program(const fs::path& exe, const fs::path& dir, const std::string& keys,
                const std::map<std::string, std::string>& env, off_t fsize, bool other_user) {
  Ran r;
  std::string tmpl = (fs::temp_directory_path() / "tallix-run-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("no temporary folder");
  const fs::path io = buf.data();
  ::chmod(io.c_str(), 0777);  // the program may run as another user
  const fs::path keyfile = io / "keys", screens = io / "screens";
  {
    std::ofstream k(keyfile, std::ios::binary | std::ios::trunc);
    k << keys;
  }

  // The other user may not reach the build (a clone in a folder only its owner may enter): the
  // program runs as a copy in the temporary folder, which every user may enter.
  fs::path run = exe;
  if (other_user && ::geteuid() == 0) {
    run = io / exe.filename();
    std::error_code ec;
    fs::copy_file(exe, run, fs::copy_options::overwrite_existing, ec);
    if (ec || ::chmod(run.c_str(), 0755) != 0) throw std::runtime_error("no copy of the program");
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (other_user && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(other_gid()) != 0 || ::setuid(other_uid()) != 0)
        _exit(126);
    }
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TALLIX_CONSOLE", "headless", 1);
    setenv("TALLIX_KEYS", keyfile.c_str(), 1);
    setenv("TALLIX_SCREENS", screens.c_str(), 1);
    for (const auto& [name, value] : env) {
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    if (fsize > 0) {
      // A write past the limit then fails with "file too large" instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim = {static_cast<rlim_t>(fsize), static_cast<rlim_t>(fsize)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    alarm(30);
    execl(run.c_str(), run.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  if (pid > 0 && waitpid(pid, &st, 0) == pid) {
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  }
  std::ifstream in(screens, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  r.screens = console::headless::parse_dumps(all.str());
  std::error_code ec;
  fs::remove_all(io, ec);
  return r;
}

}  // namespace tallix_test
