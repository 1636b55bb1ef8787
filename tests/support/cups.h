// A private CUPS scheduler for the tests of printing: no system service, nothing outside a
// temporary folder. Its queue "tallixtest" is a raw queue (the bytes go through unchanged) whose
// device is a listener of the fixture's own on the loopback address, so that a test reads back
// exactly what was printed. While the fixture lives, CUPS_SERVER names its scheduler, for the
// test's process and every program it starts; `lp` then prints there.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tallix_test {

class CupsPrinter {
 public:
  // With `queue`, the queue tallixtest is made and is the default destination; without, the
  // scheduler has no printer at all.
  explicit CupsPrinter(bool queue = true);
  ~CupsPrinter();
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Whether the scheduler (and the queue) are up; if not, what went wrong (a test fails with it).
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // The bytes of the next job that reaches the printer, waiting for it up to `seconds`.
  std::optional<std::string> next_job(int seconds = 60);
  const std::string& folder() const { return dir_; }
  static constexpr const char* queue_name = "tallixtest";

 private:
  void listen_loop();
  std::string run(const std::string& cmd) const;  // a command with CUPS_SERVER set; output
  std::string dir_, error_, old_server_;
  bool had_server_ = false;
  int cupsd_ = -1;  // process id
  int listen_fd_ = -1, stop_[2] = {-1, -1};
  std::thread listener_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::string> jobs_;
};

}  // namespace tallix_test
