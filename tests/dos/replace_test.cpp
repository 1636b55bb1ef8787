// Work files: written under a work name and put in place when whole, alone or together; dropped
// when closed any other way; the sweep of leftovers; a kill and a failure at every host call.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "dosfile.h"
#include "hostfile.h"
#include "replace.h"

namespace {

using dostest::DosFiles;
using dostest::exists;
using dostest::file_bytes;
using dostest::put_file;

using WorkFiles = DosFiles;

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

std::vector<std::string> work_names(const std::string& dir) {
  std::vector<std::string> w;
  for (const auto& n : names_in(dir))
    if (dos::isworknm(n.c_str())) w.push_back(n);
  return w;
}

mode_t mode_of(const std::string& host) {
  struct stat st {};
  EXPECT_EQ(::lstat(host.c_str(), &st), 0) << host;
  return st.st_mode;
}

// Whether some program holds the file's lock: a lock of our own cannot be had then.
bool held(const std::string& host) {
  int fd = ::open(host.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

TEST_F(WorkFiles, ATargetIsReplacedOnlyWhenWhole) {
  put_file(c("COMBINED.DTA"), "old\r\n");
  ASSERT_EQ(::chmod(c("COMBINED.DTA").c_str(), 0640), 0);
  // The name as the user typed it: the existing file is found whatever its case.
  dos::Stream* f = dos::fopenwork("c:\\combined.dta", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fputs("14,2,0,4,6\n", f), 0);
  EXPECT_EQ(dos::fflush(f), 0);
  // While it is written: the old file as it was, and beside it one work file, held.
  std::vector<std::string> w = work_names(c());
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].size(), 12u) << "~TX, five digits, .TMP: " << w[0];
  EXPECT_TRUE(held(c(w[0])));
  EXPECT_EQ(file_bytes(c("COMBINED.DTA")), "old\r\n");
  EXPECT_EQ(dos::sweep("C:"), 0) << "a work file being written is no leftover";
  EXPECT_TRUE(exists(c(w[0])));

  EXPECT_EQ(dos::fputwork(f), 0);
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"COMBINED.DTA"}));
  EXPECT_EQ(file_bytes(c("COMBINED.DTA")), "14,2,0,4,6\r\n");
  EXPECT_EQ(mode_of(c("COMBINED.DTA")) & 0777, 0640u) << "as private as the old one";
  EXPECT_EQ(dos::fclose(f), dos::EOF_) << "the stream is closed";

  // Raw, and a target that does not exist yet.
  f = dos::fopenwork("C:\\NEW.BIN", "wb");
  ASSERT_NE(f, nullptr);
  dos::fputs("a\nb\r\n", f);
  EXPECT_EQ(dos::fputwork(f), 0);
  EXPECT_EQ(file_bytes(c("NEW.BIN")), "a\nb\r\n");
  EXPECT_TRUE(work_names(c()).empty());

  EXPECT_EQ(dos::fopenwork("C:\\X", "r"), nullptr);
  EXPECT_EQ(dos::fopenwork("C:\\X", "a"), nullptr);
  EXPECT_EQ(dos::fopenwork(nullptr, "w"), nullptr);
  EXPECT_EQ(dos::fputwork(nullptr), dos::EOF_);
}

TEST_F(WorkFiles, ALinkIsReplacedNeverWrittenThrough) {
  put_file(a("mine.txt"), "the user's");
  ASSERT_EQ(::symlink(a("mine.txt").c_str(), c("README.TXT").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/full", c("FULL.TXT").c_str()), 0);
  for (const char* target : {"C:\\README.TXT", "C:\\FULL.TXT"}) {
    dos::Stream* f = dos::fopenwork(target, "w");
    ASSERT_NE(f, nullptr) << target;
    dos::fputs("new\n", f);
    EXPECT_EQ(dos::fputwork(f), 0) << target;
  }
  EXPECT_TRUE(S_ISREG(mode_of(c("README.TXT"))));
  EXPECT_TRUE(S_ISREG(mode_of(c("FULL.TXT"))));
  EXPECT_EQ(file_bytes(c("README.TXT")), "new\r\n");
  EXPECT_EQ(file_bytes(a("mine.txt")), "the user's");
}

TEST_F(WorkFiles, TargetsThatCannotBeReplaced) {
  put_file(c("RO.DTA"), "kept");
  ASSERT_EQ(::chmod(c("RO.DTA").c_str(), 0444), 0);
  ASSERT_EQ(::mkdir(c("DIR.DTA").c_str(), 0755), 0);
  struct {
    const char* target;
    const char* cause;
  } const cases[] = {
      {"C:\\RO.DTA", "The file is read-only"},           {"C:\\DIR.DTA", "A folder has that name"},
      {"C:\\NEWDIR\\", "A folder has that name"},        {"B:\\X.DTA", "The drive is not ready"},
      {"C:\\NODIR\\X.DTA", "The folder does not exist"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(dos::fopenwork(k.target, "w"), nullptr) << k.target;
    EXPECT_STREQ(dos::cause(), k.cause) << k.target;
    EXPECT_EQ(dos::creatwork(k.target), -1) << k.target;
    EXPECT_STREQ(dos::cause(), k.cause) << k.target;
  }
  EXPECT_EQ(file_bytes(c("RO.DTA")), "kept");
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"RO.DTA", "DIR.DTA"}));

  // Made read-only while its new form was written: it stays, and the work file goes.
  put_file(c("LATE.DTA"), "old");
  dos::Stream* f = dos::fopenwork("C:\\LATE.DTA", "w");
  ASSERT_NE(f, nullptr);
  dos::fputs("new", f);
  ASSERT_EQ(::chmod(c("LATE.DTA").c_str(), 0444), 0);
  EXPECT_EQ(dos::fputwork(f), dos::EOF_);
  EXPECT_STREQ(dos::cause(), "The file is read-only");
  EXPECT_EQ(file_bytes(c("LATE.DTA")), "old");
  EXPECT_TRUE(work_names(c()).empty());
}

// A folder the user may not write: the cause says so. Run by the super-user, the call is made as
// the user nobody, for whom the folder's permission bits count.
TEST_F(WorkFiles, AFolderThatCannotBeWritten) {
  ASSERT_EQ(::chmod(root().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(c("RO").c_str(), 0555), 0);
  put_file(c("RO/OLD.DTA"), "old");
  ASSERT_EQ(::chmod(c("RO").c_str(), 0555), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(2);
    dos::Stream* f = dos::fopenwork("C:\\RO\\OLD.DTA", "w");
    ::_exit(!f && std::strcmp(dos::cause(), "The folder cannot be written") == 0 ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "status " << st;
  EXPECT_EQ(file_bytes(c("RO/OLD.DTA")), "old");
  EXPECT_EQ(names_in(c("RO")), (std::set<std::string>{"OLD.DTA"}));
  ::chmod(c("RO").c_str(), 0755);
}

TEST_F(WorkFiles, ClosedAnyOtherWayItIsDropped) {
  put_file(c("A.DTA"), "old");
  dos::Stream* f = dos::fopenwork("C:\\A.DTA", "w");
  dos::fputs("new", f);
  EXPECT_EQ(dos::fclose(f), 0);
  dos::Stream* g = dos::fopenwork("C:\\A.DTA", "w");
  dos::Stream* plain = dos::fopen("C:\\B.DTA", "w");
  dos::fputs("new", g);
  dos::fputs("plain", plain);
  EXPECT_EQ(dos::fcloseall(), 2);
  int h = dos::creatwork("C:\\A.DTA");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, "new", 3), 3);
  EXPECT_EQ(dos::close(h), 0);
  EXPECT_EQ(file_bytes(c("A.DTA")), "old");
  EXPECT_EQ(file_bytes(c("B.DTA")), "plain");
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"A.DTA", "B.DTA"}));
}

// A work file still open when the program ends is removed as it ends.
TEST_F(WorkFiles, TheEndOfTheProgramDropsItToo) {
  put_file(c("A.DTA"), "old");
  pid_t pid = ::fork();
  if (pid == 0) {
    dos::Stream* f = dos::fopenwork("C:\\A.DTA", "w");
    int h = dos::creatwork("C:\\A.DTA");
    dos::fputs("new", f);
    dos::write(h, "new", 3);
    std::exit(f && h >= 0 ? 0 : 1);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"A.DTA"}));
  EXPECT_EQ(file_bytes(c("A.DTA")), "old");
}

TEST_F(WorkFiles, ARawCopyKeepsItsSourcesDateTimeAndModes) {
  put_file(a("P.EXE"), std::string(5000, 'p'));
  ASSERT_EQ(::chmod(a("P.EXE").c_str(), 0755), 0);
  const struct timespec when[2] = {{0, UTIME_OMIT}, {763212345, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, a("P.EXE").c_str(), when, 0), 0);
  put_file(c("P.EXE"), "older");
  ASSERT_EQ(::chmod(c("P.EXE").c_str(), 0600), 0);
  int in = dos::open("A:\\P.EXE");
  int out = dos::creatwork("C:\\P.EXE");
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  char buf[4096];
  for (int n; (n = dos::read(in, buf, sizeof buf)) > 0;) ASSERT_EQ(dos::write(out, buf, n), n);
  dos::ftime t;
  ASSERT_EQ(dos::getftime(in, &t), 0);
  ASSERT_EQ(dos::setftime(out, &t), 0);
  dos::close(in);
  EXPECT_EQ(dos::putwork(out), 0);
  EXPECT_EQ(dos::putwork(out), -1) << "put in place once";
  struct stat st {};
  ASSERT_EQ(::stat(c("P.EXE").c_str(), &st), 0);
  EXPECT_EQ(file_bytes(c("P.EXE")), std::string(5000, 'p'));
  EXPECT_EQ(st.st_mtim.tv_sec, 763212345);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"P.EXE"}));
}

TEST_F(WorkFiles, AFullDiskLeavesTheOldFile) {
  put_file(c("A.DTA"), "old");
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 6000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  dos::Stream* f = dos::fopenwork("C:\\A.DTA", "w");
  ASSERT_NE(f, nullptr);
  for (int i = 0; i < 1000; ++i) dos::fprintf(f, "%d,%d\n", i, i);
  EXPECT_EQ(dos::fflush(f), dos::EOF_);
  EXPECT_STREQ(dos::cause(), "The disk is full");
  EXPECT_EQ(dos::fputwork(f), dos::EOF_);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(file_bytes(c("A.DTA")), "old");
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"A.DTA"}));
}

TEST_F(WorkFiles, TwoFilesPutInPlaceTogether) {
  auto begin_pair = [](dos::Stream* pair[2]) {
    pair[0] = dos::fopenwork("C:\\S.DTA", "w");
    pair[1] = dos::fopenwork("C:\\S.PRO", "w");
    ASSERT_TRUE(pair[0] && pair[1]);
    dos::fputs("new data\n", pair[0]);
    dos::fputs("new profile\n", pair[1]);
  };
  put_file(c("S.DTA"), "old data");
  put_file(c("S.PRO"), "old profile");
  dos::Stream* pair[2];
  begin_pair(pair);
  EXPECT_EQ(dos::fputworks(pair, 2), 0);
  EXPECT_EQ(file_bytes(c("S.DTA")), "new data\r\n");
  EXPECT_EQ(file_bytes(c("S.PRO")), "new profile\r\n");
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"S.DTA", "S.PRO"}));

  // One that cannot be replaced: neither is, and the number tells which.
  put_file(c("S.DTA"), "old data");
  put_file(c("S.PRO"), "old profile");
  begin_pair(pair);
  ASSERT_EQ(::chmod(c("S.PRO").c_str(), 0444), 0);
  EXPECT_EQ(dos::fputworks(pair, 2), 2);
  EXPECT_EQ(file_bytes(c("S.DTA")), "old data");
  EXPECT_EQ(file_bytes(c("S.PRO")), "old profile");
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"S.DTA", "S.PRO"}));
  ::chmod(c("S.PRO").c_str(), 0644);

  // Together means in one folder.
  ASSERT_EQ(::mkdir(c("SUB").c_str(), 0755), 0);
  dos::Stream* apart[2] = {dos::fopenwork("C:\\S.DTA", "w"), dos::fopenwork("C:\\SUB\\S.PRO", "w")};
  EXPECT_EQ(dos::fputworks(apart, 2), 2);
  EXPECT_EQ(file_bytes(c("S.DTA")), "old data");
  EXPECT_TRUE(names_in(c("SUB")).empty());
  EXPECT_EQ(dos::fputworks(nullptr, 0), 0);
}

// Raw work files put in place one after the other, flushed at once: a failure keeps those before
// it in place and drops the rest; a kill at any step leaves each target old or new, whole.
TEST_F(WorkFiles, RawCopiesPutInPlaceOneAfterTheOther) {
  const char* names[3] = {"C:\\ONE.EXE", "C:\\TWO.EXE", "C:\\THREE.EXE"};
  auto copies = [&](int h[3]) {
    for (int k = 0; k < 3; ++k) {
      h[k] = dos::creatwork(names[k]);
      ASSERT_GE(h[k], 0);
      std::string bytes(3000 * (k + 1), static_cast<char>('a' + k));
      ASSERT_EQ(dos::write(h[k], bytes.data(), static_cast<unsigned>(bytes.size())),
                static_cast<int>(bytes.size()));
    }
  };
  auto old = [&] {
    put_file(c("ONE.EXE"), "old one");
    put_file(c("TWO.EXE"), "old two");
    put_file(c("THREE.EXE"), "old three");
  };
  old();
  int h[3];
  copies(h);
  EXPECT_EQ(dos::putworks(h, 3), 0);
  EXPECT_EQ(file_bytes(c("ONE.EXE")), std::string(3000, 'a'));
  EXPECT_EQ(file_bytes(c("THREE.EXE")), std::string(9000, 'c'));
  EXPECT_EQ(names_in(c()).size(), 3u);

  old();
  copies(h);
  ASSERT_EQ(::chmod(c("TWO.EXE").c_str(), 0444), 0);
  EXPECT_EQ(dos::putworks(h, 3), 2);
  EXPECT_EQ(file_bytes(c("ONE.EXE")), std::string(3000, 'a'));
  EXPECT_EQ(file_bytes(c("TWO.EXE")), "old two");
  EXPECT_EQ(file_bytes(c("THREE.EXE")), "old three");
  EXPECT_EQ(names_in(c()).size(), 3u) << "no work file is left";
  ::chmod(c("TWO.EXE").c_str(), 0644);

  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200);
    old();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("TALLIX_FAULT", ("step:" + std::to_string(n) + ":kill").c_str(), 1);
      dos::hostfile::fault_restart();
      int k[3];
      for (int i = 0; i < 3; ++i) {
        k[i] = dos::creatwork(names[i]);
        std::string bytes(3000 * (i + 1), static_cast<char>('a' + i));
        if (k[i] < 0 || dos::write(k[i], bytes.data(), static_cast<unsigned>(bytes.size())) < 0)
          ::_exit(3);
      }
      ::_exit(dos::putworks(k, 3) == 0 ? 0 : 3);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    const char* olds[3] = {"old one", "old two", "old three"};
    for (int i = 0; i < 3; ++i) {
      std::string got = file_bytes(c(std::string(names[i] + 3)));
      EXPECT_TRUE(got == olds[i] || got == std::string(3000 * (i + 1), static_cast<char>('a' + i)))
          << names[i] << " killed at step " << n;
    }
    dos::sweep("C:");
    EXPECT_EQ(names_in(c()).size(), 3u) << "killed at step " << n;
    if (WIFEXITED(st)) {
      EXPECT_EQ(WEXITSTATUS(st), 0);
      break;
    }
  }
}

TEST(WorkNames, WhatIsAWorkName) {
  struct {
    const char* name;
    bool work;
  } const cases[] = {
      {"~TX00000.TMP", true},  {"~tx00042.tmp", true},   {"~Tx99999.Tmp", true},
      {"~TX1.TMP", false},     {"~tx42.tmp", false},     {"~TX9999.TMP", false},
      {"~TX.TMP", false},      {"~TX123456.TMP", false}, {"~TX0000A.TMP", false},
      {"~TX00001.DTA", false}, {"TX00001.TMP", false},   {"~TX00001.TMPX", false},
      {"~TX00001", false},     {"a~TX0001.TMP", false},  {"~TX000001.TM", false},
      {"~TX-0001.TMP", false}, {"temps.dta", false},     {"", false},
  };
  for (const auto& k : cases) EXPECT_EQ(dos::isworknm(k.name), k.work) << k.name;
  EXPECT_FALSE(dos::isworknm(nullptr));
}

TEST_F(DosFiles, ASweepRemovesOnlyLeftoversNobodyHolds) {
  for (const char* n :
       {"~TX00001.TMP", "~tx00002.tmp", "~TX00003.TMP", "TEMPS.DTA", "~TX123456.TMP", "~TX1.TMP",
        "~TX9999.TMP", "~TXA.TMP", "~TX1.DTA", "target.txt"})
    put_file(c(n), n);
  ASSERT_EQ(::mkdir(c("~TX00004.TMP").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(c("target.txt").c_str(), c("~TX00005.TMP").c_str()), 0);
  int hold = ::open(c("~TX00003.TMP").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(hold, LOCK_EX), 0);
  EXPECT_EQ(dos::sweep("C:\\"), 2);
  ::close(hold);
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"~TX00003.TMP", "TEMPS.DTA", "~TX123456.TMP",
                                                  "~TX1.TMP", "~TX9999.TMP", "~TXA.TMP", "~TX1.DTA",
                                                  "target.txt", "~TX00004.TMP", "~TX00005.TMP"}));
  EXPECT_EQ(file_bytes(c("target.txt")), "target.txt");
  EXPECT_EQ(dos::sweep("C:"), 1) << "no longer held";

  // The current folder, and a drive that is not ready.
  ASSERT_EQ(::chdir(c().c_str()), 0);
  put_file(c("~TX00007.TMP"), "x");
  EXPECT_EQ(dos::sweep(""), 1);
  EXPECT_FALSE(exists(c("~TX00007.TMP")));
  EXPECT_EQ(dos::sweep("B:"), -1);
  EXPECT_EQ(dos::sweep(nullptr), -1);
}

// ---- lists made by hand: only a whole one, naming the very files, is followed ---------------

std::uint32_t crc32(const std::string& s) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : s) {
    c ^= ch;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string list_of(const std::vector<std::array<std::string, 2>>& entries,
                    const std::string& dir) {
  std::string t = "TALLIX WORK LIST\n";
  for (const auto& [work, target] : entries) {
    struct stat st {};
    ::stat((dir + "/" + work).c_str(), &st);
    t += work + "/" + target + "/" + std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) +
         "\n";
  }
  char end[16];
  std::snprintf(end, sizeof end, "%08x\n", crc32(t));
  return t + "END/" + end;
}

TEST_F(DosFiles, ASweepFollowsOnlyAWholeList) {
  auto setup = [&] {
    for (const auto& n : names_in(c())) ::unlink(c(n).c_str());
    put_file(c("S.DTA"), "old data");
    put_file(c("S.PRO"), "old profile");
    put_file(c("~TX00010.TMP"), "new data");
    put_file(c("~TX00011.TMP"), "new profile");
    return list_of({{"~TX00010.TMP", "S.DTA"}, {"~TX00011.TMP", "S.PRO"}}, c());
  };
  // Whole: both are put in place, the list goes.
  put_file(c("~TX00012.TMP"), setup());
  EXPECT_EQ(dos::sweep("C:"), 3);
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"S.DTA", "S.PRO"}));
  EXPECT_EQ(file_bytes(c("S.DTA")), "new data");
  EXPECT_EQ(file_bytes(c("S.PRO")), "new profile");

  // Cut off, or a byte changed: a leftover like the work files it names.
  std::string whole = setup();
  for (const std::string& bad : {whole.substr(0, whole.size() - 3), whole.substr(0, 40),
                                 std::string(whole).replace(20, 1, "9")}) {
    setup();
    put_file(c("~TX00012.TMP"), bad);
    EXPECT_EQ(dos::sweep("C:"), 3);
    EXPECT_EQ(names_in(c()), (std::set<std::string>{"S.DTA", "S.PRO"}));
    EXPECT_EQ(file_bytes(c("S.DTA")), "old data");
    EXPECT_EQ(file_bytes(c("S.PRO")), "old profile");
  }

  // A work name given to another file after the list was made is not that file: the first was
  // put in place before the interruption, the second is not taken for it.
  std::string list = setup();
  ::rename(c("~TX00010.TMP").c_str(), c("S.DTA").c_str());
  put_file(c("~TX00010.TMP"), "someone else's");
  put_file(c("~TX00012.TMP"), list);
  dos::sweep("C:");
  EXPECT_EQ(file_bytes(c("S.DTA")), "new data");
  EXPECT_EQ(file_bytes(c("S.PRO")), "new profile");
  EXPECT_TRUE(work_names(c()).empty());

  // A list that names a file as its work file is followed for work names only.
  setup();
  std::string t = "TALLIX WORK LIST\nS.PRO/S.DTA/1/1\n";
  char end[16];
  std::snprintf(end, sizeof end, "%08x\n", crc32(t));
  put_file(c("~TX00012.TMP"), t + "END/" + end);
  dos::sweep("C:");
  EXPECT_EQ(file_bytes(c("S.DTA")), "old data");
  EXPECT_EQ(file_bytes(c("S.PRO")), "old profile");

  // A list some program holds is its own business.
  list = setup();
  put_file(c("~TX00012.TMP"), list);
  int hold = ::open(c("~TX00012.TMP").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(hold, LOCK_EX), 0);
  EXPECT_EQ(dos::sweep("C:"), 2);  // its work files, which nobody holds here, are leftovers
  ::close(hold);
  EXPECT_EQ(file_bytes(c("S.DTA")), "old data");
}

// ---- interrupted at every host call --------------------------------------------------------

// The files of one replacement, old and new.
struct Pair {
  std::string old_data = "old data\r\n", old_pro = "old profile\r\n";
  std::string new_data, new_pro;
  Pair() {
    for (int i = 0; i < 2000; ++i)
      new_data += std::to_string(i) + "," + std::to_string(-i) + "\r\n";
    for (int i = 0; i < 300; ++i) new_pro += "Choice " + std::to_string(i) + "\r\n";
  }
};

// In a child process with TALLIX_FAULT set: the pair (or, with `alone`, the data file alone)
// written through work files and put in place. The child's exit status is 0 when done, 3 when
// the layer reported a failure; a kill ends it with SIGKILL.
int replace_in_child(const std::string& fault, const Pair& p, bool alone) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("TALLIX_FAULT", fault.c_str(), 1);
    dos::hostfile::fault_restart();
    dos::Stream* f[2] = {dos::fopenwork("C:\\S.DTA", "wb"), nullptr};
    bool ok = f[0] && dos::fputs(p.new_data.c_str(), f[0]) == 0;
    if (!alone) {
      f[1] = dos::fopenwork("C:\\S.PRO", "wb");
      ok = ok && f[1] && dos::fputs(p.new_pro.c_str(), f[1]) == 0;
    }
    if (!ok) {
      dos::fcloseall();  // as a program does when it shows its failure
      ::_exit(3);
    }
    ::_exit(dos::fputworks(f, alone ? 1 : 2) == 0 ? 0 : 3);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  if (WIFSIGNALED(st)) return -WTERMSIG(st);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -100;
}

struct Sweep {
  int runs = 0, old_pairs = 0, new_pairs = 0, mixed = 0, left = 0;
};

// Interrupts the replacement at host call 1, 2, 3 ... of `kind` with `action` until a run gets
// through; after each, the files are checked: each old or new and whole, the pair never mixed
// once the next sweep has run, no work file left then.
Sweep every_call(const char* kind, const char* action, bool alone, const std::string& c_dir,
                 const std::string& data, const std::string& pro) {
  Pair p;
  Sweep s;
  for (int n = 1; n < 400; ++n) {
    put_file(data, p.old_data);
    put_file(pro, p.old_pro);
    int r = replace_in_child(std::string(kind) + ":" + std::to_string(n) + ":" + action, p, alone);
    ++s.runs;
    const std::string d = file_bytes(data), q = file_bytes(pro);
    SCOPED_TRACE(std::string(kind) + " " + action + " at call " + std::to_string(n));
    EXPECT_TRUE(d == p.old_data || d == p.new_data) << d.size() << " bytes";
    EXPECT_TRUE(q == p.old_pro || q == p.new_pro) << q.size() << " bytes";
    if (!work_names(c_dir).empty()) ++s.left;
    if (d == p.new_data && q == p.old_pro && !alone) ++s.mixed;
    if (r == 3 && d == p.old_data && q == p.old_pro && std::string(action) != "kill") {
      EXPECT_TRUE(work_names(c_dir).empty()) << "a failure reported drops its work files";
    }

    EXPECT_GE(dos::sweep("C:"), 0);
    const std::string d2 = file_bytes(data), q2 = file_bytes(pro);
    EXPECT_TRUE(work_names(c_dir).empty());
    if (alone) {
      EXPECT_EQ(q2, p.old_pro);
      EXPECT_TRUE(d2 == p.old_data || d2 == p.new_data);
    } else {
      EXPECT_TRUE((d2 == p.old_data && q2 == p.old_pro) || (d2 == p.new_data && q2 == p.new_pro))
          << "the pair is mixed after the sweep";
    }
    if (d2 == p.old_data) ++s.old_pairs;
    else ++s.new_pairs;
    if (r == 0) {
      EXPECT_EQ(d, p.new_data);
      if (!alone) {
        EXPECT_EQ(q, p.new_pro);
      }
      return s;  // the call counted is past the last one
    }
    EXPECT_EQ(r, std::string(action) == "kill" ? -SIGKILL : 3);
  }
  ADD_FAILURE() << "never got through";
  return s;
}

TEST_F(DosFiles, APairKilledAtEveryStep) {
  Sweep s = every_call("step", "kill", false, c(), c("S.DTA"), c("S.PRO"));
  EXPECT_GT(s.runs, 10);
  EXPECT_GT(s.mixed, 0) << "a kill between the two renames: the sweep finishes the pair";
  EXPECT_GT(s.left, 0) << "kills leave work files for the sweep";
  EXPECT_GT(s.old_pairs, 0);
  EXPECT_GT(s.new_pairs, 1);
}

TEST_F(DosFiles, OneFileKilledAtEveryStep) {
  Sweep s = every_call("step", "kill", true, c(), c("S.DTA"), c("S.PRO"));
  // Killed at the open, the two writes (the whole blocks in one, the rest), the flush and the
  // rename itself: the old file each time.
  EXPECT_GE(s.old_pairs, 5);
  EXPECT_GT(s.new_pairs, 0);
}

TEST_F(DosFiles, EveryHostCallFailing) {
  for (const char* kind : {"step", "write", "sync", "rename", "close", "open"})
    for (const char* action : {"fail", "full"})
      for (bool alone : {false, true}) {
        Sweep s = every_call(kind, action, alone, c(), c("S.DTA"), c("S.PRO"));
        // The closes come after the renames: a failed close loses nothing flushed before it.
        if (std::string(kind) != "close") {
          EXPECT_GE(s.runs, 2) << kind << " " << action;
        }
      }
}

// ---- the fault hook itself -------------------------------------------------------------------

TEST_F(DosFiles, TheFaultHookCountsItsKindAlone) {
  struct {
    const char* fault;
    std::vector<int> writes;  // the count of each of four writes of 4 bytes
  } const cases[] = {
      {"write:2:full", {4, 0, 4, 4}}, {"write:1:fail", {-1, 4, 4, 4}},
      {"step:3:full", {0, 4, 4, 4}},  // the creation is two calls: an open, then the making
      {"read:1:fail", {4, 4, 4, 4}},  {"write:0:fail", {4, 4, 4, 4}},
      {"write:2:boom", {4, 4, 4, 4}}, {"nonsense", {4, 4, 4, 4}},
  };
  for (const auto& k : cases) {
    ::unlink(c("F.BIN").c_str());
    env.set("TALLIX_FAULT", k.fault);
    dos::hostfile::fault_restart();
    int h = dos::creat("C:\\F.BIN");
    ASSERT_GE(h, 0) << k.fault;
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) got.push_back(dos::write(h, "abcd", 4));
    dos::close(h);
    EXPECT_EQ(got, k.writes) << k.fault;
  }
  env.set("TALLIX_FAULT", "read:2:fail");
  dos::hostfile::fault_restart();
  put_file(c("R.BIN"), std::string(10000, 'r'));
  int h = dos::open("C:\\R.BIN");
  char buf[4096];
  EXPECT_EQ(dos::read(h, buf, sizeof buf), 4096);
  EXPECT_EQ(dos::read(h, buf, sizeof buf), -1);
  EXPECT_STREQ(dos::cause(), "The file could not be read");
  EXPECT_EQ(dos::read(h, buf, sizeof buf), 4096);
  dos::close(h);
  env.unset("TALLIX_FAULT");
  dos::hostfile::fault_restart();
}

}  // namespace
