// What the harnesses share: the input laid down as a file in a folder of their own, a reader run
// on the headless console, where a program's way out (a message and a key, or dos_exit) or a
// defect handed on ends only that run, and the faults that only a comparison shows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "SURVDATA.h"
#include "dosfile.h"
#include "headless.h"

namespace tallix_fuzz {

// Writes the input to the file `name` in the harness's folder, which is the current folder from
// the first call on (so that tallix.def is found there), and gives the file's full path.
std::string put(const std::uint8_t* data, std::size_t size, const char* name);

// The defect routine of the survey library's readers: the defect comes back as an exception, so
// that the run ends there as a program's failure screen ends its step.
struct Defect {
  const char* file;
  defkind what;
};
[[noreturn]] void defect(const char* file, const ::defect& what);

// A fault of the code under test that no sanitizer sees (two readers that disagree, an answer
// that does not come back as it went): said on the standard error, then the run aborts, so that
// libFuzzer keeps the input.
[[noreturn]] void fault(const char* what);

// The bytes of a file of the repository (dist/DEMO.PRO ...), read once; the run aborts when it
// is not there.
const std::string& source_file(const char* name);

// Runs `read` on a fresh headless console without keys. A way out of the program comes back as
// the headless console's exception, a defect as Defect; the files the reader left open are
// closed, as a program's end closes them. True when `read` returned.
template <class Read>
bool run(Read read) {
  console::headless::start("");
  bool done = false;
  try {
    read();
    done = true;
  } catch (const console::headless::ProgramExit&) {
  } catch (const console::headless::KeysExhausted&) {
  } catch (const Defect&) {
  }
  dos::fcloseall();
  return done;
}

}  // namespace tallix_fuzz
