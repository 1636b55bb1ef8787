// NAME.RPT and NAME.HTM made on threads of their own, one each, while NAME.CSV and NAME.SAV are
// written from the responses (exportwrite). Each thread makes its file's text from the report
// laid out last, which rests on NAME.DTA alone and which nothing changes meanwhile, and hands it
// over a block at a time; this thread writes the blocks to the two work files, as it makes every
// file call, and puts the files in place. Should no thread start, the two are written here, one
// after the other.
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "replace.h"
#include "rowsint.h"

namespace {

constexpr int NBLOCKS = 4;  // blocks a thread has made and this one not yet written

struct handed {
  int n;
  char b[sizeof textbuf::b];
};

// One file's maker: its thread, its text's buffer, its blocks.
struct maker {
  int file;        // EXPRPT or EXPHTM
  dos::Stream* f;  // the work file; null when it could not be made
  std::thread t;
  textbuf tb;
  handed out[NBLOCKS];
  long made, written;  // blocks made; blocks written
  bool done;           // the thread has ended
};

std::mutex m;  // over what passes between the threads
std::condition_variable cv;
bool on;  // the threads started and not yet waited for
maker makers[2];

// On a maker's thread: a full buffer handed over (with its zero byte).
void hand(textbuf* t) {
  maker* mk = t == &makers[0].tb ? &makers[0] : &makers[1];
  std::unique_lock<std::mutex> lk(m);
  cv.wait(lk, [mk] { return mk->made - mk->written < NBLOCKS; });
  handed* h = &mk->out[mk->made % NBLOCKS];
  lk.unlock();
  h->n = t->n;
  std::memcpy(h->b, t->b, static_cast<size_t>(t->n) + 1);
  lk.lock();
  ++mk->made;
  cv.notify_all();
}

void make(maker* mk) {
  mk->tb.f = nullptr;
  mk->tb.hand = hand;
  mk->tb.n = 0;
  if (mk->file == EXPRPT) pagestext(&mk->tb, rptview());
  else htmtext(&mk->tb);
  std::lock_guard<std::mutex> lk(m);
  mk->done = true;
  cv.notify_all();
}

bool ready() {
  for (const maker& mk : makers)
    if (mk.written < mk.made) return true;
  return false;
}

// The blocks made written; with `all`, until both threads have ended.
void drain(bool all) {
  std::unique_lock<std::mutex> lk(m);
  for (;;) {
    for (maker& mk : makers)
      while (mk.written < mk.made) {
        const handed* h = &mk.out[mk.written % NBLOCKS];
        lk.unlock();
        if (mk.f && h->n > 0) dos::fputs(h->b, mk.f);
        lk.lock();
        ++mk.written;
        cv.notify_all();
      }
    if (!all || (makers[0].done && makers[1].done && !ready())) return;
    cv.wait(lk, [] { return (makers[0].done && makers[1].done) || ready(); });
  }
}

}  // namespace

void pagesstart(exports* ex, bool (&took)[2]) {
  on = false;
  for (int k = 0; k < 2; ++k) {
    maker* mk = &makers[k];
    mk->file = k == 0 ? EXPRPT : EXPHTM;
    mk->made = mk->written = 0;
    mk->done = true;  // until its thread starts
    ex->ok[mk->file] = false;
    took[k] = true;
    mk->f = dos::fopenwork(ex->path[mk->file], "w");
    if (!mk->f) {
      because(ex->why[mk->file]);  // said: there is nothing to make
      continue;
    }
    mk->done = false;
    try {
      mk->t = std::thread(make, mk);
      on = true;
    } catch (const std::system_error&) {
      mk->done = true;
      dos::fclose(mk->f);  // a work file goes when it is closed; the caller writes the file
      mk->f = nullptr;
      took[k] = false;
    }
  }
}

void pagesdrain() {
  if (on) drain(false);
}

void pagesfinish(exports* ex) {
  if (!on) return;
  drain(true);
  for (maker& mk : makers) {
    if (mk.t.joinable()) mk.t.join();
    if (!mk.f) continue;
    ex->ok[mk.file] = dos::fputwork(mk.f) == 0;
    if (!ex->ok[mk.file]) because(ex->why[mk.file]);
    mk.f = nullptr;
  }
  on = false;
}
