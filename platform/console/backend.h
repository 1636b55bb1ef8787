// The seam between the screen model and the outside world. A display shows the screen and rings
// the bell; an input gives key bytes in DOS form. Only backend files include ncurses.
#pragma once
#include <memory>

#include "screen.h"

namespace console {

class Display {
 public:
  virtual ~Display() = default;
  // Brings the outside up to date with the screen; called when a key is awaited and at the end.
  virtual void present(const Screen& screen) = 0;
  virtual void bell() = 0;
  // Restores the outside as it was before the program (terminal modes, colours, cursor). Safe to
  // call more than once; after it, present() shows nothing.
  virtual void restore() {}
  // Ends the program with `status`: shows the last screen, restores the outside and ends the
  // process. A test's backend ends only the test's run, its own way.
  [[noreturn]] virtual void end_program(const Screen& last, int status);
};

class Input {
 public:
  virtual ~Input() = default;
  // The next key byte (0-255; an extended key is 0 and then its scan code; a character code
  // page 437 lacks is the wide key, followed by its UTF-8: widekey.h). Blocks.
  virtual int next_key() = 0;
  virtual bool key_waiting() = 0;
  // The next key byte as a program reads it: as next_key, but the UTF-8 after a wide key is
  // taken here and kept as wide(), the character of the last wide key read.
  int key();
  char32_t wide() const { return wide_; }

 private:
  bool scan_due_ = false;  // the last byte was the 0 of an extended key
  char32_t wide_ = 0;
};

struct Backend {
  std::unique_ptr<Display> display;
  std::unique_ptr<Input> input;
};

// The console's one screen and its backend, made on first use: the headless backend when the
// environment variable TALLIX_CONSOLE is "headless", the terminal otherwise.
// Every call that draws asks for the screen: after the first time, one test and no call.
extern Screen* screen_made;
Screen& first_screen();
inline Screen& the_screen() { return screen_made ? *screen_made : first_screen(); }
void install_backend(Backend backend);  // replaces the backend; for tests
Display& display();
Input& input();

}  // namespace console
