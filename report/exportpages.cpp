// NAME.RPT and NAME.HTM made on a thread of their own while NAME.CSV and NAME.SAV are written from
// the responses (exportwrite). The thread makes their texts from the report laid out last, which
// rests on NAME.DTA alone and which nothing changes meanwhile, and hands them over a block at a
// time; this thread writes the blocks to the two work files, as it makes every file call, and
// puts the files in place. Should no thread start, the two are written here, one after the other.
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "replace.h"
#include "rowsint.h"

namespace {

constexpr int NBLOCKS = 8;  // blocks made and not yet written

struct handed {
  int file;  // EXPRPT or EXPHTM
  int n;
  char b[sizeof textbuf::b];
};

struct pagesjob {
  bool on;            // the thread started and not yet waited for
  dos::Stream* f[2];  // the work files of NAME.RPT and NAME.HTM; null when not made
  std::thread t;
  std::mutex m;
  std::condition_variable cv;
  handed out[NBLOCKS];
  long made, written;  // blocks made; blocks written
  bool done;           // the thread has ended
  int file;            // the file being made (on the thread)
  textbuf tb;          // the thread's buffer
} job;

// On the thread: a full buffer handed over (with its zero byte).
void hand(textbuf* t) {
  std::unique_lock<std::mutex> lk(job.m);
  job.cv.wait(lk, [] { return job.made - job.written < NBLOCKS; });
  handed* h = &job.out[job.made % NBLOCKS];
  lk.unlock();
  h->file = job.file;
  h->n = t->n;
  std::memcpy(h->b, t->b, static_cast<size_t>(t->n) + 1);
  lk.lock();
  ++job.made;
  job.cv.notify_all();
}

void make() {
  job.tb.f = nullptr;
  job.tb.hand = hand;
  job.tb.n = 0;
  job.file = EXPRPT;
  pagestext(&job.tb, rptview());
  job.file = EXPHTM;
  htmtext(&job.tb);
  std::lock_guard<std::mutex> lk(job.m);
  job.done = true;
  job.cv.notify_all();
}

// The blocks made written; with `all`, until the thread has ended.
void drain(bool all) {
  std::unique_lock<std::mutex> lk(job.m);
  for (;;) {
    while (job.written < job.made) {
      const handed* h = &job.out[job.written % NBLOCKS];
      lk.unlock();
      if (job.f[h->file] && h->n > 0) dos::fputs(h->b, job.f[h->file]);
      lk.lock();
      ++job.written;
      job.cv.notify_all();
    }
    if (!all || job.done) return;
    job.cv.wait(lk, [] { return job.done || job.written < job.made; });
  }
}

}  // namespace

bool pagesstart(exports* ex) {
  for (int k : {EXPRPT, EXPHTM}) {
    ex->ok[k] = false;
    job.f[k] = dos::fopenwork(ex->path[k], "w");
    if (!job.f[k]) because(ex->why[k]);
  }
  job.made = job.written = 0;
  job.done = false;
  try {
    job.t = std::thread(make);
  } catch (const std::system_error&) {
    for (int k : {EXPRPT, EXPHTM})
      if (job.f[k]) dos::fclose(job.f[k]);  // a work file goes when it is closed
    return false;
  }
  job.on = true;
  return true;
}

void pagesdrain() {
  if (job.on) drain(false);
}

void pagesfinish(exports* ex) {
  if (!job.on) return;
  drain(true);
  job.t.join();
  job.on = false;
  for (int k : {EXPRPT, EXPHTM}) {
    if (!job.f[k]) continue;
    ex->ok[k] = dos::fputwork(job.f[k]) == 0;
    if (!ex->ok[k]) because(ex->why[k]);
    job.f[k] = nullptr;
  }
}
