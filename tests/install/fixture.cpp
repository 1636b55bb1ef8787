/*
 * Gives an installer test its disks and judges what the installer left on them. SetUp makes the
 * drive folders and the variables that lead to them, package() fills A:, run() plays the keys, and
 * copied() compares the result. A file's bytes, time and mode are computed from its index k, so
 * copied() works out afresh what to expect and does not read the source. SetUp must come before
 * package(), and package() before copied() can succeed.
 */
#include "fixture.h"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "INSTALL.h"
#include "headless.h"
#include "screen_test.h"

namespace install_test {

// The position is the k used throughout: sizes() pairs lengths with it, mode_of() takes 0 to 6 for
// the programs and the library, and tests name 5, 7, 8 and 9 directly. Reordering the names means
// changing those too.
const char* const names[12] = {
    "WTALLIX.EXE",  "TLXINFO.EXE", "TLXMAKE.EXE", "TLXRESP.EXE", "TLXADD.EXE",  "INSTALL.EXE",
    "BC450RTL.DLL", "DEMO.PRO",    "DEMO.DTA",    "WTALLIX.DOC", "WTALLIX.ICO", "README.TXT",
};

namespace {

fs::path make_temp() {
  std::string tmpl = (fs::temp_directory_path() / "tallix-install-XXXXXX").string();
  // mkdtemp writes the chosen letters over the X's, so it needs a writable copy with its own
  // terminating null.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("no temporary folder");
  return buf.data();
}

void remove_temp(const fs::path& p) {
  std::error_code ec;
  // The error_code form reports a failure without throwing, which matters because ~TempDir calls
  // this.
  fs::remove_all(p, ec);
}

}  // namespace

TempDir::TempDir() : path(make_temp()) {}
TempDir::~TempDir() { remove_temp(path); }

void Drives::SetUp() {
  root_ = make_temp();
  // Only the drives made here exist for the tests, whatever the environment holds.
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::string var = std::string("TALLIX_DRIVE_") + l;
    unsetenv(var.c_str());
  }
  for (char l : std::string("ACDEF")) {
    fs::create_directory(drive(l));
    std::string var = std::string("TALLIX_DRIVE_") + l;
    setenv(var.c_str(), drive(l).c_str(), 1);
  }
}

void Drives::TearDown() {
  for (char l : std::string("ACDEF")) {
    std::string var = std::string("TALLIX_DRIVE_") + l;
    unsetenv(var.c_str());
  }
  remove_temp(root_);
}

// Sizes round the 4096-byte buffer: empty, one byte short, exact, one over, several buffers.
const std::vector<std::size_t>& Drives::sizes() {
  // Entry k belongs to names[k]: WTALLIX.EXE gets 9000 bytes, two full buffers and 808 more, and
  // INSTALL.EXE 12288, exactly three buffers.
  static const std::vector<std::size_t> s = {9000, 4095, 4096, 4097,  0,   12288,
                                             1,    700,  1300, 20000, 766, 310};
  return s;
}

// Every byte value occurs, CR, LF and Ctrl-Z among them, so that any translation shows.
std::string Drives::bytes_of(int k, std::size_t size) {
  // The i / 251 term breaks the repeat after 256 bytes: bytes 4096 apart differ by 16 or 17, so a
  // buffer written twice or out of order shows.
  std::string b(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    b[i] = static_cast<char>((i * 7 + k * 31 + i / 251) & 0xFF);
  return b;
}

// Distinct times in the past, each with its own nanoseconds.
struct timespec Drives::time_of(int k) {
  // For k = 2 this is two days and 6 seconds past the base, with 123458789 nanoseconds. The odd
  // last digits expose a copy that keeps whole microseconds.
  return {981173106 + k * 86400 + k * 3, 123456789 + k * 1000};
}

mode_t Drives::mode_of(int k) {
  if (k <= 6) return k == 5 ? 0700 : 0755;  // the programs and the library stay runnable
  if (k == 11) return 0444;                 // a read-only file on the diskette
  return k == 8 ? 0600 : 0644;
}

// The order matters: writing would change the time, and a file already 0444 could refuse the
// write. A failed ASSERT leaves this function but not the calling test.
void Drives::package() {
  for (int k = 0; k < 12; ++k) {
    fs::path p = drive('A') / names[k];
    spit(p, bytes_of(k, sizes()[k]));
    ASSERT_EQ(::chmod(p.c_str(), mode_of(k)), 0);
    const struct timespec t[2] = {{0, UTIME_OMIT}, time_of(k)};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
  }
}

::testing::AssertionResult Drives::copied(const fs::path& dir, int k) const {
  fs::path p = dir / names[k];
  struct stat st;
  // A missing file must be caught here, since slurp() returns an empty string for it and that
  // would equal the empty TLXADD.EXE.
  if (::stat(p.c_str(), &st) != 0) return ::testing::AssertionFailure() << names[k] << " missing";
  if (slurp(p) != bytes_of(k, sizes()[k]))
    return ::testing::AssertionFailure() << names[k] << " differs from its source";
  struct timespec t = time_of(k);
  if (st.st_mtim.tv_sec != t.tv_sec || st.st_mtim.tv_nsec != t.tv_nsec)
    return ::testing::AssertionFailure()
           << names[k] << " has time " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec << ", not "
           << t.tv_sec << "." << t.tv_nsec;
  // A copy is an ordinary file its owner may write, so that a later install can replace it.
  mode_t want = mode_of(k) | S_IWUSR;
  // README.TXT, 0444 on the diskette, must arrive as 0644. The mask drops the file type bits.
  if ((st.st_mode & 07777) != want)
    return ::testing::AssertionFailure()
           << names[k] << " has mode 0" << std::oct << (st.st_mode & 07777) << ", not 0" << want;
  return ::testing::AssertionSuccess();
}

Outcome Drives::run(const std::string& keys) {
  Outcome o;
  int st = tallix_test::on_console([] { install_main(); }, keys);
  // Zero or more is the exit status and -1 means the keys ran out; another negative value leaves
  // both flags false.
  o.exited = st >= 0;
  if (o.exited) o.status = st;
  o.exhausted = st == -1;
  return o;
}

std::map<std::string, std::string> Drives::drives_env() const {
  std::map<std::string, std::string> env;
  for (char l : std::string("ACDEF")) env[std::string("TALLIX_DRIVE_") + l] = drive(l).string();
  return env;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream closes on return, so the data is out before package() sets the time.
void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields an empty range and no exception.
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// row_text takes the last column inclusively: from 10 with len 7 reads columns 10 to 16.
std::string cols(const console::Screen& s, int row, int from, int len) {
  return tallix_test::row_text(s, row, from, from + len - 1);
}

}  // namespace install_test
