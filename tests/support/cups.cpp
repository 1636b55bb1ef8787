/*
 * Starts a private cupsd in a temporary folder, points CUPS_SERVER at its socket and, when a queue
 * is wanted, plays the printer itself on a loopback port. The constructor works in stages and
 * returns at the first failure with error_ set; the destructor copes with any stage reached,
 * judging by cupsd_, the descriptors and the thread. Jobs travel from the CUPS backend through a
 * socket to listen_loop, which runs in its own thread and puts them in jobs_, where next_job picks
 * them up under m_ and cv_.
 */
#include "cups.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "screen_test.h"

extern char** environ;

namespace tallix_test {

namespace fs = std::filesystem;

CupsPrinter::CupsPrinter(bool queue) {
  char tmpl[] = "/tmp/tallix-cups-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    error_ = "no temporary folder for the scheduler";
    return;
  }
  dir_ = tmpl;
  // the backend runs as user lp: it must reach the spooled files through this folder
  ::chmod(dir_.c_str(), 0755);
  for (const char* d : {"spool", "cache", "state", "log", "tmp", "root"})
    fs::create_directory(dir_ + "/" + d);
  {
    // Both streams close at the end of this block, so the configuration is fully on disk before
    // cupsd is started to read it.
    std::ofstream c(dir_ + "/cupsd.conf");
    // The scheduler listens on a socket file in the folder, so it takes no TCP port. No
    // authentication is asked for, which lets lpadmin below run without a prompt. With abort-job a
    // failed job is dropped and the queue goes on.
    c << "Listen " << dir_ << "/cups.sock\n"
      << "LogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
      << "ErrorPolicy abort-job\n"
      << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
      << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
      << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream f(dir_ + "/cups-files.conf");
    f << "RequestRoot " << dir_ << "/spool\nCacheDir " << dir_ << "/cache\nStateDir " << dir_
      << "/state\nServerRoot " << dir_ << "/root\nTempDir " << dir_ << "/tmp\nAccessLog " << dir_
      << "/log/access_log\nErrorLog " << dir_ << "/log/error_log\nPageLog " << dir_
      << "/log/page_log\n";
  }
  std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
  // /usr/sbin is often not in an ordinary user's PATH, so it is tried first; the bare name leaves
  // the search to posix_spawnp.
  const char* cupsd = fs::exists("/usr/sbin/cupsd") ? "/usr/sbin/cupsd" : "cupsd";
  // With -f cupsd stays in the foreground: the spawned process id remains the scheduler's own,
  // which waitpid and kill rely on.
  char* argv[] = {const_cast<char*>(cupsd),
                  const_cast<char*>("-f"),
                  const_cast<char*>("-c"),
                  conf.data(),
                  const_cast<char*>("-s"),
                  files.data(),
                  nullptr};
  pid_t pid;
  if (::posix_spawnp(&pid, cupsd, nullptr, nullptr, argv, environ) != 0) {
    error_ = "cupsd cannot be started: is CUPS installed (scripts/deps)?";
    return;
  }
  cupsd_ = pid;

  const char* old = std::getenv("CUPS_SERVER");
  had_server_ = old != nullptr;
  // Copied, because the setenv that follows may invalidate the pointer from getenv.
  if (old) old_server_ = old;
  ::setenv("CUPS_SERVER", (dir_ + "/cups.sock").c_str(), 1);

  // up when lpstat reaches it (a loaded machine may take its time)
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run("lpstat -r 2>&1").find("scheduler is running") == std::string::npos) {
    int st;
    if (::waitpid(cupsd_, &st, WNOHANG) == cupsd_) {
      // Already reaped: the destructor must neither signal nor wait for this id again.
      cupsd_ = -1;
      error_ = "cupsd ended at its start: " + run("cat " + dir_ + "/log/error_log 2>&1");
      return;
    }
    if (std::chrono::steady_clock::now() > until) {
      error_ = "the scheduler did not answer within a minute";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!queue) return;

  // the printer: a listener on a free loopback port
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, so bind picks a free one; getsockname then writes the real port back into
  // `a`.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listen_fd_, 8) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
      ::pipe2(stop_, O_CLOEXEC) != 0) {
    error_ = "no loopback listener for the printer";
    return;
  }
  // Started only once both the listening socket and the stop pipe exist, as the loop polls the two
  // from its first turn.
  listener_ = std::thread([this] { listen_loop(); });
  std::string port = std::to_string(ntohs(a.sin_port));
  // The closing echo runs only if both lpadmin calls succeed, so its word in the output stands for
  // success; otherwise the output holds their messages. The prefix added by run covers just the
  // first command of the chain; the second lpadmin takes CUPS_SERVER from the setenv above.
  std::string out = run(std::string("lpadmin -p ") + queue_name +
                        " -E -v socket://127.0.0.1:" + port + " -m raw 2>&1 && lpadmin -d " +
                        queue_name + " 2>&1 && echo queue-ready");
  if (out.find("queue-ready") == std::string::npos) error_ = "lpadmin: " + out;
}

CupsPrinter::~CupsPrinter() {
  if (cupsd_ > 0) {
    ::kill(cupsd_, SIGTERM);
    int st;
    ::waitpid(cupsd_, &st, 0);
  }
  // The byte is never read, so the pipe stays readable and ends whichever of the two polls in
  // listen_loop sees it. The join must come before the descriptors are closed, since the thread
  // still uses them.
  if (stop_[1] >= 0) (void)!::write(stop_[1], "s", 1);
  if (listener_.joinable()) listener_.join();
  for (int fd : {listen_fd_, stop_[0], stop_[1]})
    if (fd >= 0) ::close(fd);
  if (had_server_) ::setenv("CUPS_SERVER", old_server_.c_str(), 1);
  else ::unsetenv("CUPS_SERVER");
  if (!dir_.empty()) {
    // The overload with an error code does not throw on a file system error, which would end the
    // process from a destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

std::string CupsPrinter::run(const std::string& cmd) const {
  return command_output("CUPS_SERVER='" + dir_ + "/cups.sock' " + cmd);
}

// Every connection is one job: its bytes up to the end.
void CupsPrinter::listen_loop() {
  for (;;) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) return;
    if (!p[0].revents) continue;
    int c = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    std::string job;
    char buf[8192];
    for (;;) {
      pollfd q[2] = {{c, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(q, 2, -1) < 0) continue;
      // Data that is waiting goes before the stop signal. A job cut off by the stop is dropped,
      // not queued in part.
      if (q[1].revents && !q[0].revents) {
        ::close(c);
        return;
      }
      ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      job.append(buf, static_cast<std::size_t>(n));
    }
    ::close(c);
    {
      // The lock is held just for the push, never while waiting on a socket, so next_job is not
      // held up by a slow job.
      std::lock_guard<std::mutex> l(m_);
      jobs_.push_back(std::move(job));
    }
    cv_.notify_all();
  }
}

std::optional<std::string> CupsPrinter::next_job(int seconds) {
  std::unique_lock<std::mutex> l(m_);
  // The predicate is tested before waiting too: a job that came in earlier is returned at once,
  // and a spurious wake-up goes on waiting.
  if (!cv_.wait_for(l, std::chrono::seconds(seconds), [this] { return !jobs_.empty(); }))
    return std::nullopt;
  std::string j = std::move(jobs_.front());
  jobs_.pop_front();
  return j;
}

}  // namespace tallix_test
