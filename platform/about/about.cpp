// The answers to --help and --version, the version's mark in the program file, and its reader.
#include "about.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "tallix_version.h"

namespace about {

namespace {

// The mark: its words, then the source time in 16 digits, the commit and whether it held changes.
// It is read back from the program's own copy (source_time) as from another program file
// (file_source_time), so it stays in every program that tells its version.
constexpr std::string_view mark_word = "TALLIX-SOURCE-TIME=";
constexpr int digits = 16;
extern const char mark[] = "TALLIX-SOURCE-TIME=" TALLIX_SOURCE_DIGITS " " TALLIX_COMMIT;

// Each TALLIX_* setting a program may read, with what it does.
struct Setting {
  const char* name;
  const char* does;
};
constexpr Setting settings[] = {
    {"TALLIX_DRIVE_<letter>",
     "the folder a drive letter stands for (C: is the home folder, A: the program's own)"},
    {"TALLIX_PRINT", "the print command, in place of lp (its words, no shell)"},
    {"TALLIX_TERMINAL", "the terminal a program opens in, in place of xterm"},
    {"TALLIX_WRITE", "the word processor the manual opens in"},
    {"TALLIX_CONSOLE", "headless: the console the tests use, with TALLIX_KEYS and TALLIX_SCREENS"},
    {"TALLIX_KEYS", "the keys of the headless console"},
    {"TALLIX_SCREENS", "the file the headless console writes its screens to"},
    {"TALLIX_FAULT", "a file call the tests make fail"},
};

long long digitsat(const char* p) {
  long long t = 0;
  for (int i = 0; i < digits; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    t = t * 10 + (p[i] - '0');
  }
  return t;
}

// A text with each of its lines longer than 79 columns broken at its blanks.
std::string wrapped(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    while (line.size() > 79) {
      std::size_t cut = line.rfind(' ', 79);
      if (cut == std::string::npos || cut == 0) break;
      out += line.substr(0, cut) + "\n";
      line = line.substr(cut + 1);
    }
    out += line;
    if (end == std::string::npos) break;
    out += "\n";
    at = end + 1;
  }
  return out;
}

}  // namespace

long long source_time() { return digitsat(mark + mark_word.size()); }
const char* commit() { return TALLIX_COMMIT; }
bool changed() { return TALLIX_CHANGED != 0; }

std::string version(const char* name) {
  char when[40] = "an unknown time";
  std::time_t t = static_cast<std::time_t>(source_time());
  std::tm tm;
  if (t > 0 && ::gmtime_r(&t, &tm)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &tm);
  std::string v = std::string(name) + " (TALLIX " TALLIX_VERSION "): source of " + when +
                  ", commit " + commit();
  if (changed()) v += ", with changes not committed";
  return v + "\n";
}

std::string help(const Program& p) {
  std::string h = wrapped(std::string(p.name) + ": " + p.what) + "\n\n" + wrapped(p.started) + "\n";
  std::string_view names = p.settings;
  if (!names.empty()) h += "\nSettings it reads from the environment:\n";
  while (!names.empty()) {
    std::size_t end = names.find(' ');
    std::string_view n = names.substr(0, end);
    for (const Setting& s : settings)
      if (n == s.name) {
        char line[200];
        std::snprintf(line, sizeof line, "  %-22s %s", s.name, s.does);
        // a setting's words that run over go on below its text, not below its name
        std::string w = wrapped(line);
        for (std::size_t nl = w.find('\n'); nl != std::string::npos; nl = w.find('\n', nl + 1))
          w.insert(nl + 1, 25, ' ');
        h += w + "\n";
      }
    names = end == std::string_view::npos ? "" : names.substr(end + 1);
  }
  h += "\n  --help     this text\n  --version  the version of its source\n";
  return h;
}

void answer(int argc, char** argv, const Program& p) {
  bool wanthelp = false, wantversion = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) wanthelp = true;
    if (std::strcmp(argv[i], "--version") == 0) wantversion = true;
  }
  if (!wanthelp && !wantversion) return;
  std::string t = wanthelp ? help(p) : version(p.name);
  std::fwrite(t.data(), 1, t.size(), stdout);
  std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

long long file_source_time(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Read a block at a time, the end of the last block kept so that a mark across two is found.
  std::string keep;
  char buf[65536];
  long long found = -1;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      found = -1;
      break;
    }
    if (n == 0) break;
    keep.append(buf, static_cast<std::size_t>(n));
    std::size_t at = 0;
    while ((at = keep.find(mark_word, at)) != std::string::npos) {
      if (keep.size() - at < mark_word.size() + digits) break;
      long long t = digitsat(keep.data() + at + mark_word.size());
      if (t >= 0) found = t;
      at += mark_word.size();
    }
    if (found >= 0) break;
    std::size_t tail = mark_word.size() + digits;
    if (keep.size() > tail) keep.erase(0, keep.size() - tail);
  }
  ::close(fd);
  return found;
}

}  // namespace about
