// Work files: the work-name picker, putting work files in place alone or together, and the sweep
// that removes leftovers and finishes interrupted replacements.
#include "replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crc.h"
#include "dosname.h"
#include "hostfile.h"
#include "seams.h"

namespace dos {

namespace {

using hostfile::Cause;
using hostfile::note;
using work::sync_folder;

// ---- names ----

constexpr std::size_t digits = 5;       // of a work name: ~TX00000.TMP to ~TX99999.TMP
constexpr unsigned names_tried = 4000;  // before the folder counts as having no room

std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string name_of(unsigned n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "~TX%05u.TMP", n % 100000u);
  return buf;
}

// Where the next name is tried: a different start for each process, then one after the other.
unsigned next_number() {
  static unsigned n = [] {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(ts.tv_nsec / 1000);
  }();
  return n++ % 100000u;
}

// The folder and the last name of a host path ("" folder for a name in the current folder).
void split(const std::string& host, std::string& folder, std::string& name) {
  std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = host;
  } else {
    folder = slash == 0 ? "/" : host.substr(0, slash);
    name = host.substr(slash + 1);
  }
}

// ---- locks ----

// Waits for an exclusive lock. A file system without locks gives none, and is still written:
// a sweep there cannot lock the file either, and so never takes it for a leftover.
void lock(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

bool try_lock(int fd) {
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  return r == 0;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` is still the name of the open file `fd`.
bool still_named(int fd, const std::string& path) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && same_file(a, b);
}

// ---- the table of work files being written ----

struct Work {
  int fd = -1;
  std::string path;    // the work file's host path
  std::string folder;  // its folder, "" for the current one
  std::string target;  // the host path of the file it is to replace
};

// Made on first use and kept to the very end, since the stream table, which closes its streams as
// the program ends, may still look a work file up then. Work files still open when the program
// ends are dropped, so that a program that simply ends leaves none behind; their descriptors
// are closed by whoever holds them.
std::vector<Work>& works() {
  static auto* t = new std::vector<Work>;
  static struct Ender {
    ~Ender() {
      for (const Work& w : *t) ::unlink(w.path.c_str());
      t->clear();
    }
  } ender;
  return *t;
}

Work* find(int fd) {
  auto& t = works();
  auto it = std::find_if(t.begin(), t.end(), [fd](const Work& w) { return w.fd == fd; });
  return it == t.end() ? nullptr : &*it;
}

void forget(int fd) {
  auto& t = works();
  t.erase(std::remove_if(t.begin(), t.end(), [fd](const Work& w) { return w.fd == fd; }), t.end());
}

// The work file's name removed (it is still locked, so no sweep has taken it), then closed.
void drop(const Work& w) {
  hostfile::sys_unlink(w.path.c_str());
  hostfile::sys_close(w.fd);
}

// A new work file in `folder`, made, locked and checked to be still under its name (a sweep
// may have taken it in the moment before the lock): its descriptor and path, or -1.
int make_work(const std::string& folder, std::string& path) {
  for (unsigned tries = 0; tries < names_tried; ++tries) {
    path = join(folder, name_of(next_number()));
    int fd = hostfile::sys_open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;  // noted: the folder cannot be written, the disk is full ...
    }
    lock(fd);
    if (still_named(fd, path)) return fd;
    ::close(fd);
  }
  errno = ENOSPC;
  note(Cause::full);
  return -1;
}

bool replaceable(const std::string& target, struct stat* found = nullptr);

// Begins a work file for the DOS path `target`: its descriptor, entered in the table, or -1.
int begin(const char* target) {
  if (!target) return -1;
  try {
    std::string host = hostfile::ready_path(target);
    if (host.empty()) return -1;
    if (host.back() == '/') {
      errno = EISDIR;
      note(Cause::is_folder);
      return -1;
    }
    // Refused as DOS refuses to create it: a read-only file, a folder.
    struct stat st;
    if (!replaceable(host, &st)) return -1;
    Work w;
    std::string name;
    split(host, w.folder, name);
    w.target = host;
    w.fd = make_work(w.folder, w.path);
    if (w.fd < 0) return -1;
    if (S_ISREG(st.st_mode)) ::fchmod(w.fd, st.st_mode & 0777);
    try {
      works().push_back(w);
    } catch (...) {
      drop(w);
      return -1;
    }
    return w.fd;
  } catch (...) {
    return -1;
  }
}

// Whether the target may be replaced: not a folder, not a read-only file. A symbolic link is
// replaced itself. `found` (when given) gets what lstat found there, a mode of 0 for nothing.
bool replaceable(const std::string& target, struct stat* found) {
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0) {
    if (found) found->st_mode = 0;
    return true;
  }
  if (found) *found = st;
  if (S_ISDIR(st.st_mode)) {
    note(Cause::is_folder);
    return false;
  }
  if (hostfile::read_only(st)) {
    note(Cause::file_readonly);
    return false;
  }
  return true;
}

// ---- the list of work files put in place together ----

constexpr std::string_view list_head = "TALLIX WORK LIST\n";
constexpr std::string_view list_end = "END/";
constexpr std::size_t list_most = 65536;

// One line of the list: a work file, the name it takes, and what it is (file number and size),
// so that a work name given again later to another file is never taken for it.
struct Entry {
  std::string work, target;
  unsigned long long ino = 0, size = 0;
};

std::string list_text(const std::vector<Entry>& es) {
  std::string t(list_head);
  for (const Entry& e : es)
    t += e.work + "/" + e.target + "/" + std::to_string(e.ino) + "/" + std::to_string(e.size) +
         "\n";
  char end[24];
  std::snprintf(end, sizeof end, "%08x\n", crc32(t.data(), t.size()));
  return t + std::string(list_end) + end;
}

bool plain_name(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
         n.find('\n') == std::string::npos && n.find('\0') == std::string::npos;
}

bool number(std::string_view s, unsigned long long& v) {
  if (s.empty() || s.size() > 20) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long long>(c - '0');
  }
  return true;
}

// The entries of a list whose check sum is right; false for any other text.
bool parse_list(const std::string& text, std::vector<Entry>& es) {
  es.clear();
  if (!text.starts_with(list_head)) return false;
  std::size_t end = text.rfind(list_end);
  if (end == std::string::npos || end < list_head.size() || text[end - 1] != '\n') return false;
  char want[24];
  std::snprintf(want, sizeof want, "%08x\n", crc32(text.data(), end));
  if (text.substr(end + list_end.size()) != want) return false;
  std::size_t pos = list_head.size();
  while (pos < end) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = std::string_view(text).substr(pos, nl - pos);
    pos = nl + 1;
    std::size_t s1 = line.find('/'), s2 = line.find('/', s1 + 1), s3 = line.find('/', s2 + 1);
    if (s1 == line.npos || s2 == line.npos || s3 == line.npos) return false;
    Entry e;
    e.work = std::string(line.substr(0, s1));
    e.target = std::string(line.substr(s1 + 1, s2 - s1 - 1));
    if (!isworknm(e.work.c_str()) || !plain_name(e.target) ||
        !number(line.substr(s2 + 1, s3 - s2 - 1), e.ino) || !number(line.substr(s3 + 1), e.size))
      return false;
    es.push_back(e);
  }
  return true;
}

// ---- putting in place ----

// Puts the work files `ws` in place: 0, or the number (from 1) of the one that failed. Every
// descriptor is closed and every work file taken out of the table.
int place(std::vector<Work> ws, bool flushed_ok) {
  for (const Work& w : ws) forget(w.fd);
  auto drop_all = [&] {
    for (const Work& w : ws) drop(w);
  };
  if (!flushed_ok) {
    drop_all();
    return 1;
  }
  // The device is set to write every work file at once, so that the flushes below wait for the
  // writing of all of them together rather than of each in turn.
  for (const Work& w : ws) ::sync_file_range(w.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  // Everything that can be seen to fail is tried before a target is touched.
  for (std::size_t i = 0; i < ws.size(); ++i) {
    if (ws[i].folder != ws[0].folder || !replaceable(ws[i].target) ||
        hostfile::sys_fsync(ws[i].fd) != 0) {
      drop_all();
      return static_cast<int>(i) + 1;
    }
  }

  const std::string folder = ws[0].folder;
  Work list;
  if (ws.size() > 1) {
    std::vector<Entry> es;
    for (const Work& w : ws) {
      struct stat st;
      std::string f;
      Entry e;
      split(w.path, f, e.work);
      split(w.target, f, e.target);
      if (::fstat(w.fd, &st) != 0 || !plain_name(e.target)) {
        drop_all();
        return 1;
      }
      e.ino = st.st_ino;
      e.size = static_cast<unsigned long long>(st.st_size);
      es.push_back(e);
    }
    const std::string text = list_text(es);
    list.folder = folder;
    list.fd = make_work(folder, list.path);
    if (list.fd < 0 ||
        hostfile::write_all(list.fd, text.data(), text.size()) != static_cast<long>(text.size()) ||
        hostfile::sys_fsync(list.fd) != 0 || !sync_folder(folder)) {
      if (list.fd >= 0) drop(list);
      drop_all();
      return 1;
    }
  }

  // From here the list is whole on the device: once a target is replaced, the rest follow, now or
  // by the next sweep. Should the first rename fail, nothing is replaced and nothing is left.
  for (std::size_t i = 0; i < ws.size(); ++i) {
    if (hostfile::sys_rename(ws[i].path.c_str(), ws[i].target.c_str()) != 0) {
      if (i == 0) {
        if (list.fd >= 0) drop(list);
        drop_all();
      } else {
        for (const Work& w : ws) ::close(w.fd);
        ::close(list.fd);  // the list stays, for the next sweep
      }
      return static_cast<int>(i) + 1;
    }
  }
  // The renames are kept once the folder is flushed; should that fail, the files are in place
  // as far as the program can tell, and a failing device shows at its next use.
  sync_folder(folder);
  if (list.fd >= 0) drop(list);
  for (const Work& w : ws) hostfile::sys_close(w.fd);
  return 0;
}

// Puts the work files `ws` in place one after the other, their data flushed at once and each
// folder once: 0, or the number (from 1) of the first that failed, those after it dropped.
int place_each(std::vector<Work> ws) {
  for (const Work& w : ws) forget(w.fd);
  for (const Work& w : ws) ::sync_file_range(w.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  std::size_t good = 0;
  while (good < ws.size() && replaceable(ws[good].target) && hostfile::sys_fsync(ws[good].fd) == 0)
    ++good;
  std::size_t placed = 0;
  while (placed < good &&
         hostfile::sys_rename(ws[placed].path.c_str(), ws[placed].target.c_str()) == 0)
    ++placed;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < placed; ++i)
    if (std::find(folders.begin(), folders.end(), ws[i].folder) == folders.end())
      folders.push_back(ws[i].folder);
  for (const std::string& f : folders) sync_folder(f);
  for (std::size_t i = 0; i < ws.size(); ++i) {
    if (i < placed) hostfile::sys_close(ws[i].fd);
    else drop(ws[i]);
  }
  return placed == ws.size() ? 0 : static_cast<int>(placed) + 1;
}

// ---- the sweep ----

struct Found {
  std::string name;
  int fd = -1;
  struct stat st {};
};

std::string read_list(int fd, bool& unreadable) {
  std::string text;
  char buf[4096];
  for (;;) {
    long r = hostfile::read_some(fd, buf, sizeof buf);
    if (r < 0) {
      unreadable = true;
      return "";
    }
    if (r == 0) break;
    text.append(buf, static_cast<std::size_t>(r));
    if (text.size() > list_most) break;
  }
  return text;
}

}  // namespace

// ---- the calls ----

Stream* fopenwork(const char* target, const char* mode) {
  if (!mode ||
      (std::strcmp(mode, "w") != 0 && std::strcmp(mode, "wt") != 0 && std::strcmp(mode, "wb") != 0))
    return nullptr;
  int fd = begin(target);
  if (fd < 0) return nullptr;
  Stream* s = streams::adopt(fd, mode[1] != 'b');
  if (!s) {
    work::close(fd);
    return nullptr;
  }
  return s;
}

int creatwork(const char* target) { return begin(target); }

int creatwhole(const char* target, const char* bytes, long n) {
  int h = creatwork(target);
  if (h < 0) return -1;
  for (long at = 0; at < n;) {
    unsigned part = static_cast<unsigned>(n - at > 0x10000000L ? 0x10000000L : n - at);
    if (write(h, bytes + at, part) != static_cast<int>(part)) {
      close(h);  // the work file goes
      return -1;
    }
    at += part;
  }
  return h;
}

int putwhole(const char* target, const char* bytes, long n) {
  int h = creatwhole(target, bytes, n);
  return h < 0 ? -1 : putwork(h);
}

int fputworks(Stream* const* f, int n) {
  if (!f || n <= 0) return n <= 0 ? 0 : 1;
  try {
    std::vector<Work> ws;
    bool ok = true;
    int bad = 0;
    for (int i = 0; i < n; ++i) {
      bool flushed = streams::flush(f[i]);
      int fd = streams::release(f[i]);
      Work* w = fd >= 0 ? find(fd) : nullptr;
      if (!w) {
        if (fd >= 0) work::close(fd);
        if (!bad) bad = i + 1;
        continue;
      }
      if (!flushed && !bad) bad = i + 1;
      ws.push_back(*w);
      ok = ok && flushed;
    }
    if (bad) {
      place(ws, false);
      return bad;
    }
    return place(ws, ok);
  } catch (...) {
    return 1;
  }
}

int fputwork(Stream* f) { return fputworks(&f, 1) == 0 ? 0 : EOF_; }

int putwork(int handle) {
  try {
    Work* w = find(handle);
    if (!w) return -1;
    return place({*w}, true) == 0 ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

int putworks(const int* h, int n) {
  if (!h || n <= 0) return n <= 0 ? 0 : 1;
  try {
    std::vector<Work> ws;
    for (int i = 0; i < n; ++i) {
      Work* w = find(h[i]);
      if (!w) {
        // Not a work file: it and those after it are dropped, those before put in place.
        for (int k = i; k < n; ++k)
          if (find(h[k])) work::close(h[k]);
        int r = place_each(ws);
        return r ? r : i + 1;
      }
      ws.push_back(*w);
    }
    return place_each(ws);
  } catch (...) {
    return 1;
  }
}

bool work::sync_folder(const std::string& folder) {
  int fd = hostfile::sys_open(folder.empty() ? "." : folder.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = hostfile::sys_fsync(fd) == 0;
  ::close(fd);
  return ok;
}

int work::close(int fd) {
  if (Work* w = find(fd)) {
    Work copy = *w;
    forget(fd);
    hostfile::sys_unlink(copy.path.c_str());
  }
  return hostfile::sys_close(fd);
}

bool isworknm(const char* name) {
  if (!name) return false;
  // exactly the names name_of gives, in any case
  std::string_view n = name;
  if (n.size() != 3 + digits + 4 || !same_name(n.substr(0, 3), "~TX") ||
      !same_name(n.substr(3 + digits), ".TMP"))
    return false;
  for (std::size_t i = 3; i < 3 + digits; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

int sweep(const char* folder) {
  if (!folder) return -1;
  try {
    std::string host;
    if (*folder) {
      host = hostfile::ready_path(folder);
      if (host.empty()) return -1;
      while (host.size() > 1 && host.back() == '/') host.pop_back();
    }
    const std::string dir = host.empty() ? "." : host;
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return -1;
    // Sweeps of one folder take turns: a list being finished by one is never seen half done by
    // another, nor its work files taken for leftovers.
    lock(dfd);
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
    if (!d) {
      ::close(dfd);
      return -1;
    }
    std::vector<Found> found;
    while (const dirent* e = ::readdir(d.get())) {
      if (!isworknm(e->d_name)) continue;
      Found f;
      f.name = e->d_name;
      std::string path = join(host, f.name);
      f.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (f.fd < 0) continue;
      // Only a plain file that nobody holds, still under the name it was found by.
      if (::fstat(f.fd, &f.st) != 0 || !S_ISREG(f.st.st_mode) || !try_lock(f.fd) ||
          !still_named(f.fd, path)) {
        ::close(f.fd);
        continue;
      }
      found.push_back(f);
    }
    d.reset();

    int count = 0;
    bool unsure = false;
    std::vector<bool> done(found.size(), false);
    // Lists first: their work files are among those found and must be put in place, not removed.
    for (std::size_t i = 0; i < found.size(); ++i) {
      char head[list_head.size()];
      ssize_t r = ::pread(found[i].fd, head, sizeof head, 0);
      if (r < 0) {
        unsure = true;
        continue;
      }
      if (static_cast<std::size_t>(r) != sizeof head ||
          std::string_view(head, sizeof head) != list_head)
        continue;
      bool unreadable = false;
      std::string text = read_list(found[i].fd, unreadable);
      if (unreadable) {
        unsure = true;
        done[i] = true;  // kept: it may be whole
        continue;
      }
      std::vector<Entry> es;
      if (!parse_list(text, es)) continue;  // never whole: a leftover like any other
      for (const Entry& e : es) {
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const Found& f) { return f.name == e.work; });
        if (it == found.end() || it->st.st_ino != e.ino ||
            static_cast<unsigned long long>(it->st.st_size) != e.size)
          continue;  // already in place, or a later file under that work name
        std::size_t k = static_cast<std::size_t>(it - found.begin());
        if (hostfile::sys_rename(join(host, e.work).c_str(), join(host, e.target).c_str()) == 0) {
          done[k] = true;
          ++count;
        } else {
          unsure = true;
          done[i] = true;  // the list stays for a later sweep
        }
      }
      sync_folder(host);
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (!done[i] && !unsure) {
        std::string path = join(host, found[i].name);
        if (still_named(found[i].fd, path) && hostfile::sys_unlink(path.c_str()) == 0) ++count;
      }
      ::close(found[i].fd);
    }
    ::close(dfd);
    return count;
  } catch (...) {
    return -1;
  }
}

}  // namespace dos
