// Text streams with DOS line ends, and deleting and renaming files.
//
// Every open stream is owned by the stream table; a program holds only the table's pointer, which
// fclose and fcloseall take back. A stream still open when the program ends is written out and
// closed as the table goes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dosfile.h"
#include "hostfile.h"
#include "seams.h"

namespace dos {

namespace {

constexpr unsigned char cr = 0x0D;
constexpr unsigned char lf = 0x0A;
constexpr unsigned char ctrl_z = 0x1A;

}  // namespace

struct Stream {
  int fd = -1;
  bool writing = false;
  bool text = true;     // DOS translation; a "b" in the mode turns it off
  bool at_end = false;  // reading: the end of the file or a Ctrl-Z has been met
  bool failed = false;  // a write (or a read) went wrong; written data has been lost
  bool misused = false; // read from a writer or written to a reader: an error, nothing lost
  std::size_t pos = 0;  // reading: next unread byte of buf
  std::size_t len = 0;  // reading: bytes held in buf; writing: bytes waiting to be written
  std::array<unsigned char, 4096> buf{};

  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() { shut(); }

  // Writes out what waits in buf. After a failure nothing more is written and false comes back,
  // so that the loss is reported by every later write and by the close.
  bool flush() {
    if (failed) {
      len = 0;
      return false;
    }
    if (len == 0) return true;
    long w = hostfile::write_all(fd, buf.data(), len);
    bool ok = w == static_cast<long>(len);
    len = 0;
    if (!ok) failed = true;
    return ok;
  }

  // 0, or EOF_ when written data did not reach the file.
  int shut() {
    if (fd < 0) return 0;
    bool ok = true;
    if (writing) ok = flush();
    if (work::close(fd) != 0 && writing) ok = false;
    fd = -1;
    return ok ? 0 : EOF_;
  }

  bool fill() {
    long r = hostfile::read_some(fd, buf.data(), buf.size());
    if (r <= 0) {
      if (r < 0) failed = true;
      at_end = true;
      return false;
    }
    pos = 0;
    len = static_cast<std::size_t>(r);
    return true;
  }

  int get() {
    if (writing) {
      misused = true;
      return EOF_;
    }
    for (;;) {
      if (at_end) return EOF_;
      if (pos == len && !fill()) return EOF_;
      unsigned char c = buf[pos++];
      if (text) {
        if (c == cr) continue;  // dropped wherever it stands
        if (c == ctrl_z) {      // the end of the text; what follows is never read
          at_end = true;
          return EOF_;
        }
      }
      return c;
    }
  }

  bool put_byte(unsigned char c) {
    if (len == buf.size() && !flush()) return false;
    buf[len++] = c;
    return true;
  }

  int put(unsigned char c) {
    if (!writing) {
      misused = true;
      return EOF_;
    }
    if (failed) return EOF_;
    if (text && c == lf && !put_byte(cr)) return EOF_;
    if (!put_byte(c)) return EOF_;
    return c;
  }
};

namespace {

std::vector<std::unique_ptr<Stream>>& table() {
  static std::vector<std::unique_ptr<Stream>> t;
  return t;
}

// The stream, if the table holds it: a pointer already closed is refused rather than followed.
Stream* live(Stream* f) {
  if (!f) return nullptr;
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [f](const auto& s) { return s.get() == f; });
  return it == t.end() ? nullptr : f;
}

}  // namespace

Stream* streams::adopt(int fd, bool text) {
  try {
    auto s = std::make_unique<Stream>();
    s->fd = fd;
    s->writing = true;
    s->text = text;
    Stream* p = s.get();
    table().push_back(std::move(s));
    return p;
  } catch (...) {
    return nullptr;
  }
}

bool streams::flush(Stream* f) {
  Stream* s = live(f);
  return s && s->writing && s->flush();
}

int streams::release(Stream* f) {
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [f](const auto& s) { return f && s.get() == f; });
  if (it == t.end()) return -1;
  int fd = (*it)->fd;
  (*it)->fd = -1;
  t.erase(it);
  return fd;
}

Stream* fopen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  try {
    const char kind = mode[0];
    if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
    bool text = true;
    for (const char* m = mode + 1; *m; ++m) {
      if (*m == 'b')
        text = false;
      else if (*m != 't')
        return nullptr;  // "+" (reading and writing one stream) is not offered
    }
    auto s = std::make_unique<Stream>();
    std::string host = hostfile::ready_path(path);
    if (host.empty()) return nullptr;
    s->fd = kind == 'r' ? hostfile::open_reading(host) : hostfile::open_writing(host, kind == 'a');
    if (s->fd < 0) return nullptr;
    s->writing = kind != 'r';
    s->text = text;
    Stream* p = s.get();
    table().push_back(std::move(s));
    return p;
  } catch (...) {
    return nullptr;
  }
}

int fgetc(Stream* f) {
  Stream* s = live(f);
  return s ? s->get() : EOF_;
}

char* fgets(char* buf, int n, Stream* f) {
  Stream* s = live(f);
  if (!s || !buf || n <= 0) return nullptr;
  const bool failed_before = s->failed;
  int i = 0;
  while (i < n - 1) {
    int c = s->get();
    if (c == EOF_) break;
    buf[i++] = static_cast<char>(c);
    if (c == lf) break;
  }
  if (s->failed && !failed_before) return nullptr;  // a read error: the line is not to be trusted
  if (i == 0 && n > 1) return nullptr;             // the end, nothing read; buf is left as it was
  buf[i] = '\0';
  return buf;
}

int fputc(int c, Stream* f) {
  Stream* s = live(f);
  return s ? s->put(static_cast<unsigned char>(c)) : EOF_;
}

int fputs(const char* str, Stream* f) {
  Stream* s = live(f);
  if (!s || !str) return EOF_;
  for (const char* p = str; *p; ++p)
    if (s->put(static_cast<unsigned char>(*p)) == EOF_) return EOF_;
  return 0;
}

int fprintf(Stream* f, const char* format, ...) {
  Stream* s = live(f);
  if (!s || !format) return -1;
  try {
    char small[512];
    std::string big;
    va_list ap, again;
    va_start(ap, format);
    va_copy(again, ap);
    int n = std::vsnprintf(small, sizeof small, format, ap);
    va_end(ap);
    const char* text = small;
    if (n >= static_cast<int>(sizeof small)) {
      big.resize(static_cast<std::size_t>(n) + 1);
      n = std::vsnprintf(big.data(), big.size(), format, again);
      text = big.data();
    }
    va_end(again);
    if (n < 0) return -1;
    for (int i = 0; i < n; ++i)
      if (s->put(static_cast<unsigned char>(text[i])) == EOF_) return -1;
    return n;
  } catch (...) {
    return -1;
  }
}

int fflush(Stream* f) {
  Stream* s = live(f);
  if (!s) return EOF_;
  return !s->writing || s->flush() ? 0 : EOF_;
}

int ferror(Stream* f) {
  Stream* s = live(f);
  return s && (s->failed || s->misused) ? 1 : 0;
}

int fclose(Stream* f) {
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [f](const auto& s) { return f && s.get() == f; });
  if (it == t.end()) return EOF_;
  int r = (*it)->shut();
  t.erase(it);
  return r;
}

int fcloseall() {
  auto& t = table();
  int count = 0;
  bool lost = false;
  for (auto& s : t) {
    if (s->shut() != 0) lost = true;
    ++count;
  }
  t.clear();
  return lost ? EOF_ : count;
}

int remove(const char* path) {
  if (!path) return -1;
  try {
    std::string host = hostfile::ready_path(path);
    if (host.empty()) return -1;
    if (hostfile::read_only(host)) {  // DOS refuses to delete a read-only file
      errno = EACCES;
      hostfile::note(hostfile::Cause::file_readonly);
      return -1;
    }
    return hostfile::sys_unlink(host.c_str()) == 0 ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

int rename(const char* from, const char* to) {
  if (!from || !to) return -1;
  try {
    std::string hf = hostfile::ready_path(from);
    std::string ht = hostfile::ready_path(to);
    if (hf.empty() || ht.empty()) return -1;
    // An existing `to` is replaced in one step: there is no moment without a file of that name.
    // A read-only one is not replaced, as it could not be deleted.
    if (hf != ht && hostfile::read_only(ht)) {
      errno = EACCES;
      hostfile::note(hostfile::Cause::file_readonly);
      return -1;
    }
    return hostfile::sys_rename(hf.c_str(), ht.c_str()) == 0 ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

const char* cause() {
  using hostfile::Cause;
  switch (hostfile::last_cause()) {
    case Cause::none: return "";
    case Cause::full: return "The disk is full";
    case Cause::folder_readonly: return "The folder cannot be written";
    case Cause::file_readonly: return "The file is read-only";
    case Cause::is_folder: return "A folder has that name";
    case Cause::not_ready: return "The drive is not ready";
    case Cause::no_folder: return "The folder does not exist";
    case Cause::unreadable: return "The file could not be read";
    case Cause::unwritable: return "The disk could not be written";
  }
  return "";
}

}  // namespace dos
