// What the harnesses share: the input laid down as a file in a folder of their own, and a reader
// run on the headless console, where a program's way out (a message and a key, or dos_exit)
// ends only that run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "dosfile.h"
#include "headless.h"

namespace tallix_fuzz {

// Writes the input to the file `name` in the harness's folder, which is the current folder from
// the first call on (so that tallix.def is found there), and gives the file's full path.
std::string put(const std::uint8_t* data, std::size_t size, const char* name);

// Runs `read` on a fresh headless console without keys. A way out of the program comes back as
// the headless console's exception; the files the reader left open are closed, as a program's
// end closes them.
template <class Read>
void run(Read read) {
  console::headless::start("");
  try {
    read();
  } catch (const console::headless::ProgramExit&) {
  } catch (const console::headless::KeysExhausted&) {
  }
  dos::fcloseall();
}

}  // namespace tallix_fuzz
