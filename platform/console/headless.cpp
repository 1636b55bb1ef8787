// The headless console: scripted keys, screens kept for reading.
#include "headless.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "backend.h"
#include "cp437.h"
#include "headless_env.h"

namespace console {
namespace {

struct State {
  bool in_process = false;
  std::string keys;
  std::size_t next = 0;
  std::vector<Screen> snapshots;
  int bells = 0;
  std::string screens_file;  // out of process: where the screens go
};

State& state() {
  static State s;
  return s;
}

void append_dump(const Screen& s) {
  const std::string& file = state().screens_file;
  if (file.empty()) return;
  if (std::FILE* out = std::fopen(file.c_str(), "ab")) {
    const std::string text = headless::dump(s);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
}

// A real program run from outside: its last screen joins the others when it ends, and it ends as
// any program does.
class ScriptDisplay : public Display {
 public:
  void present(const Screen&) override {}
  void bell() override { ++state().bells; }
  void restore() override {
    if (restored_) return;
    restored_ = true;
    append_dump(the_screen());
  }

 private:
  bool restored_ = false;
};

// A test driving the console in its own process: the program's end ends only the test's run, as
// headless::ProgramExit, so that the test sees the status and goes on.
class TestDisplay : public Display {
 public:
  void present(const Screen&) override {}
  void bell() override { ++state().bells; }
  [[noreturn]] void end_program(const Screen&, int status) override {
    throw headless::ProgramExit{status};
  }
};

class ScriptInput : public Input {
 public:
  int next_key() override {
    State& st = state();
    if (st.in_process) st.snapshots.push_back(the_screen());
    else append_dump(the_screen());
    if (st.next >= st.keys.size()) {
      if (st.in_process) throw headless::KeysExhausted{};
      // A program still waiting after its last key: end it so that a test never hangs.
      std::fflush(nullptr);
      std::_Exit(99);
    }
    return static_cast<unsigned char>(st.keys[st.next++]);
  }
  bool key_waiting() override { return state().next < state().keys.size(); }
};

}  // namespace

Backend make_headless_env_backend() {
  State& st = state();
  st.in_process = false;
  st.keys.clear();
  st.next = 0;
  if (const char* keys = std::getenv("TALLIX_KEYS")) {
    // Through the C library rather than a C++ stream, whose locale a program run on the
    // terminal never sets up: the script costs what the keys themselves cost.
    if (std::FILE* in = std::fopen(keys, "rb")) {
      char block[4096];
      for (std::size_t k; (k = std::fread(block, 1, sizeof block, in)) > 0;)
        st.keys.append(block, k);
      std::fclose(in);
    }
  }
  if (const char* screens = std::getenv("TALLIX_SCREENS")) st.screens_file = screens;
  Backend b;
  b.display = std::make_unique<ScriptDisplay>();
  b.input = std::make_unique<ScriptInput>();
  return b;
}

namespace headless {

void start(std::string keys) {
  State& st = state();
  st.in_process = true;
  st.keys = std::move(keys);
  st.next = 0;
  st.snapshots.clear();
  st.bells = 0;
  st.screens_file.clear();
  the_screen() = Screen{};
  Backend b;
  b.display = std::make_unique<TestDisplay>();
  b.input = std::make_unique<ScriptInput>();
  install_backend(std::move(b));
}

const Screen& screen() { return the_screen(); }
const std::vector<Screen>& snapshots() { return state().snapshots; }
int bells() { return state().bells; }
int keys_left() { return static_cast<int>(state().keys.size() - state().next); }

std::string dump(const Screen& s) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) out += utf8(cp437_to_unicode(s.at(c, r).ch));
    out += '\n';
  }
  out += "--\n";
  static const char* hex = "0123456789abcdef";
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      out += hex[s.at(c, r).attr >> 4];
      out += hex[s.at(c, r).attr & 15];
    }
    out += '\n';
  }
  out += "==\n";
  return out;
}

namespace {

// Decodes one UTF-8 line into code points.
std::vector<char32_t> decode(const std::string& line) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < line.size();) {
    unsigned char b = static_cast<unsigned char>(line[i]);
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t u = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len && i + k < line.size(); ++k)
      u = (u << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    out.push_back(u);
    i += len;
  }
  return out;
}

}  // namespace

std::vector<Screen> parse_dumps(const std::string& text) {
  std::vector<Screen> screens;
  std::istringstream in(text);
  std::string line;
  while (true) {
    std::vector<std::string> chars, attrs;
    while (chars.size() < kRows && std::getline(in, line)) chars.push_back(line);
    if (chars.size() < kRows || !std::getline(in, line) || line != "--") break;
    while (attrs.size() < kRows && std::getline(in, line)) attrs.push_back(line);
    if (attrs.size() < kRows || !std::getline(in, line) || line != "==") break;
    Screen s;
    for (int r = 1; r <= kRows; ++r) {
      std::vector<char32_t> cps = decode(chars[r - 1]);
      for (int c = 1; c <= kCols && c <= static_cast<int>(cps.size()); ++c) {
        int b = unicode_to_cp437(cps[c - 1]);
        s.at(c, r).ch = static_cast<std::uint8_t>(b < 0 ? '?' : b);
      }
      for (int c = 1; c <= kCols && 2 * c <= static_cast<int>(attrs[r - 1].size()); ++c)
        s.at(c, r).attr = static_cast<std::uint8_t>(std::stoi(attrs[r - 1].substr(2 * (c - 1), 2),
                                                              nullptr, 16));
    }
    screens.push_back(s);
  }
  return screens;
}

}  // namespace headless
}  // namespace console
