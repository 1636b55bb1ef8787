// WinExec: taking the command line apart, finding the program, starting it detached.
#include "winexec.h"

#include <dirent.h>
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

#include "backend.h"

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
    std::string dir = b > a ? path.substr(a, b - a)
                            : std::string(".");  // empty: the current folder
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

// The words that run `prog` inside a terminal: env and the program, two words, so that no
// terminal takes them for a command line of its shell (xterm hands a lone word after -e to
// $SHELL -c when it cannot start it). env starts the program itself, with no shell.
std::vector<std::string> run_words(const Env& env, const std::string& prog) {
  std::string e = on_path(env, "env");
  return {e.empty() ? "/usr/bin/env" : e, prog};
}

// The terminal window that runs the words `run` (none: the terminal's own shell). The default
// xterm opens 80 x 25 in the font and at the place given. Its margin round the cells, and any
// cell the program has not coloured, are black on light grey as the DOS screen is, not xterm's
// own black on white: gray90 is xterm's colour 7, the light grey the programs' screens show.
Launch terminal(const Env& env, const std::vector<std::string>& run, const std::string& title,
                const TerminalPlace& place) {
  Launch l;
  std::vector<std::string> own = command_words(env_of(env, "TALLIX_TERMINAL"));
  if (!own.empty()) {
    l.argv = own;
    l.argv.insert(l.argv.end(), run.begin(), run.end());
    return l;
  }
  std::string xte = on_path(env, "x-terminal-emulator");
  std::string xterm = on_path(env, "xterm");
  std::error_code ec;
  // xterm and the wrappers that hand their options on to it (uxterm, lxterm, koi8rxterm): it
  // opens 80 x 25, the DOS screen, in a font whose size makes that fill the screen; and it
  // names itself "xterm", whose eight colours in 64 pairs cannot show every background with
  // every foreground, so it is given the type of its 256 colours (xterm keeps "xterm" where
  // that type is not known).
  std::string real = xte.empty() ? "" : fs::canonical(xte, ec).filename().string();
  bool xte_is_xterm = real == "xterm" || real == "uxterm" || real == "lxterm" ||
                      real == "koi8rxterm";
  if (!xte.empty() && !xte_is_xterm) {
    l.argv = {xte};
  } else if (!xterm.empty() || xte_is_xterm) {
    std::string geometry = "80x25";
    if (place.x >= 0 && place.y >= 0)
      geometry += "+" + std::to_string(place.x) + "+" + std::to_string(place.y);
    l.argv = {xte_is_xterm ? xte : xterm, "-geometry", geometry};
    if (place.font_px > 0) l.argv.insert(l.argv.end(), {"-fa", terminal_face(place.font_px)});
    l.argv.insert(l.argv.end(),
                  {"-bg", "gray90", "-fg", "black", "-tn", "xterm-256color", "-T", title});
  } else {
    l.error = kFileNotFound;
    return l;
  }
  if (!run.empty()) {
    l.argv.push_back("-e");
    l.argv.insert(l.argv.end(), run.begin(), run.end());
  }
  return l;
}

// Closes every descriptor from `first` on, however high: at once where the system can, else
// each one that /proc lists, else each one up to the limit of open files.
void close_from(int first) {
  if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    std::vector<int> fds;
    int own = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
      char* end = nullptr;
      long fd = std::strtol(e->d_name, &end, 10);
      if (end != e->d_name && *end == 0 && fd >= first && fd != own)
        fds.push_back(static_cast<int>(fd));
    }
    ::closedir(d);
    for (int fd : fds) ::close(fd);
    return;
  }
  long max = ::sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (max > 0 ? max : 65536); ++fd) ::close(static_cast<int>(fd));
}

}  // namespace

std::string terminal_face(int px) { return "monospace:pixelsize=" + std::to_string(px); }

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

Request parse_winexec(const std::string& cmdline, const Env& env, const std::string& cwd) {
  std::vector<std::string> w = command_words(cmdline);
  Request r;
  if (w.empty()) {
    r.error = kFileNotFound;
    return r;
  }
  std::string first = upper(w[0]);
  if (first == "DOSPRMPT.PIF") {
    // The DOS prompt: "/C NAME" runs NAME and ends with it; without it, the prompt alone.
    r.kind = Request::prompt;
    if (w.size() < 3 || upper(w[1]) != "/C") return r;
    r.kind = Request::dos;
    r.title = w[2];
    bool has_dir = w[2].find('/') != std::string::npos;
    std::string prog = has_dir ? w[2] : in_folder(cwd, w[2]);
    std::string file = has_dir && w[2][0] != '/' ? cwd + "/" + w[2] : prog;
    if (prog.empty() || !fs::is_regular_file(file)) {
      r.error = kFileNotFound;
      return r;
    }
    // A file that cannot be run is refused here, as a program that is not one, before any
    // terminal sees it. A name with "=" is none that DOS can have (env would read it as a
    // setting).
    if (::access(file.c_str(), X_OK) != 0 || prog.find('=') != std::string::npos) {
      r.error = kNotAProgram;
      return r;
    }
    // NAME from the current folder, which the terminal starts in: "./NAME", so that the
    // folder's own name never reaches the terminal.
    if (!has_dir) prog = "./" + fs::path(prog).filename().string();
    r.argv = run_words(env, prog);
    r.argv.insert(r.argv.end(), w.begin() + 3, w.end());
    return r;
  }
  if (first == "WRITE" || first == "WRITE.EXE") {
    r.kind = Request::write;
    if (w.size() > 1) {
      r.document = in_folder(cwd, w[1]);
      if (r.document.empty())
        r.document = w[1][0] == '/' ? w[1] : cwd + "/" + w[1];  // the word processor says
    }
    return r;
  }
  bool has_dir = w[0].find('/') != std::string::npos;
  std::string prog = has_dir ? (fs::is_regular_file(w[0]) ? w[0] : "") : in_folder(cwd, w[0]);
  if (prog.empty() && !has_dir) prog = on_path(env, w[0]);
  if (prog.empty()) {
    std::error_code ec;
    r.error = has_dir && !fs::is_directory(fs::path(w[0]).parent_path(), ec) ? kPathNotFound
                                                                             : kFileNotFound;
    return r;
  }
  r.argv = {prog};
  r.argv.insert(r.argv.end(), w.begin() + 1, w.end());
  return r;
}

Launch plan_winexec(const std::string& cmdline, const Env& env, const std::string& cwd,
                    TerminalPlace place) {
  Request r = parse_winexec(cmdline, env, cwd);
  Launch l;
  l.error = r.error;
  if (r.error) return l;
  switch (r.kind) {
    case Request::prompt: return terminal(env, {}, "Dosprmpt", place);
    case Request::dos: return terminal(env, r.argv, r.title, place);
    case Request::write: {
      std::vector<std::string> own = command_words(env_of(env, "TALLIX_WRITE"));
      std::string lo = on_path(env, "libreoffice"), xdg = on_path(env, "xdg-open");
      if (!own.empty()) l.argv = own;
      else if (!lo.empty()) l.argv = {lo, "--writer"};
      else if (!xdg.empty()) l.argv = {xdg};
      else l.error = kFileNotFound;
      if (!l.error && !r.document.empty()) l.argv.push_back(r.document);
      return l;
    }
    case Request::program: l.argv = r.argv; return l;
  }
  return l;
}

std::string program_folder(const std::vector<std::string>& cmdlines, const std::string& cwd,
                           const std::string& own_folder) {
  for (const std::string& c : cmdlines) {
    std::vector<std::string> w = command_words(c);
    if (w.size() >= 3 && upper(w[0]) == "DOSPRMPT.PIF" && upper(w[1]) == "/C" &&
        !in_folder(cwd, w[2]).empty())
      return cwd;
  }
  return own_folder.empty() ? cwd : own_folder;
}

void enter_program_folder(const std::vector<std::string>& cmdlines) {
  std::error_code ec;
  std::string cwd = fs::current_path(ec).string();
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::string own = ec ? "" : self.parent_path().string();
  std::string f = program_folder(cmdlines, cwd, own);
  if (f != cwd) fs::current_path(f, ec);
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
    close_from(3);  // the window's connection and files stay ours
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&at, &none);
    short flags = POSIX_SPAWN_SETSIGMASK;
    posix_spawnattr_setflags(&at, flags);
    pid_t pid;
    int rc = ::posix_spawnp(&pid, args[0], nullptr, &at, args.data(), environ);
    ::_exit(rc == 0                        ? 0
            : rc == ENOENT                 ? kFileNotFound
            : rc == ENOTDIR                ? kPathNotFound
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
  win::Launch l = win::plan_winexec(lpCmdLine ? lpCmdLine : "", win::environment(), cwd,
                                    win::backend().terminal_place());
  return win::backend().start(lpCmdLine ? lpCmdLine : "", uCmdShow, l.argv, l.error);
}
