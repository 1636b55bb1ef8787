// The terminal backend's input loop: bytes and decoded keys read from the terminal library, turned
// into DOS key bytes by the key decoder, with the Esc wait, resizes and the end of input.
#include <poll.h>

#include <cerrno>
#include <cwchar>

#include "terminal_backend.h"
#include "terminal_signals.h"

namespace console {

int Terminal::next_key() {
  for (;;) {
    if (qpos_ < queue_.size()) {
      int k = static_cast<unsigned char>(queue_[qpos_++]);
      if (qpos_ == queue_.size()) {
        queue_.clear();
        qpos_ = 0;
      }
      return k;
    }
    if (!active_) terminal_gone();
    if (terminal_signals::take_resize()) {
      resize_told();
      continue;
    }
    if (dec_.pending()) {
      // An Esc, or a sequence begun: the rest must come within the escape delay.
      Read r = read_one(escape_delay_);
      if (r == Read::Nothing) dec_.feed(keys::Event{keys::Kind::Pause, 0}, queue_);
      if (r == Read::Gone) terminal_gone();
      continue;
    }
    if (read_one(0) == Read::Event) continue;
    // Nothing held anywhere: sleep until a key or a resize comes.
    int resize_fd = terminal_signals::resize_fd();
    pollfd p[2] = {{in_fd_, POLLIN, 0}, {resize_fd, POLLIN, 0}};
    if (poll(p, resize_fd < 0 ? 1 : 2, -1) < 0) continue;  // a signal: look again
    if (p[0].revents != 0 && read_one(-1) == Read::Gone) terminal_gone();
  }
}

bool Terminal::key_waiting() {
  if (!active_) return false;
  while (qpos_ >= queue_.size() && read_one(0) == Read::Event) {
  }
  return qpos_ < queue_.size();
}

// Reads one input event, waiting at most `wait_ms` (-1: until one comes), and feeds it to the
// decoder. The library is asked for bytes, not characters: the decoder gathers UTF-8 itself, so
// that a byte that is no character costs only itself and never reads as the end of input.
Terminal::Read Terminal::read_one(int wait_ms) {
  wtimeout(stdscr, wait_ms);
  errno = 0;
  int r = wgetch(stdscr);
  if (r == ERR) {
    if (errno == EINTR) return Read::Interrupted;
    return wait_ms < 0 ? Read::Gone : Read::Nothing;
  }
  if (r == KEY_RESIZE) {
    // The library has taken the new size; a size already drawn for is not drawn again.
    if (LINES != laid_lines_ || COLS != laid_cols_) resized();
    return Read::Event;
  }
  std::string got;
  dec_.feed(event_of(r), got);
  // Keys typed while the terminal is too small go nowhere: the user cannot see the screen. The
  // library may hand over a key before it tells of a resize, so the size is asked first.
  if (small_ && !got.empty()) check_size();
  if (!small_) queue_ += got;
  return Read::Event;
}

// What the library read, for the decoder: a key it decoded, or a byte. In a terminal that is not
// UTF-8 each byte is a character of the locale's own one-byte set.
keys::Event Terminal::event_of(int r) const {
  if (r >= KEY_MIN) return {keys::Kind::Key, r};
  if (utf8_) return {keys::Kind::Byte, r};
  if (r < 0x80) return {keys::Kind::Char, r};
  wint_t wc = btowc(r);
  return {keys::Kind::Char, wc == WEOF ? 0 : static_cast<int>(wc)};  // 0: none, dropped
}

// End of input: the terminal has gone away, so the program ends as on a hang-up.
void Terminal::terminal_gone() {
  restore();
  terminal_signals::end_as_hangup();
}

}  // namespace console
