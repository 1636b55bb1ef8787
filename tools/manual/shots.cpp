// The table of the manual's pictures, and the screens taken from the programs themselves: each
// run of a picture in a fresh copy of the distribution folder on the headless console.
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "MANPICS.h"
#include "program_run.h"

namespace manpics {

namespace fs = std::filesystem;

// Text passes through as it stands and a name in braces becomes its key: "A{UP}" gives three
// bytes, 'A', 0 and 72. The two-byte keys are built from character lists because a string literal
// would end at the zero.
std::string keys_of(const std::string& written) {
  static const std::map<std::string, std::string> named = {
      {"ENTER", "\r"},      {"ESC", "\x1b"},      {"BS", "\b"},         {"SP", " "},
      {"UP", {'\0', 72}},   {"DOWN", {'\0', 80}}, {"LEFT", {'\0', 75}}, {"RIGHT", {'\0', 77}},
      {"HOME", {'\0', 71}}, {"END", {'\0', 79}},  {"PGUP", {'\0', 73}}, {"PGDN", {'\0', 81}},
      {"DEL", {'\0', 83}},  {"F2", {'\0', 60}},
  };
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '{') {
      out += written[i];
      continue;
    }
    std::size_t end = written.find('}', i);
    auto k = end == std::string::npos ? named.end()
                                      : named.find(written.substr(i + 1, end - i - 1));
    // An unknown name and a brace left open both end here, so a plain '{' cannot be typed.
    if (k == named.end()) throw std::runtime_error("no such key: " + written.substr(i));
    out += k->second;
    i = end;
  }
  return out;
}

// Run and snapshot lines belong to the latest picture line above them, so order in the table
// matters. Faults are thrown with the file and line number.
std::vector<Picture> read_table(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<Picture> out;
  std::string line;
  int n = 0;
  auto fault = [&](const std::string& what) {
    throw std::runtime_error(file.string() + ":" + std::to_string(n) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ws(line);
    std::string word;
    if (!(ws >> word) || word[0] == '#') continue;
    if (word == "picture") {
      Picture p;
      if (!(ws >> p.name >> p.kind >> p.width_twips) || (p.kind != "screen" && p.kind != "window"))
        fault("picture NAME screen|window WIDTH-IN-TWIPS");
      out.push_back(p);
    } else if (out.empty()) {
      fault("a line before the first picture");
    } else if (word == "run") {
      Run r;
      if (!(ws >> r.program >> r.code)) fault("run PROGRAM CODE KEYS");
      std::string rest;
      std::getline(ws, rest);
      // Spaces before the keys are dropped but later ones are kept, so keys that begin with a
      // space need {SP}. A run may have no keys.
      std::size_t a = rest.find_first_not_of(' ');
      r.keys = keys_of(a == std::string::npos ? "" : rest.substr(a));
      out.back().runs.push_back(r);
    } else if (word == "snapshot") {
      if (!(ws >> out.back().snapshot)) fault("snapshot INDEX");
    } else {
      fault("unknown line: " + word);
    }
  }
  // This waits for the end of the table because runs come after their picture line.
  for (const Picture& p : out)
    if (p.kind == "screen" && p.runs.empty())
      throw std::runtime_error(p.name + ": a screen without a run");
  return out;
}

// The runs share one folder, so files left by one are there for the next. Each must show a screen,
// but only the last run's screens can be returned.
console::Screen take_screen(const Picture& p, const fs::path& dist) {
  std::string tmpl = (fs::temp_directory_path() / "tallix-manual-XXXXXX").string();
  // mkdtemp writes the finished name over the X's, so it needs a writable buffer ending in zero.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("no temporary folder");
  const fs::path dir = fs::path(buf.data()) / "WTLX";
  fs::copy(dist, dir, fs::copy_options::recursive);
  // Removes the temporary folder on return or on a later throw; the error_code form keeps
  // remove_all from throwing inside the destructor.
  struct Gone {
    fs::path p;
    ~Gone() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } gone{dir.parent_path()};

  tallix_test::Ran ran;
  for (const Run& r : p.runs) {
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(dir / "tallix.def", std::ios::binary | std::ios::trunc)
        << "\"current\"," << r.code << ",0";
    // No printer: a picture never depends on the printers of the machine it is taken on.
    ran = tallix_test::run_program(dir / r.program, dir, r.keys,
                                   {{"TALLIX_PRINT", "false"}, {"TALLIX_DRIVE_C", dir.string()}});
    if (ran.screens.empty())
      throw std::runtime_error(p.name + ": " + r.program + " showed no screen");
  }
  const int n = static_cast<int>(ran.screens.size());
  // A negative index counts from the end: with 5 screens, -1 gives 4, while -6 gives -1 and is
  // refused below.
  const int i = p.snapshot < 0 ? n + p.snapshot : p.snapshot;
  if (i < 0 || i >= n)
    throw std::runtime_error(p.name + ": no screen " + std::to_string(p.snapshot) + " of " +
                             std::to_string(n));
  return ran.screens[static_cast<std::size_t>(i)];
}

}  // namespace manpics
