/*
 * Runs a private CUPS scheduler for a test, with an optional queue whose printer is a socket in
 * the test process, and turns what was printed into data that can be compared. The constructor
 * writes the configuration, starts cupsd, waits until it answers and then creates the queue; a
 * failure leaves its text in error_ and ends the construction early. A listener thread puts each
 * finished connection in jobs_ as one job, under m_, and next_job waits for it there. The two
 * inked_lines reduce plain text and a PDF to the same form, line numbers per page.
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
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "screen_test.h"

extern char** environ;

namespace tallix_test {

namespace fs = std::filesystem;

CupsPrinter::CupsPrinter(bool queue, const std::string& ppd, const std::string& page_size) {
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
  // the filters of a driver run as user lp too, and make their temporary files here
  ::chmod((dir_ + "/tmp").c_str(), 01777);
  {
    // The block closes both files, and so flushes them, before cupsd starts and reads them.
    std::ofstream c(dir_ + "/cupsd.conf");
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
  const char* cupsd = fs::exists("/usr/sbin/cupsd") ? "/usr/sbin/cupsd" : "cupsd";
  // -f keeps cupsd in the foreground, so the pid from posix_spawnp stays that of the scheduler,
  // and waitpid and kill reach it.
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
  if (old) old_server_ = old;
  ::setenv("CUPS_SERVER", (dir_ + "/cups.sock").c_str(), 1);

  // up when lpstat reaches it (a loaded machine may take its time)
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (run("lpstat -r 2>&1").find("scheduler is running") == std::string::npos) {
    int st;
    if (::waitpid(cupsd_, &st, WNOHANG) == cupsd_) {
      // waitpid has reaped the process; -1 keeps the destructor from signalling a pid that may
      // belong to another process by then.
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
  // Port 0 from the zeroed address lets the kernel pick a free port; getsockname then reads back
  // the number for the queue's socket address.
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
  listener_ = std::thread([this] { listen_loop(); });
  std::string port = std::to_string(ntohs(a.sin_port));
  std::string driver = ppd.empty() ? std::string(" -m raw") : " -P '" + ppd + "'";
  if (!page_size.empty()) driver += " -o PageSize=" + page_size;
  // Only text comes back, so success is shown by a last echo that runs only if both lpadmin calls
  // succeeded.
  std::string out = run(std::string("lpadmin -p ") + queue_name +
                        " -E -v socket://127.0.0.1:" + port + driver + " 2>&1 && lpadmin -d " +
                        queue_name + " 2>&1 && echo queue-ready");
  if (out.find("queue-ready") == std::string::npos) error_ = "lpadmin: " + out;
}

// The order matters: cupsd is waited for before its folder is removed, and the thread is joined
// before the descriptors it polls are closed.
CupsPrinter::~CupsPrinter() {
  if (cupsd_ > 0) {
    ::kill(cupsd_, SIGTERM);
    int st;
    ::waitpid(cupsd_, &st, 0);
  }
  // The byte is never read, so the pipe stays readable and both poll calls in listen_loop see it.
  if (stop_[1] >= 0) (void)!::write(stop_[1], "s", 1);
  if (listener_.joinable()) listener_.join();
  for (int fd : {listen_fd_, stop_[0], stop_[1]})
    if (fd >= 0) ::close(fd);
  if (had_server_) ::setenv("CUPS_SERVER", old_server_.c_str(), 1);
  else ::unsetenv("CUPS_SERVER");
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

std::string CupsPrinter::run(const std::string& cmd) const {
  // The assignment reaches only the first command of the line; the second lpadmin takes
  // CUPS_SERVER from the environment set in the constructor.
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
      // The stop pipe is watched here too, or a connection left open would hold up the join in the
      // destructor.
      pollfd q[2] = {{c, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(q, 2, -1) < 0) continue;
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
      std::lock_guard<std::mutex> l(m_);
      jobs_.push_back(std::move(job));
    }
    cv_.notify_all();
  }
}

// A job that came before the call is returned at once. Jobs go out in order of arrival, each once,
// and nullopt means that none came within `seconds`.
std::optional<std::string> CupsPrinter::next_job(int seconds) {
  std::unique_lock<std::mutex> l(m_);
  if (!cv_.wait_for(l, std::chrono::seconds(seconds), [this] { return !jobs_.empty(); }))
    return std::nullopt;
  std::string j = std::move(jobs_.front());
  jobs_.pop_front();
  return j;
}

}  // namespace tallix_test

namespace tallix_test {

namespace {

// The number after `name="` in an element's text, or 0.
double attr(const std::string& element, const char* name) {
  // The space and the equals sign around the name keep it from matching part of a longer one; atof
  // stops at the closing quote, so width="612.0" gives 612.
  std::string key = std::string(" ") + name + "=\"";
  std::size_t at = element.find(key);
  return at == std::string::npos ? 0 : std::atof(element.c_str() + at + key.size());
}

}  // namespace

Pdf read_pdf(const std::string& bytes) {
  Pdf pdf;
  char tmpl[] = "/tmp/tallix-pdf-XXXXXX";
  int fd = ::mkstemp(tmpl);
  if (fd < 0) return pdf;
  (void)!::write(fd, bytes.data(), bytes.size());
  ::close(fd);
  std::string file = tmpl;
  std::string info = command_output("pdfinfo '" + file + "' 2>/dev/null");
  std::size_t t = info.find("Title:");
  if (t != std::string::npos) {
    // Six is the length of "Title:". With an empty title the first non-space is the newline
    // itself, so both positions agree and the title is empty.
    std::size_t from = info.find_first_not_of(' ', t + 6), to = info.find('\n', t);
    pdf.title = info.substr(from, to - from);
  }
  // pdftotext -bbox-layout: <page width= height=> ... <line xMin= yMin= xMax= yMax=> ...
  std::string layout = command_output("pdftotext -bbox-layout '" + file + "' - 2>/dev/null");
  for (std::size_t at = 0; (at = layout.find('<', at)) != std::string::npos; ++at) {
    std::size_t end = layout.find('>', at);
    std::string element = layout.substr(at, end - at);
    if (element.rfind("<page ", 0) == 0) {
      pdf.pages.push_back({attr(element, "width"), attr(element, "height"), {}});
    } else if (element.rfind("<line ", 0) == 0 && !pdf.pages.empty()) {
      pdf.pages.back().lines.push_back({attr(element, "xMin"), attr(element, "xMax"),
                                        attr(element, "yMin"), attr(element, "yMax")});
    }
  }
  ::unlink(tmpl);
  return pdf;
}

// Lines count from 0 on each page, and a blank page before the last stays as an empty set:
// "a\n\nb\fc\f" gives {0, 2} and {0}.
std::vector<std::set<int>> inked_lines(const std::string& text) {
  std::vector<std::set<int>> pages(1);
  int line = 0;
  std::string cur;
  auto endline = [&] {
    if (cur.find_first_not_of(' ') != std::string::npos) pages.back().insert(line);
    cur.clear();
  };
  for (char c : text) {
    if (c == '\f') {
      endline();
      pages.emplace_back();
      line = 0;
    } else if (c == '\n') {
      endline();
      ++line;
    } else if (c != '\r') {
      cur += c;
    }
  }
  endline();
  if (pages.back().empty()) pages.pop_back();  // the form feed that ends the last page
  return pages;
}

std::vector<std::set<int>> inked_lines(const Pdf& pdf) {
  std::vector<std::set<int>> pages;
  if (pdf.pages.empty() || pdf.pages[0].lines.empty()) return pages;
  double top = pdf.pages[0].lines[0].y_min;
  for (const auto& p : pdf.pages) {
    pages.emplace_back();
    for (const auto& l : p.lines)
      pages.back().insert(static_cast<int>(std::lround((l.y_min - top) * 7 / 72)));
  }
  return pages;
}

}  // namespace tallix_test
