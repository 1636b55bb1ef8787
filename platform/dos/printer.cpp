// The printer device: the print command started without a shell, the text written to it, its
// complaint kept for the caller.
#include "printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

// Runs the print command as a child process, feeding it the text through one pipe and gathering
// its standard error through another. print_text splits the command into words, spawns it, moves
// both streams in one poll loop, then waits for the child and judges the outcome. Success needs
// both exit status 0 and the whole text taken; otherwise the reason is the first line of the
// complaint, or a fixed sentence when there is none.
extern char** environ;

namespace dos {

namespace {

// Runs of blanks make no empty words, and quotes are ordinary characters: "lp -d  x" gives three
// words, while a quoted argument holding a space is split in two.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) w.push_back(cur), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

// Read from the environment at each call. An unset or blank variable gives lp, so there is at
// least one word, which print_text needs for argv[0].
std::vector<std::string> command() {
  const char* env = std::getenv("TALLIX_PRINT");
  std::vector<std::string> w = env ? words(env) : std::vector<std::string>{};
  if (w.empty()) w = {"lp"};
  return w;
}

// The page of lp: 12 characters an inch put 80 columns in 6.7 inches, 7 lines an inch 66 lines in
// 9.4; with margins of a quarter inch (half an inch on the left, for binding) both fit the
// printable part of A4 (8.27 x 11.69 inches) and of Letter (8.5 x 11), so that the text's form
// feeds alone break its pages. The margins are in points.
constexpr const char* page_options[] = {"-o", "cpi=12",       "-o", "lpi=7",
                                        "-o", "page-top=18",  "-o", "page-bottom=18",
                                        "-o", "page-left=36", "-o", "page-right=18"};

// The first line of what the command said, trimmed to fit the result.
std::string firstline(const std::string& said) {
  std::string t = said.substr(0, said.find('\n'));
  while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
  if (t.size() <= WHYMAX) return t;
  // cut at the last blank that leaves it within the limit: never in a word
  std::size_t at = t.rfind(' ', WHYMAX);
  return t.substr(0, at == std::string::npos || at == 0 ? WHYMAX : at);
}

// Closes a descriptor once, on every way out.
struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { shut(); }
  void shut() {
    if (fd >= 0) ::close(fd);
    // The -1 makes a second shut harmless, and tells the poll loop that this end is finished.
    fd = -1;
  }
};

// SIGPIPE ignored while the text goes to a command that may end early.
struct NoSigpipe {
  struct sigaction old {};
  NoSigpipe() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ign, &old);
  }
  ~NoSigpipe() { ::sigaction(SIGPIPE, &old, nullptr); }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;
};

}  // namespace

std::string print_command() {
  std::string t;
  for (const auto& w : command()) t += (t.empty() ? "" : " ") + w;
  return t;
}

std::vector<std::string> print_words(const std::string& title) {
  const char* env = std::getenv("TALLIX_PRINT");
  if (env && !words(env).empty()) return words(env);  // the user's own command, as it stands
  std::vector<std::string> w = {"lp"};
  if (!title.empty()) w.insert(w.end(), {"-t", title});
  w.insert(w.end(), std::begin(page_options), std::end(page_options));
  return w;
}

PrintResult print_text(const std::string& text, const std::string& title) {
  PrintResult r;
  try {
    std::vector<std::string> w = print_words(title);
    std::vector<char*> argv;
    for (auto& s : w) argv.push_back(s.data());
    argv.push_back(nullptr);

    int in[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
      r.why = "the print command cannot be started";
      return r;
    }
    Fd inr, inw, errr, errw;
    inr.fd = in[0];
    inw.fd = in[1];
    // the text goes in as the command takes it, never blocking this side (see below)
    ::fcntl(inw.fd, F_SETFL, ::fcntl(inw.fd, F_GETFL) | O_NONBLOCK);
    if (::pipe2(err, O_CLOEXEC) != 0) {
      r.why = "the print command cannot be started";
      return r;
    }
    errr.fd = err[0];
    errw.fd = err[1];

    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_adddup2(&fa, inr.fd, 0);
    ::posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&fa, errw.fd, 2);
    pid_t pid;
    int rc = ::posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&fa);
    inr.shut();
    errw.shut();
    if (rc != 0) {
      r.why = rc == ENOENT ? "there is no print command " + w[0]
                           : "the print command " + w[0] + " cannot be started";
      r.why = firstline(r.why);
      return r;
    }

    // the text in, what it says out, side by side, so that neither side waits on the other
    NoSigpipe guard;
    std::string said;
    std::size_t sent = 0;
    bool broken = false;
    if (text.empty()) inw.shut();
    while (inw.fd >= 0 || errr.fd >= 0) {
      pollfd p[2];
      int n = 0;
      if (inw.fd >= 0) p[n++] = {inw.fd, POLLOUT, 0};
      if (errr.fd >= 0) p[n++] = {errr.fd, POLLIN, 0};
      if (::poll(p, n, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < n; ++i) {
        if (!p[i].revents) continue;
        if (p[i].fd == inw.fd) {
          ssize_t k = ::write(inw.fd, text.data() + sent, text.size() - sent);
          if (k > 0) sent += static_cast<std::size_t>(k);
          if (k < 0 && errno != EINTR && errno != EAGAIN) broken = true;
          if (broken || sent == text.size()) inw.shut();
        } else {
          char buf[512];
          ssize_t k = ::read(errr.fd, buf, sizeof buf);
          if (k > 0) said.append(buf, static_cast<std::size_t>(k));
          else if (k == 0 || (errno != EINTR && errno != EAGAIN)) errr.shut();
        }
      }
    }
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    bool ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
    if (ok && !broken && sent == text.size()) {
      r.printed = true;
      return r;
    }
    r.why = firstline(said);
    if (r.why.empty() && ok) r.why = "the print command did not take the whole text";
    else if (r.why.empty())
      r.why = WIFEXITED(st)
                  ? "the print command ended with status " + std::to_string(WEXITSTATUS(st))
                  : std::string("the print command was stopped");
    return r;
  } catch (...) {
    r.printed = false;
    r.why = "the print command cannot be started";
    return r;
  }
}

}  // namespace dos
