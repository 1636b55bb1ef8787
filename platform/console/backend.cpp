// The console's one screen, the choice of its backend, and the end of the program.
#include "backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "headless_env.h"
#include "widekey.h"
#include "terminal.h"

namespace console {

void Display::end_program(const Screen& last, int status) {
  present(last);
  restore();
  std::exit(status);
}

int Input::key() {
  int k = next_key() & 0xFF;
  if (!scan_due_) {
    scan_due_ = k == 0;
    return k;
  }
  scan_due_ = false;
  if (k != kWideScan) return k;
  // The character in UTF-8; U+FFFD when the bytes are no character.
  int b = next_key() & 0xFF;
  int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  char32_t u = more < 0 ? 0xFFFD : more == 0 ? b : static_cast<char32_t>(b & (0x3F >> more));
  for (int i = 0; i < more; ++i) {
    int c = next_key() & 0xFF;
    if ((c & 0xC0) != 0x80) {
      u = 0xFFFD;
      break;
    }
    u = (u << 6) | static_cast<char32_t>(c & 0x3F);
  }
  wide_ = u;
  return k;
}

namespace {

Screen& screen_storage() {
  static Screen screen;
  return screen;
}

Backend& backend_storage() {
  static Backend backend;
  return backend;
}

// Set once a test has put a backend of its own in place: the console's end is then the test's.
bool installed_by_hand = false;
// Set while the process is ending through exit.
bool exiting = false;

// No terminal to show the program on: the reason once, on the error output, and the end. Inside
// exit the other exit hooks have run or are running, so the process ends at once.
[[noreturn]] void no_terminal(const std::string& why) {
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr, "%s\n", why.c_str());
  }
  std::fflush(nullptr);
  if (exiting) std::_Exit(1);
  exiting = true;  // the exit hooks see the end coming and leave the terminal alone
  std::exit(1);
}

void ensure_backend();

// The process is ending through exit, from dos_exit or a return from main: the last screen is
// shown and the outside restored, once; after the backend's own end_program nothing more shows.
void program_ending() {
  if (exiting) return;
  exiting = true;
  if (installed_by_hand) return;
  Display& d = display();
  d.present(the_screen());
  d.restore();
}

void ensure_backend() {
  Backend& b = backend_storage();
  if (b.display && b.input) return;
  const char* kind = std::getenv("TALLIX_CONSOLE");
  if (kind && std::strcmp(kind, "headless") == 0) {
    b = make_headless_env_backend();
  } else {
    std::string why;
    b = make_terminal_backend(why);
    if (!b.display) no_terminal(why);
  }
  // A program that returns from main instead of ending through dos_exit still leaves the
  // terminal up to date and restored. Registered after the backend is made, so that it comes
  // before the backend's own restoring at exit.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(program_ending);
  }
}

// A program that draws and returns from main before it has awaited any key has no backend yet:
// at exit it gets one, to show its last screen.
void watch_program_end() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  backend_storage();  // both made before the hook, so that they are still there when it runs
  screen_storage();
  std::atexit(program_ending);
}

}  // namespace

Screen* screen_made = nullptr;

Screen& first_screen() {
  watch_program_end();
  screen_made = &screen_storage();
  return *screen_made;
}

void install_backend(Backend backend) {
  installed_by_hand = true;
  backend_storage() = std::move(backend);
}

Display& display() {
  ensure_backend();
  return *backend_storage().display;
}

Input& input() {
  ensure_backend();
  return *backend_storage().input;
}

}  // namespace console
