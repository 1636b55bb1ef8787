// The console's one screen and the choice of its backend.
#include "backend.h"

#include <cstdlib>
#include <cstring>

#include "finish.h"
#include "headless_env.h"
#include "terminal.h"

namespace console {
namespace {

Screen& screen_storage() {
  static Screen screen;
  return screen;
}

Backend& backend_storage() {
  static Backend backend;
  return backend;
}

void ensure_backend() {
  Backend& b = backend_storage();
  if (b.display && b.input) return;
  const char* kind = std::getenv("TALLIX_CONSOLE");
  if (kind && std::strcmp(kind, "headless") == 0)
    b = make_headless_env_backend();
  else
    b = make_terminal_backend();
  // A program that returns from main instead of ending through dos_exit still leaves the
  // terminal up to date and restored.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] {
      if (!headless_in_process()) finish_program(0);
    });
  }
}

}  // namespace

Screen& the_screen() { return screen_storage(); }

void install_backend(Backend backend) { backend_storage() = std::move(backend); }

Display& display() {
  ensure_backend();
  return *backend_storage().display;
}

Input& input() {
  ensure_backend();
  return *backend_storage().input;
}

}  // namespace console
