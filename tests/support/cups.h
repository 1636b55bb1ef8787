// A private CUPS scheduler for the tests of printing: no system service, nothing outside a
// temporary folder. Its queue "tallixtest" is a raw queue (the bytes go through unchanged), or a
// printer of a driver given, whose
// device is a listener of the fixture's own on the loopback address, so that a test reads back
// exactly what was printed. While the fixture lives, CUPS_SERVER names its scheduler, for the
// test's process and every program it starts; `lp` then prints there.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tallix_test {

class CupsPrinter {
 public:
  // With `queue`, the queue tallixtest is made and is the default destination; without, the
  // scheduler has no printer at all. With a `ppd`, the queue is an ordinary printer of that
  // driver (such as cups-filters' generic PDF printer, whose jobs arrive as PDF) on paper of
  // `page_size` (its PageSize: "A4", "Letter"), not a raw one.
  explicit CupsPrinter(bool queue = true, const std::string& ppd = "",
                       const std::string& page_size = "");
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

// A PDF that a printer of a driver got, as poppler's pdfinfo and pdftotext read it: its title,
// and each page's size and the boxes of its lines of text (in points, y from the top).
struct PdfLine {
  double x_min, x_max, y_min, y_max;
};
struct PdfPage {
  double width = 0, height = 0;
  std::vector<PdfLine> lines;
};
struct Pdf {
  std::string title;
  std::vector<PdfPage> pages;
};
Pdf read_pdf(const std::string& bytes);

// The pages of a printed text (form feeds between them), each as the numbers (from 0) of its
// lines that hold more than blanks.
std::vector<std::set<int>> inked_lines(const std::string& text);
// Each PDF page's lines of text as the lines of the page they stand on: the first line of the
// first page is line 0, and a line is 1/7 inch below the one before (the printer's page). A
// wrapped line adds a line where the text has none, a page run over adds a sheet.
std::vector<std::set<int>> inked_lines(const Pdf& pdf);

}  // namespace tallix_test
