// The headless console for tests: keys come from a script and every screen is kept for reading.
//
// In a test binary: console::headless::start("keys") gives a fresh 80 x 25 screen and the script;
// dos_exit() then throws console::headless::ProgramExit, and a getch() after the last key throws
// console::headless::KeysExhausted, so that a test sees every way out.
//
// For a real program run from outside: TALLIX_CONSOLE=headless, TALLIX_KEYS=<file of key bytes>,
// TALLIX_SCREENS=<file> receives every screen shown at a key wait and the last one at the end,
// in the text form of dump(); a program still waiting after the last key ends with status 99.
#pragma once
#include <string>
#include <vector>

#include "screen.h"

namespace console::headless {

struct ProgramExit {
  int status;
};
struct KeysExhausted {};

void start(std::string keys);
const Screen& screen();                  // the screen now
const std::vector<Screen>& snapshots();  // the screen at every key wait, in order
int bells();                             // bells rung so far
int keys_left();

// A screen as text: 25 lines of UTF-8 characters, a line "--", 25 lines of 80 attribute bytes in
// hexadecimal (160 digits), and a line "==" after it.
std::string dump(const Screen& s);
std::vector<Screen> parse_dumps(const std::string& text);

}  // namespace console::headless
