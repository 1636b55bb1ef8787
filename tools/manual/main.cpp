// manual-pictures: takes the screens of the manual's pictures from the programs again and puts
// the pictures into the manual.
//
//   manual-pictures SOURCE DIST [--kept] [NAME ...]
//
// SOURCE is the repository (tests/manual/pictures.txt, tests/manual/screens/, dist/WTALLIX.DOC),
// DIST the built distribution folder whose programs are run. Every picture of the table, or the
// ones named, is taken: a text screen from its runs on the headless console, written to
// screens/NAME.scr and drawn; the menu window from screens/NAME.png, which
// tools/manual/menu-window.sh takes on an X server. With --kept the screens kept are drawn as
// they are, nothing is run.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "MANPICS.h"
#include "headless.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void spit(const fs::path& p, const std::string& bytes) {
  fs::path work = p;
  work += ".new";
  {
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + work.string());
  }
  fs::rename(work, p);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: manual-pictures SOURCE DIST [--kept] [NAME ...]\n";
    return 2;
  }
  try {
    const fs::path source = argv[1], dist = argv[2];
    const fs::path screens = source / "tests/manual/screens", doc = source / "dist/WTALLIX.DOC";
    bool kept = false;
    std::vector<std::string> only;
    for (int i = 3; i < argc; ++i) {
      if (std::string(argv[i]) == "--kept") kept = true;
      else only.push_back(argv[i]);
    }
    std::string rtf = slurp(doc);
    const manpics::Font font = manpics::read_font(manpics::picture_font());
    for (const manpics::Picture& p : manpics::read_table(source / "tests/manual/pictures.txt")) {
      if (!only.empty() && std::find(only.begin(), only.end(), p.name) == only.end()) continue;
      std::string png, kept_bytes;
      if (p.kind == "window") {
        kept_bytes = slurp(screens / (p.name + ".png"));
        png = kept_bytes;
      } else {
        const fs::path scr = screens / (p.name + ".scr");
        if (!kept) spit(scr, console::headless::dump(manpics::take_screen(p, dist)));
        kept_bytes = slurp(scr);
        std::vector<console::Screen> s = console::headless::parse_dumps(kept_bytes);
        if (s.size() != 1) throw std::runtime_error(scr.string() + " does not hold one screen");
        png = manpics::png_of(manpics::draw_screen(s[0], font));
      }
      if (!manpics::place_picture(&rtf, p.name, manpics::crc32_of(kept_bytes), png, p.width_twips))
        throw std::runtime_error("the manual has no place for the picture " + p.name);
      std::cout << p.name << ": " << png.size() << " bytes\n";
    }
    spit(doc, rtf);
  } catch (const std::exception& e) {
    std::cerr << "manual-pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
