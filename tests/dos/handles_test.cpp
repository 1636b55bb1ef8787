// Raw handles: copies made as the installer makes them, dates and times, permission bits, full
// disks, folders.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "dosfile.h"

namespace {

using dostest::DosFiles;
using dostest::exists;
using dostest::file_bytes;
using dostest::put_file;

using RawHandles = DosFiles;

// The installer's copy: 4096 bytes at a time, each write what the read gave, the source's date
// and time set on the copy before both are closed. The count of every read is kept.
bool copy(const char* src, const char* dst, std::vector<int>& reads) {
  static char buff[4096];
  int in = dos::open(src);
  if (in < 0) return false;
  int out = dos::creat(dst);
  if (out < 0) {
    dos::close(in);
    return false;
  }
  bool ok = true;
  for (;;) {
    int bytes = dos::read(in, buff, sizeof buff);
    reads.push_back(bytes);
    if (bytes <= 0) break;
    if (dos::write(out, buff, static_cast<unsigned>(bytes)) != bytes) ok = false;
  }
  dos::ftime t;
  if (dos::getftime(in, &t) != 0 || dos::setftime(out, &t) != 0) ok = false;
  dos::close(in);
  dos::close(out);
  return ok;
}

std::string pattern(std::size_t n) {  // every byte value, CR, LF and Ctrl-Z among them
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + 3) & 0xff);
  return s;
}

struct stat stat_of(const std::string& host) {
  struct stat st {};
  EXPECT_EQ(::stat(host.c_str(), &st), 0) << host;
  return st;
}

void set_mtime(const std::string& host, time_t sec, long nsec) {
  const struct timespec times[2] = {{sec, nsec}, {sec, nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

time_t local(int year, int month, int day, int hour, int min, int sec) {
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  tm.tm_isdst = -1;
  return ::mktime(&tm);
}

struct CopyCase {
  std::size_t length;
  std::size_t old_destination;  // bytes of a destination already there; 0 for none
  mode_t mode;
  std::vector<int> reads;
};

TEST_F(RawHandles, CopiesKeepBytesDateTimeAndPermissions) {
  const CopyCase cases[] = {
      {0, 0, 0644, {0}},
      {1, 0, 0600, {1, 0}},
      {4095, 0, 0644, {4095, 0}},
      {4096, 0, 0755, {4096, 0}},
      {4097, 0, 0755, {4096, 1, 0}},
      {3 * 4096 + 5, 0, 0700, {4096, 4096, 4096, 5, 0}},
      {4097, 20000, 0755, {4096, 1, 0}},  // an existing longer destination ends as long
      {0, 100, 0640, {0}},
  };
  time_t sec = local(1994, 3, 9, 6, 20, 0);
  for (const auto& k : cases) {
    const std::string what = std::to_string(k.length) + " bytes over " +
                             std::to_string(k.old_destination) + ", mode " + std::to_string(k.mode);
    const std::string src = pattern(k.length);
    put_file(a("WTALLIX.EXE"), src);
    ASSERT_EQ(::chmod(a("WTALLIX.EXE").c_str(), k.mode), 0);
    set_mtime(a("WTALLIX.EXE"), ++sec, 123456789);
    ::unlink(c("WTALLIX.EXE").c_str());
    if (k.old_destination) put_file(c("WTALLIX.EXE"), std::string(k.old_destination, 'o'));

    std::vector<int> reads;
    EXPECT_TRUE(copy("A:\\WTALLIX.EXE ", "C:\\WTALLIX.EXE ", reads)) << what;
    EXPECT_EQ(reads, k.reads) << what;
    EXPECT_EQ(file_bytes(c("WTALLIX.EXE")), src) << what;
    const struct stat st = stat_of(c("WTALLIX.EXE"));
    EXPECT_EQ(st.st_size, static_cast<off_t>(k.length)) << what;
    EXPECT_EQ(st.st_mtim.tv_sec, sec) << what;
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789) << what;
    EXPECT_EQ(st.st_mode & 07777, k.mode) << what;
  }
}

TEST_F(RawHandles, ACopyStaysAnOrdinaryWritableFile) {
  struct {
    mode_t source;
    mode_t copy;
  } const cases[] = {
      {0555, 0755},  // a program from a read-only medium stays runnable and can be replaced
      {0444, 0644},  {0400, 0600}, {04755, 0755},  // no set-user bit is carried
      {02711, 0711},
  };
  for (const auto& k : cases) {
    put_file(a("P"), "p");
    ASSERT_EQ(::chmod(a("P").c_str(), k.source), 0);
    ::unlink(c("P").c_str());
    std::vector<int> reads;
    EXPECT_TRUE(copy("A:\\P", "C:\\P", reads)) << std::oct << k.source;
    EXPECT_EQ(stat_of(c("P")).st_mode & 07777, k.copy) << std::oct << k.source;
    std::vector<int> again;
    EXPECT_TRUE(copy("A:\\P", "C:\\P", again)) << "a second installation over the first";
    ::chmod(a("P").c_str(), 0644);
    ::unlink(a("P").c_str());
  }
}

TEST_F(RawHandles, DateAndTimeFields) {
  put_file(c("F"), "f");
  set_mtime(c("F"), local(2003, 7, 15, 13, 45, 31), 500000000);
  int h = dos::open("C:\\F");
  ASSERT_GE(h, 0);
  dos::ftime t{};
  ASSERT_EQ(dos::getftime(h, &t), 0);
  EXPECT_EQ(t.ft_year, 23u);
  EXPECT_EQ(t.ft_month, 7u);
  EXPECT_EQ(t.ft_day, 15u);
  EXPECT_EQ(t.ft_hour, 13u);
  EXPECT_EQ(t.ft_min, 45u);
  EXPECT_EQ(t.ft_tsec, 15u);  // 31 seconds, to two seconds
  EXPECT_EQ(t.host_time.tv_sec, local(2003, 7, 15, 13, 45, 31));
  EXPECT_EQ(t.host_time.tv_nsec, 500000000);
  EXPECT_EQ(t.host_mode, stat_of(c("F")).st_mode & 07777);
  dos::close(h);

  // Fields changed after getftime count, the stale host time does not.
  put_file(c("G"), "g");
  int g = dos::creat("C:\\G");
  ASSERT_GE(g, 0);
  dos::ftime changed = t;
  changed.ft_year = 30;
  EXPECT_EQ(dos::setftime(g, &changed), 0);
  dos::close(g);
  EXPECT_EQ(stat_of(c("G")).st_mtim.tv_sec, local(2010, 7, 15, 13, 45, 30));
  EXPECT_EQ(stat_of(c("G")).st_mtim.tv_nsec, 0);

  // Fields alone, as a DOS program fills them; the permission bits stay.
  ASSERT_EQ(::chmod(c("G").c_str(), 0640), 0);
  dos::ftime fields{};
  fields.ft_year = 19;
  fields.ft_month = 12;
  fields.ft_day = 31;
  fields.ft_hour = 23;
  fields.ft_min = 59;
  fields.ft_tsec = 29;
  g = dos::open("C:\\G");
  ASSERT_GE(g, 0);
  EXPECT_EQ(dos::setftime(g, &fields), 0);
  dos::close(g);
  EXPECT_EQ(stat_of(c("G")).st_mtim.tv_sec, local(1999, 12, 31, 23, 59, 58));
  EXPECT_EQ(stat_of(c("G")).st_mode & 07777, 0640u);
}

TEST_F(RawHandles, DatesOutsideTheDosRangeGiveItsEnds) {
  struct {
    time_t when;
    unsigned year, month, day, hour, min, tsec;
  } const cases[] = {
      {local(1975, 6, 1, 12, 0, 0), 0, 1, 1, 0, 0, 0},
      {local(2110, 6, 1, 12, 0, 0), 127, 12, 31, 23, 59, 29},
      {local(1980, 1, 1, 0, 0, 1), 0, 1, 1, 0, 0, 0},
      {local(2107, 12, 31, 23, 59, 59), 127, 12, 31, 23, 59, 29},
  };
  for (const auto& k : cases) {
    put_file(c("D"), "d");
    set_mtime(c("D"), k.when, 0);
    int h = dos::open("C:\\D");
    ASSERT_GE(h, 0);
    dos::ftime t{};
    ASSERT_EQ(dos::getftime(h, &t), 0);
    dos::close(h);
    EXPECT_EQ(
        (std::vector<unsigned>{t.ft_year, t.ft_month, t.ft_day, t.ft_hour, t.ft_min, t.ft_tsec}),
        (std::vector<unsigned>{k.year, k.month, k.day, k.hour, k.min, k.tsec}))
        << k.when;
    EXPECT_EQ(t.host_time.tv_sec, k.when);
  }
}

TEST_F(RawHandles, AFullDiskGivesAShortWrite) {
  // Nothing fits: the count written is 0, as DOS gives it, not an error.
  const std::string data = pattern(4096);
  int h = dos::creat("/dev/full");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, data.data(), 4096), 0);
  EXPECT_EQ(dos::write(h, data.data(), 1), 0);
  EXPECT_EQ(dos::close(h), 0);

  // A file that may grow only to 5000 bytes: the first write is cut short and says so.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 5000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  h = dos::creat("C:\\BIG.DTA");
  int first = dos::write(h, data.data(), 4096);
  int second = dos::write(h, data.data(), 4096);
  int third = dos::write(h, data.data(), 4096);
  dos::close(h);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(first, 4096);
  EXPECT_EQ(second, 5000 - 4096);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(file_bytes(c("BIG.DTA")), data + data.substr(0, 5000 - 4096));

  // An error is not a full disk: a handle open only for reading gives -1.
  put_file(c("IN.DTA"), "in");
  h = dos::open("C:\\IN.DTA");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, data.data(), 4096), -1);
  dos::close(h);
  EXPECT_EQ(file_bytes(c("IN.DTA")), "in");
}

TEST_F(RawHandles, OpeningFailsAsOnDos) {
  EXPECT_EQ(dos::open("A:\\MISSING.EXE "), -1);
  EXPECT_EQ(dos::open("C:\\"), -1) << "a folder";
  EXPECT_EQ(dos::open("B:\\WTALLIX.EXE"), -1) << "drive not ready";
  EXPECT_EQ(dos::creat("B:\\WTALLIX.EXE"), -1);
  EXPECT_EQ(dos::creat("C:\\NODIR\\WTALLIX.EXE"), -1) << "a missing target folder";
  EXPECT_EQ(dos::creat("C:\\"), -1);

  put_file(c("RO.EXE"), "keep");
  ASSERT_EQ(::chmod(c("RO.EXE").c_str(), 0444), 0);
  EXPECT_EQ(dos::creat("C:\\RO.EXE"), -1) << "a read-only destination";
  EXPECT_EQ(file_bytes(c("RO.EXE")), "keep");

  int w = dos::creat("C:\\NEW.EXE");
  ASSERT_GE(w, 0);
  char b[4];
  EXPECT_EQ(dos::read(w, b, sizeof b), -1) << "a handle made for writing";
  dos::close(w);
  EXPECT_EQ(stat_of(c("NEW.EXE")).st_mode & 0200, 0200u) << "an ordinary writable file";

  dos::ftime t{};
  EXPECT_EQ(dos::read(-1, b, sizeof b), -1);
  EXPECT_EQ(dos::write(-1, b, sizeof b), -1);
  EXPECT_EQ(dos::close(-1), -1);
  EXPECT_EQ(dos::getftime(-1, &t), -1);
  EXPECT_EQ(dos::setftime(-1, &t), -1);
  int r = dos::open("C:\\NEW.EXE");
  ASSERT_GE(r, 0);
  EXPECT_EQ(dos::getftime(r, nullptr), -1);
  EXPECT_EQ(dos::setftime(r, nullptr), -1);
  EXPECT_EQ(dos::read(r, nullptr, 4), -1);
  EXPECT_EQ(dos::read(r, b, sizeof b), 0);
  dos::close(r);
}

TEST_F(DosFiles, MakeAFolder) {
  struct {
    const char* path;
    int result;
    const char* made;  // the folder that must exist afterwards, under C:
  } const cases[] = {
      {"C:\\WTLX", 0, "WTLX"},
      {"C:\\WTLX", -1, "WTLX"},  // already there
      {"c:\\wtlx", -1, "WTLX"},  // there, in another case
      {"C:\\NEW\\", 0, "NEW"},
      {"\\DATA  ", 0, "DATA"},
      {"C:\\WTLX\\SUB", 0, "WTLX/SUB"},  // one level at a time
      {"C:\\NO\\SUB", -1, nullptr},      // a missing parent
      {"B:\\WTLX", -1, nullptr},         // a drive that is not ready
      {"C:\\", -1, ""},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(dos::mkdir(k.path), k.result) << k.path;
    if (k.made) {
      struct stat st {};
      EXPECT_EQ(::stat(c(k.made).c_str(), &st), 0) << k.path;
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << k.path;
    }
  }
  EXPECT_FALSE(exists(c("NO")));
  EXPECT_FALSE(exists(c("wtlx")));
}

}  // namespace
