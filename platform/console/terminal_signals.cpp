// The terminal backend's signals and exit hooks.
#include "terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <initializer_list>

namespace console::terminal_signals {
namespace {

// Stays null until restore_on_every_way_out stores the hook; a signal handler gets no context
// argument, so it has to be reached through a global.
void (*g_restore)() = nullptr;

void restore_now() {
  if (g_restore) g_restore();
}

// Fatal signals restore the terminal, then end the program as the signal would have.
void on_fatal_signal(int sig) {
  restore_now();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // A signal is blocked while its own handler runs, so without the unblocking raise would only
  // leave it pending until the handler returned.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

std::terminate_handler g_old_terminate = nullptr;

int g_resize_pipe[2] = {-1, -1};
struct sigaction g_library_resize {};

void on_resize_signal(int sig) {
  // The write can change errno, which the interrupted code may be about to read.
  int saved = errno;
  char b = 1;
  if (::write(g_resize_pipe[1], &b, 1) < 0) {
    // A full pipe already tells of a resize.
  }
  errno = saved;
  // SIG_DFL and SIG_IGN are markers, not functions to call, and an SA_SIGINFO handler takes three
  // arguments, so only a plain handler is passed the signal.
  if (!(g_library_resize.sa_flags & SA_SIGINFO) && g_library_resize.sa_handler != SIG_DFL &&
      g_library_resize.sa_handler != SIG_IGN)
    g_library_resize.sa_handler(sig);
}

}  // namespace

void restore_on_every_way_out(void (*restore)()) {
  static bool done = false;
  if (done) return;
  done = true;
  g_restore = restore;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
  }
  std::atexit(restore_now);
  g_old_terminate = std::set_terminate([] {
    restore_now();
    if (g_old_terminate) g_old_terminate();
    std::abort();
  });
}

void watch_resizes() {
  static bool done = false;
  if (done) return;
  done = true;
  // Non-blocking at both ends: the handler's write cannot stall on a full pipe, and take_resize's
  // loop stops once the pipe is empty. Without a pipe the library's handler stays in place.
  if (pipe2(g_resize_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = on_resize_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, &g_library_resize);
}

int resize_fd() { return g_resize_pipe[0]; }

bool take_resize() {
  if (g_resize_pipe[0] < 0) return false;
  // Several resizes told since the last call come out as a single true.
  bool any = false;
  char buf[64];
  while (::read(g_resize_pipe[0], buf, sizeof buf) > 0) any = true;
  return any;
}

void end_as_hangup() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGHUP, &dfl, nullptr);
  raise(SIGHUP);
  // Reached only if raise returns, as when SIGHUP is blocked; the status is then 129, the way a
  // shell reports death by that signal.
  std::_Exit(128 + SIGHUP);
}

}  // namespace console::terminal_signals
