// WinExec: taking the command line apart, finding the program, starting it detached.
#include "winexec.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core.h"

extern char** environ;

namespace fs = std::filesystem;

namespace win {
namespace {

constexpr UINT kStarted = 33;  // an instance handle: any value above 31 means started
constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kNoMemory = 8;
constexpr UINT kNotAProgram = 11;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A file of the folder by its name, whatever the case (DOS names ignore case); empty if none.
std::string in_folder(const std::string& folder, const std::string& name) {
  std::error_code ec;
  fs::path exact = fs::path(folder) / name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (upper(e.path().filename().string()) == upper(name) && e.is_regular_file(ec))
      return e.path().string();
  }
  return "";
}

std::string on_path(const Env& env, const std::string& name) {
  auto it = env.find("PATH");
  std::string path = it == env.end() ? "/usr/local/bin:/usr/bin:/bin" : it->second;
  std::size_t a = 0;
  while (a <= path.size()) {
    std::size_t b = path.find(':', a);
    if (b == std::string::npos) b = path.size();
    std::string dir = b > a ? path.substr(a, b - a) : std::string(".");  // empty: the current folder
    std::string p = dir + "/" + name;
    if (::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p)) return p;
    a = b + 1;
  }
  return "";
}

std::string env_of(const Env& env, const char* name) {
  auto it = env.find(name);
  return it == env.end() ? "" : it->second;
}

// The terminal window that runs `prog` (empty: the terminal's own shell).
Launch terminal(const Env& env, const std::string& prog, const std::string& title) {
  Launch l;
  std::vector<std::string> own = command_words(env_of(env, "TALLIX_TERMINAL"));
  if (!own.empty()) {
    l.argv = own;
    if (!prog.empty()) l.argv.push_back(prog);
    return l;
  }
  std::string xte = on_path(env, "x-terminal-emulator");
  std::string xterm = on_path(env, "xterm");
  std::error_code ec;
  // xterm and the wrappers that hand their options on to it (uxterm, lxterm, koi8rxterm): a
  // plain xterm opens 80 x 24, a row short of the DOS screen, so it is asked to maximize; and
  // it names itself "xterm", whose eight colours in 64 pairs cannot show every background
  // with every foreground, so it is given the type of its 256 colours (xterm keeps "xterm"
  // where that type is not known).
  std::string real = xte.empty() ? "" : fs::canonical(xte, ec).filename().string();
  bool xte_is_xterm = real == "xterm" || real == "uxterm" || real == "lxterm" || real == "koi8rxterm";
  if (!xte.empty() && !xte_is_xterm) {
    l.argv = {xte};
    if (!prog.empty()) l.argv.insert(l.argv.end(), {"-e", prog});
  } else if (!xterm.empty() || xte_is_xterm) {
    l.argv = {xte_is_xterm ? xte : xterm, "-maximized", "-tn", "xterm-256color", "-T", title};
    if (!prog.empty()) l.argv.insert(l.argv.end(), {"-e", prog});
  } else {
    l.error = kFileNotFound;
  }
  return l;
}

}  // namespace

std::vector<std::string> command_words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool in_word = false, quoted = false;
  for (char c : s) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) out.push_back(cur);
      cur.clear();
      in_word = false;
    } else {
      cur += c;
      in_word = true;
    }
  }
  if (in_word) out.push_back(cur);
  return out;
}

Launch plan_winexec(const std::string& cmdline, const Env& env, const std::string& cwd) {
  std::vector<std::string> w = command_words(cmdline);
  Launch l;
  if (w.empty()) {
    l.error = kFileNotFound;
    return l;
  }
  std::string first = upper(w[0]);
  if (first == "DOSPRMPT.PIF") {
    // The DOS prompt: "/C NAME" runs NAME and ends with it; without it, the prompt alone.
    if (w.size() < 3 || upper(w[1]) != "/C") return terminal(env, "", "Dosprmpt");
    std::string prog = w[2].find('/') != std::string::npos ? w[2] : in_folder(cwd, w[2]);
    if (prog.empty() || !fs::is_regular_file(prog)) {
      l.error = kFileNotFound;
      return l;
    }
    l = terminal(env, prog, w[2]);
    if (!l.error) l.argv.insert(l.argv.end(), w.begin() + 3, w.end());
    return l;
  }
  if (first == "WRITE" || first == "WRITE.EXE") {
    std::string doc;
    if (w.size() > 1) {
      doc = in_folder(cwd, w[1]);
      if (doc.empty()) doc = w[1][0] == '/' ? w[1] : cwd + "/" + w[1];  // the word processor says
    }
    std::vector<std::string> own = command_words(env_of(env, "TALLIX_WRITE"));
    std::string lo = on_path(env, "libreoffice"), xdg = on_path(env, "xdg-open");
    if (!own.empty())
      l.argv = own;
    else if (!lo.empty())
      l.argv = {lo, "--writer"};
    else if (!xdg.empty())
      l.argv = {xdg};
    else
      l.error = kFileNotFound;
    if (!l.error && !doc.empty()) l.argv.push_back(doc);
    return l;
  }
  bool has_dir = w[0].find('/') != std::string::npos;
  std::string prog = has_dir ? (fs::is_regular_file(w[0]) ? w[0] : "") : in_folder(cwd, w[0]);
  if (prog.empty() && !has_dir) prog = on_path(env, w[0]);
  if (prog.empty()) {
    std::error_code ec;
    l.error = has_dir && !fs::is_directory(fs::path(w[0]).parent_path(), ec) ? kPathNotFound : kFileNotFound;
    return l;
  }
  l.argv = {prog};
  l.argv.insert(l.argv.end(), w.begin() + 1, w.end());
  return l;
}

Env environment() {
  Env e;
  for (char** p = environ; p && *p; ++p) {
    std::string s = *p;
    std::size_t eq = s.find('=');
    if (eq != std::string::npos) e[s.substr(0, eq)] = s.substr(eq + 1);
  }
  return e;
}

UINT spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return kFileNotFound;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // A go-between child starts the program in a session of its own and ends at once, so the
  // program belongs to init and its end leaves nothing to reap here.
  pid_t mid = ::fork();
  if (mid < 0) return kNoMemory;
  if (mid == 0) {
    ::setsid();
    for (int fd = 3; fd < 1024; ++fd) {  // the window's connection and files stay ours
      int fl = ::fcntl(fd, F_GETFD);
      if (fl >= 0) ::fcntl(fd, F_SETFD, fl | FD_CLOEXEC);
    }
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&at, &none);
    short flags = POSIX_SPAWN_SETSIGMASK;
    posix_spawnattr_setflags(&at, flags);
    pid_t pid;
    int rc = ::posix_spawnp(&pid, args[0], nullptr, &at, args.data(), environ);
    ::_exit(rc == 0 ? 0 : rc == ENOENT ? kFileNotFound
                     : rc == ENOTDIR  ? kPathNotFound
                     : rc == ENOMEM || rc == EAGAIN ? kNoMemory
                                                    : kNotAProgram);
  }
  int status = 0;
  while (::waitpid(mid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return kNoMemory;
  int code = WEXITSTATUS(status);
  return code == 0 ? kStarted : static_cast<UINT>(code);
}

}  // namespace win

UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow) {
  std::error_code ec;
  std::string cwd = fs::current_path(ec).string();
  win::Launch l = win::plan_winexec(lpCmdLine ? lpCmdLine : "", win::environment(), cwd);
  return win::backend().start(lpCmdLine ? lpCmdLine : "", uCmdShow, l.argv, l.error);
}
