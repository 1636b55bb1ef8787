// Text streams with DOS line ends, and deleting and renaming files.
//
// Every open stream is owned by the stream table; a program holds only the table's pointer, which
// fclose and fcloseall take back. A stream still open when the program ends is written out and
// closed as the table goes.
//
// Data moves a block at a time. A reader fills its buffer with one read, and a Ctrl-Z found in the
// block cuts it and ends the text. The carriage returns stay in the block and are passed over as
// its bytes are taken: a line read copies up to the line feed, eight bytes at a time between the
// line ends, in one pass over the line. A writer gathers
// what is written in its buffer, each run of text up to a line feed copied whole and the line
// feed written as CR LF, and hands the buffer to the host when it is full. Plain formats (%d, %c,
// %s, %u, %ld ...) are formatted here; any other goes through the C library.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
// A reader takes its file in large blocks; a writer hands its text to the host every 8192 bytes.
constexpr std::size_t read_block = 65536;
constexpr std::size_t write_block = 8192;

// The bytes of a word equal to `byte`, flagged by the bit trick that finds a zero byte in a word:
// the lowest flag is exact (bytes above it may be flagged wrongly), so of two such masks or'ed
// together the lowest flag marks the first byte that is either.
inline std::uint64_t bytes_of(std::uint64_t w, std::uint64_t byte) {
  const std::uint64_t x = w ^ (byte * 0x0101010101010101ULL);
  return (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
}

// The place of the first line feed in p[0 .. n), or null. Lines are short: a plain loop is
// quicker than a call for the few bytes there are to look at.
inline const unsigned char* find_lf(const unsigned char* p, std::size_t n) {
  if (n > 64) return static_cast<const unsigned char*>(std::memchr(p, lf, n));
  for (const unsigned char* end = p + n; p < end; ++p)
    if (*p == lf) return p;
  return nullptr;
}

}  // namespace

struct Stream {
  int fd = -1;
  bool writing = false;
  bool text = true;      // DOS translation; a "b" in the mode turns it off
  bool at_end = false;   // reading: nothing more comes (the end, a Ctrl-Z, a read error)
  bool failed = false;   // a write (or a read) went wrong; written data has been lost
  bool misused = false;  // read from a writer or written to a reader: an error, nothing lost
  std::size_t pos = 0;   // reading: next unread byte of buf
  std::size_t len = 0;   // reading: bytes held in buf (carriage returns among them); writing:
                         // bytes waiting to be written
  std::vector<unsigned char> buf;

  explicit Stream(bool for_writing)
      : writing(for_writing), buf(for_writing ? write_block : read_block) {}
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

  // The next block of text into buf, cut at a Ctrl-Z: false when nothing more comes.
  bool fill() {
    pos = len = 0;
    while (!at_end && len == 0) {
      long r = hostfile::read_some(fd, buf.data(), buf.size());
      if (r <= 0) {
        if (r < 0) failed = true;
        at_end = true;
        return false;
      }
      std::size_t n = static_cast<std::size_t>(r);
      if (text) {
        // The end of the text; what follows is never read.
        if (void* z = std::memchr(buf.data(), ctrl_z, n)) {
          n = static_cast<std::size_t>(static_cast<unsigned char*>(z) - buf.data());
          at_end = true;
        }
      }
      len = n;
    }
    return len > 0;
  }

  int get() {
    if (writing) {
      misused = true;
      return EOF_;
    }
    // A carriage return of a text is passed over wherever it stands.
    for (;;) {
      if (pos == len && !fill()) return EOF_;
      const unsigned char c = buf[pos++];
      if (c != cr || !text) return c;
    }
  }

  // Bytes into buf as they are, the buffer handed to the host whenever it is full. Whole blocks
  // met with nothing waiting go to the host as they stand, in one call, without a copy.
  bool put_bytes(const unsigned char* p, std::size_t n) {
    while (n > 0) {
      if (len == buf.size() && !flush()) return false;
      if (len == 0 && n >= buf.size()) {
        const std::size_t k = n - n % buf.size();
        if (hostfile::write_all(fd, p, k) != static_cast<long>(k)) {
          failed = true;
          return false;
        }
        p += k;
        n -= k;
        continue;
      }
      std::size_t k = std::min(n, buf.size() - len);
      std::memcpy(buf.data() + len, p, k);
      len += k;
      p += k;
      n -= k;
    }
    return true;
  }

  // Text written: each line feed as CR LF in a text stream. false when data was lost, or for a
  // reader.
  bool put_text(const char* s, std::size_t n) {
    if (!writing) {
      misused = true;
      return false;
    }
    if (failed) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    if (!text) return put_bytes(p, n);
    static const unsigned char crlf[2] = {cr, lf};
    while (n > 0) {
      const unsigned char* nl = find_lf(p, n);
      std::size_t run = nl ? static_cast<std::size_t>(nl - p) : n;
      if (!put_bytes(p, run)) return false;
      if (!nl) break;
      if (!put_bytes(crlf, 2)) return false;
      p += run + 1;
      n -= run + 1;
    }
    return !failed;
  }

  int put(unsigned char c) {
    if (!writing) {
      misused = true;
      return EOF_;
    }
    if (failed) return EOF_;
    if (text && c == lf) {
      if (len + 2 > buf.size() && !flush()) return EOF_;
      buf[len++] = cr;
      buf[len++] = lf;
      return c;
    }
    if (len == buf.size() && !flush()) return EOF_;
    buf[len++] = c;
    return c;
  }
};

namespace {

std::vector<std::unique_ptr<Stream>>& table() {
  static std::vector<std::unique_ptr<Stream>> t;
  return t;
}

// A stream made open, taken into the table that owns it.
Stream* enlist(std::unique_ptr<Stream> s) {
  Stream* p = s.get();
  table().push_back(std::move(s));
  return p;
}

// The two streams found last, so that calls on one stream, or turn about on two (a program reading
// two files side by side), find theirs at once.
Stream* recent[2] = {nullptr, nullptr};

// The stream, if the table holds it: a pointer already closed is refused rather than followed.
// One of the two found last is known at once, where it is called; the table is looked through
// only for another.
Stream* look_up(Stream* f) {
  if (!f) return nullptr;
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [f](const auto& s) { return s.get() == f; });
  if (it == t.end()) return nullptr;
  recent[1] = recent[0];
  recent[0] = f;
  return f;
}

inline __attribute__((always_inline)) Stream* live(Stream* f) {
  return f && (f == recent[0] || f == recent[1]) ? f : look_up(f);
}

// Takes a stream out of the table.
void forget(std::vector<std::unique_ptr<Stream>>::iterator it) {
  for (Stream*& r : recent)
    if (r == it->get()) r = nullptr;
  table().erase(it);
}

// Formats one number into `out` (at least 24 places): the count of characters.
template <typename T>
std::size_t digits(char* out, T v) {
  return static_cast<std::size_t>(std::to_chars(out, out + 24, v).ptr - out);
}

// Whether every conversion of a format is one formatted here: %d %i %u %c %s %%, with an l or
// ll before d, i or u; no flags, widths or precisions. The answer for the last format asked
// about is kept: a program writes its lines with the same format again and again.
bool plain(const char* f) {
  static const char* known = nullptr;
  if (f == known) return true;
  for (const char* p = std::strchr(f, '%'); p; p = std::strchr(p, '%')) {
    ++p;
    if (*p == 'l') ++p;
    if (*p == 'l' && p[-1] == 'l') ++p;
    const bool wide = p[-1] == 'l';
    if (!(*p == 'd' || *p == 'i' || *p == 'u' || (!wide && (*p == 'c' || *p == 's' || *p == '%'))))
      return false;
    ++p;
  }
  known = f;
  return true;
}

// Writes a plain format straight into the stream's buffer, its line feeds in DOS form: the count
// of characters written (a line feed counted as one, as the C library counts it), or -1 when
// data was lost.
int write_plain(Stream* s, const char* f, va_list ap) {
  if (!s->writing) {
    s->misused = true;
    return -1;
  }
  unsigned char* const buf = s->buf.data();
  const std::size_t size = s->buf.size();
  long count = 0;
  bool ok = !s->failed;
  // Room in the buffer for k more bytes (k at most its size).
  auto room = [&](std::size_t k) {
    if (s->len + k > size) ok = s->flush() && ok;
  };
  auto put_char = [&](char c) {
    room(2);
    if (c == '\n' && s->text) buf[s->len++] = cr;
    buf[s->len++] = static_cast<unsigned char>(c);
    ++count;
  };
  auto put_number = [&](auto v) {
    room(24);
    std::size_t k = digits(reinterpret_cast<char*>(buf + s->len), v);
    s->len += k;
    count += static_cast<long>(k);
  };
  for (; *f; ++f) {
    if (*f != '%') {
      put_char(*f);
      continue;
    }
    int longs = 0;
    while (*++f == 'l') ++longs;
    switch (*f) {
      case 'd':
      case 'i':
        if (longs == 0) put_number(va_arg(ap, int));
        else if (longs == 1) put_number(va_arg(ap, long));
        else put_number(va_arg(ap, long long));
        break;
      case 'u':
        if (longs == 0) put_number(va_arg(ap, unsigned));
        else if (longs == 1) put_number(va_arg(ap, unsigned long));
        else put_number(va_arg(ap, unsigned long long));
        break;
      case 'c': put_char(static_cast<char>(va_arg(ap, int))); break;
      case 's': {
        const char* t = va_arg(ap, const char*);
        if (!t) t = "(null)";
        std::size_t k = std::strlen(t);
        ok = s->put_text(t, k) && ok;
        count += static_cast<long>(k);
        break;
      }
      default:  // '%'
        put_char('%');
        break;
    }
  }
  if (!ok || s->failed || count > 0x7FFFFFFF) return -1;
  return static_cast<int>(count);
}

}  // namespace

Stream* streams::adopt(int fd, bool text) {
  try {
    auto s = std::make_unique<Stream>(true);
    s->fd = fd;
    s->text = text;
    return enlist(std::move(s));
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
  forget(it);
  return fd;
}

Stream* fopen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  try {
    const char kind = mode[0];
    if (kind != 'r' && kind != 'w' && kind != 'a') return nullptr;
    bool text = true;
    for (const char* m = mode + 1; *m; ++m) {
      if (*m == 'b') text = false;
      else if (*m != 't') return nullptr;  // "+" (reading and writing one stream) is not offered
    }
    auto s = std::make_unique<Stream>(kind != 'r');
    std::string host = hostfile::ready_path(path);
    if (host.empty()) return nullptr;
    s->fd = kind == 'r' ? hostfile::open_reading(host) : hostfile::open_writing(host, kind == 'a');
    if (s->fd < 0) return nullptr;
    s->text = text;
    return enlist(std::move(s));
  } catch (...) {
    return nullptr;
  }
}

int fgetc(Stream* f) {
  Stream* s = live(f);
  return s ? s->get() : EOF_;
}

namespace {

// `n` bytes (at most 23) from `from` to `to` in a few stores that may overlap, none past `to + n`.
inline void copy_short(char* to, const unsigned char* from, std::size_t n) {
  if (n >= 8) {
    std::memcpy(to, from, 8);
    if (n > 16) std::memcpy(to + 8, from + 8, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t k = 0; k < n; ++k) to[k] = static_cast<char>(from[k]);
  }
}

// The common line, read at once: whole in the block within its first 24 bytes, within the room,
// no zero byte, and no carriage return in a text but the one just before its line feed. Found
// a word at a time and copied in a few stores, its line feed and zero put after it: the count
// stored before the zero, or -1 for any other line, which is read the general way.
int quick_line(Stream* s, char* to, std::size_t room) {
  const unsigned char* from = s->buf.data() + s->pos;
  const std::size_t held = s->len - s->pos;
  constexpr std::size_t none = ~std::size_t{0};
  std::size_t cr_at = none, lf_at = none;
  for (std::size_t k = 0; lf_at == none; k += 8) {
    if (k + 8 > held || k >= 24) return -1;
    std::uint64_t word;
    std::memcpy(&word, from + k, 8);
    const std::uint64_t lfs = bytes_of(word, lf);
    std::uint64_t crs = s->text ? bytes_of(word, cr) : 0, zeros = bytes_of(word, 0);
    std::size_t upto = 8;  // the bytes of the word before the line feed
    if (lfs) {
      upto = static_cast<std::size_t>(__builtin_ctzll(lfs)) / 8;
      lf_at = k + upto;
      const std::uint64_t below = upto == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * upto);
      crs &= below;
      zeros &= below;
    }
    // The lowest flag of each mask is exact: a zero byte anywhere before the line feed, or a
    // carriage return anywhere but the last byte before it, sends the line the general way.
    if (zeros) return -1;
    if (crs) {
      if (cr_at != none || static_cast<std::size_t>(__builtin_ctzll(crs)) / 8 != upto - 1)
        return -1;
      cr_at = k + upto - 1;
    }
  }
  if (cr_at != none && cr_at + 1 != lf_at) return -1;
  const std::size_t text = cr_at != none ? cr_at : lf_at;  // the bytes before the line end
  if (text + 1 > room) return -1;
  copy_short(to, from, text);
  to[text] = '\n';
  to[text + 1] = '\0';
  s->pos += lf_at + 1;
  return static_cast<int>(text + 1);
}

}  // namespace

int fgetl(char* buf, int n, Stream* f) {
  Stream* s = live(f);
  if (!s || !buf || n <= 0) return -1;
  if (!s->writing && s->pos < s->len && n > 1) {
    const int quick = quick_line(s, buf, static_cast<std::size_t>(n - 1));
    if (quick >= 0) return quick;
  }
  const bool failed_before = s->failed;
  // The bytes a word is searched for besides the line feed and the zero byte (which ends the
  // text as strlen measures it): the carriage return of a text, which is passed over; in a raw
  // stream the line feed again.
  const std::uint64_t other = s->text ? cr : lf;
  int i = 0, zero_at = -1;
  bool line_end = false;
  while (!line_end && i < n - 1) {
    if (s->writing) {
      s->misused = true;
      break;
    }
    if (s->pos == s->len && !s->fill()) break;
    // Up to the line feed, if the block holds one within the room left: copied as it is looked
    // for, in one pass over the few bytes of a line.
    const unsigned char* from = s->buf.data() + s->pos;
    const std::size_t held = s->len - s->pos;
    const std::size_t room = static_cast<std::size_t>(n - 1 - i);
    char* to = buf + i;
    std::size_t k = 0, w = 0;  // bytes taken from the block, bytes put in buf
    while (w < room && k < held) {
      // Eight bytes at a time while they fit: copied whole when none is a line end, else those
      // before the first that is; nothing is written past the line feed.
      if (k + 8 <= held && w + 8 <= room) {
        std::uint64_t word;
        std::memcpy(&word, from + k, 8);
        const std::uint64_t hit = bytes_of(word, lf) | bytes_of(word, other) | bytes_of(word, 0);
        if (!hit) {
          std::memcpy(to + w, &word, 8);
          k += 8;
          w += 8;
          continue;
        }
        // The bytes before it straight from the word, four, two and one at a time.
        const std::size_t before = static_cast<std::size_t>(__builtin_ctzll(hit)) / 8;
        char* at = to + w;
        if (before & 4) {
          const std::uint32_t four = static_cast<std::uint32_t>(word);
          std::memcpy(at, &four, 4);
          at += 4;
          word >>= 32;
        }
        if (before & 2) {
          const std::uint16_t two = static_cast<std::uint16_t>(word);
          std::memcpy(at, &two, 2);
          at += 2;
          word >>= 16;
        }
        if (before & 1) *at = static_cast<char>(word);
        k += before;
        w += before;
      }
      const unsigned char c = from[k++];
      if (c == cr && s->text) continue;
      if (c == 0 && zero_at < 0) zero_at = i + static_cast<int>(w);
      to[w++] = static_cast<char>(c);
      if (c == lf) {
        line_end = true;
        break;
      }
    }
    i += static_cast<int>(w);
    s->pos += k;
  }
  if (s->failed && !failed_before) return -1;  // a read error: the line is not to be trusted
  if (i == 0 && n > 1) return -1;              // the end, nothing read; buf is left as it was
  buf[i] = '\0';
  return zero_at >= 0 ? zero_at : i;
}

char* fgets(char* buf, int n, Stream* f) { return fgetl(buf, n, f) < 0 ? nullptr : buf; }

int fputc(int c, Stream* f) {
  Stream* s = live(f);
  return s ? s->put(static_cast<unsigned char>(c)) : EOF_;
}

int fputs(const char* str, Stream* f) {
  Stream* s = live(f);
  if (!s || !str) return EOF_;
  return s->put_text(str, std::strlen(str)) ? 0 : EOF_;
}

int fprintf(Stream* f, const char* format, ...) {
  Stream* s = live(f);
  if (!s || !format) return -1;
  va_list ap;
  va_start(ap, format);
  if (plain(format)) {
    int n = write_plain(s, format, ap);
    va_end(ap);
    return n;
  }
  try {
    char small[512];
    std::string big;
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(small, sizeof small, format, ap);
    const char* text = small;
    if (n >= static_cast<int>(sizeof small)) {
      big.resize(static_cast<std::size_t>(n) + 1);
      n = std::vsnprintf(big.data(), big.size(), format, again);
      text = big.data();
    }
    va_end(again);
    va_end(ap);
    if (n < 0) return -1;
    if (n > 0 && !s->put_text(text, static_cast<std::size_t>(n))) return -1;
    return n;
  } catch (...) {
    va_end(ap);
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
  forget(it);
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
  recent[0] = recent[1] = nullptr;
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
    case Cause::is_link: return "The file is a link";
    case Cause::not_ready: return "The drive is not ready";
    case Cause::no_folder: return "The folder does not exist";
    case Cause::unreadable: return "The file could not be read";
    case Cause::unwritable: return "The disk could not be written";
  }
  return "";
}

void because(char* why, int room, const char* otherwise) {
  if (!why || room <= 0) return;
  std::snprintf(why, static_cast<std::size_t>(room), "%s", cause()[0] ? cause() : otherwise);
  if (why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] - 'A' + 'a');
}

}  // namespace dos
