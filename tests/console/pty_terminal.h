// The terminal backend on a pseudo-terminal, for tests and benchmarks: what the backend sends is
// read from the master side, and keys are typed into it.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "backend.h"
#include "terminal.h"

namespace tallix_test {

// The terminal type the backend is told: a common one with the usual sequences.
inline constexpr const char* kPtyTerm = "xterm-256color";

// The terminal's environment: UTF-8, and the size from the pseudo-terminal alone.
inline void pty_environment() {
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  unsetenv("ESCDELAY");
}

class PtyTerminal {
 public:
  explicit PtyTerminal(int cols = 80, int rows = 25, const char* term = kPtyTerm) {
    pty_environment();
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty failed");
    reader_ = std::thread([this] { read_master(); });
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
    backend_ = console::make_terminal_backend_on(out_, in_, term);
  }

  ~PtyTerminal() {
    backend_ = console::Backend{};  // restores the terminal and lets it go
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    ::close(slave_);
    {
      std::lock_guard<std::mutex> lk(mu_);
      stop_ = true;
    }
    reader_.join();
    ::close(master_);
  }

  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  console::Display& display() { return *backend_.display; }
  console::Input& input() { return *backend_.input; }
  console::Backend take_backend() { return std::move(backend_); }

  // Everything the backend has sent since the last call. A marker byte written behind it on
  // the slave side shows when all of it has come through.
  std::string take_output() {
    std::unique_lock<std::mutex> lk(mu_);
    ++markers_sent_;
    lk.unlock();
    char m = kMarker;
    if (::write(slave_, &m, 1) != 1) throw std::runtime_error("write to the slave failed");
    lk.lock();
    cv_.wait(lk, [this] { return markers_seen_ >= markers_sent_; });
    std::string out = std::move(ready_);
    ready_.clear();
    return out;
  }

  // Keys as a terminal sends them.
  void type(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      throw std::runtime_error("write to the master failed");
  }

  // A new terminal size, announced as the terminal would announce it.
  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
    raise(SIGWINCH);
  }

 private:
  // Nothing the backend sends to an xterm contains this byte.
  static constexpr char kMarker = '\x01';

  void read_master() {
    char buf[8192];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      int r = poll(&p, 1, 50);
      {
        std::lock_guard<std::mutex> lk(mu_);
        if (stop_ && r <= 0) return;
      }
      if (r <= 0) continue;
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;
      std::lock_guard<std::mutex> lk(mu_);
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] == kMarker) {
          ++markers_seen_;
          ready_ += pending_;
          pending_.clear();
        } else {
          pending_ += buf[i];
        }
      }
      cv_.notify_all();
    }
  }

  int master_ = -1, slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  console::Backend backend_;
  std::thread reader_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string pending_, ready_;
  long markers_sent_ = 0, markers_seen_ = 0;
  bool stop_ = false;
};

}  // namespace tallix_test
