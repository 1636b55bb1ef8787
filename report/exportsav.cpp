// NAME.SAV: the rows and variables of NAME.CSV as a system file of the statistics packages,
// written with ReadStat: numeric variables with the question texts as their labels, the choice
// titles as value labels of the A questions, "Not marked" and "Marked" of the B columns, a blank
// answer as system-missing, and the file label "TALLIX responses of NAME", by which TALLIX knows
// the file as its own.
//
// ReadStat's part, a call for every value and the compression of every row (some 15 ns a value:
// seconds for the largest survey), is most of the time the five files take. It is shared by up
// to MAXWRITERS ReadStat writers, each on a thread of its own, while this thread reads the
// responses and writes NAME.CSV: the rows go to the writers a batch of BATCH at a time in turn,
// and each writer's bytes come back in blocks, written here batch by batch in the order of the
// rows. ReadStat compresses each row by itself (its bytes start and end on the 8-byte blocks of
// the format), so that rows written by several writers and put one after another are the rows one
// writer would write; the file's header is that of a writer made for all the rows, which writes
// no row, and the writers' own headers are dropped (a writer writes a row's bytes at its end,
// readstat_end_row; what it writes before its first row is its header). A test holds the file
// to the bytes one writer makes. Each writer's thread touches nothing but its writer and its part
// of the job; every file call is made here, on the program's one thread of file calls.
#include <readstat.h>

#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "commit.h"
#include "replace.h"
#include "rowsint.h"

const char SAVMARK[] = "TALLIX responses of ";

namespace {

// The file label's place in a system file's header: after the record type "$FL2", the product
// name (60 bytes), five numbers of 4 bytes, the bias (8), the date (9) and the time (8). It holds
// 64 bytes.
constexpr int SAVLABEL = 4 + 60 + 5 * 4 + 8 + 9 + 8;

constexpr int MAXWRITERS = 3;         // ReadStat writers at most
constexpr int BATCH = 16;             // rows a writer is given at a time
constexpr int NROWS = 2 * BATCH;      // rows handed to a writer and not yet written by it
constexpr int NBLOCKS = 8;            // blocks of a writer made and not yet written to the file
constexpr unsigned BLOCK = 1u << 16;  // bytes of a block
constexpr long EARLY = 16L << 20;     // bytes written between settings of the device going

struct block {
  unsigned n;
  bool last;  // the last of a batch
  char b[BLOCK];
};

// One ReadStat writer on its thread, and what passes between it and this thread.
struct writer {
  int k;       // which writer
  long rows;   // the rows it writes: batches k, k + nw, k + 2 nw ...
  bool head;   // its header is the file's (a writer alone)
  bool extra;  // it writes a row more, which is dropped: the file's last row is another's
  bool inrow;
  std::thread t;
  colrow ring[NROWS];
  long given, taken;  // rows handed on; rows it has written
  block out[NBLOCKS];
  long made, written;          // blocks made; blocks written to the file
  bool done;                   // its thread has ended
  std::condition_variable cv;  // it waits on it (waits)
  bool waits;
  readstat_variable_t* var[MAXCOLS];
};

struct savjob {
  bool open;
  int h;             // the work file's handle
  long rows;         // the file's rows
  long nb;           // their batches
  int nw;            // the writers
  long given, next;  // rows handed on; the batch whose bytes are written next
  const profile* pr;
  column cols[MAXCOLS];
  int ncol;
  char label[64];
  bool stamped;
  time_t stamp;
  std::mutex m;                // over all that passes between the threads
  std::condition_variable cv;  // this thread waits on it (waits)
  bool waits;
  bool stop;     // given up: the writers end at once
  bool refused;  // ReadStat refused a call
  bool failed;   // a write of the work file failed: cause says why
  char cause[WHYLEN];
  long unflushed;  // bytes written since the device was last set going
  writer wr[MAXWRITERS];
  writer top;  // the writer of the header alone (on this thread)
} job;

int asked;  // the most writers savwriters asks for; 0 for the machine's cores less one

// A thread told of a change it may wait for (job.m held); each thread waits only for its own.
void wakemain() {
  if (job.waits) job.cv.notify_one();
}
void wake(writer* wr) {
  if (wr->waits) wr->cv.notify_one();
}
// The job given up: every thread told.
void stopall() {
  job.stop = true;
  for (writer& wr : job.wr) wr.cv.notify_one();
  job.cv.notify_one();
}

// The variables and their labels.
// (On any thread: nothing here but the writer and the profile and columns, which are only read.)
bool dictionary(const profile* pr, readstat_writer_t* w, readstat_variable_t** var) {
  const column* cols = job.cols;
  readstat_label_set_t* marks = nullptr;
  char name[COLNAME], label[LABELMAX + 1];
  for (int j = 0; j < job.ncol; ++j) {
    const column* c = &cols[j];
    colname(c, name);
    // id is a number like D's scores; verified a 0/1 mark like B's.
    char type = c->qn ? pr->qu[c->qn].type : c->k == 0 ? 'D' : 'V';
    readstat_variable_t* v = readstat_add_variable(w, name, READSTAT_TYPE_DOUBLE, 0);
    if (!v) return false;
    var[j] = v;
    collabel(pr, c, label);
    readstat_variable_set_label(v, label);
    static const char* const formats[] = {"F8.0", "F1.0", "F2.0", "F1.0", "F2.0", "F4.0"};
    int f = c->qn == 0 ? c->k : type - 'A' + 2;
    readstat_variable_set_format(v, formats[f]);
    readstat_variable_set_measure(v, type == 'D'   ? READSTAT_MEASURE_SCALE
                                     : type == 'C' ? READSTAT_MEASURE_ORDINAL
                                                   : READSTAT_MEASURE_NOMINAL);
    if (type == 'A') {
      char set[COLNAME + 2];
      std::snprintf(set, sizeof set, "L%s", name);
      readstat_label_set_t* ls = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, set);
      for (int k = 1; k <= pr->sv.choicenum[c->qn]; ++k) {
        fmtutf8(pr->qu[c->qn].choice[k], label, sizeof label);
        readstat_label_double_value(ls, k, label);
      }
      readstat_variable_set_label_set(v, ls);
    } else if (type == 'B') {
      if (!marks) {
        marks = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, "LMARKED");
        readstat_label_double_value(marks, 0, "Not marked");
        readstat_label_double_value(marks, 1, "Marked");
      }
      readstat_variable_set_label_set(v, marks);
    } else if (type == 'V') {
      readstat_label_set_t* ls = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, "LVERIFY");
      readstat_label_double_value(ls, 0, "Not verified");
      readstat_label_double_value(ls, 1, "Verified");
      readstat_variable_set_label_set(v, ls);
    }
  }
  return true;
}

// A writer of the file as every one of them is made: label, compression, time, dictionary.
readstat_writer_t* newwriter(writer* wr);

// The header's bytes, on this thread, gathered in the first block of the header's writer and
// written a block at a time (ReadStat writes a header in thousands of small pieces).
bool headflush() {
  block* b = &job.top.out[0];
  if (b->n > 0 && !job.failed && dos::write(job.h, b->b, b->n) != static_cast<int>(b->n)) {
    because(job.cause);
    job.failed = true;
  }
  b->n = 0;
  return !job.failed;
}
ssize_t headput(const void* data, size_t len) {
  block* b = &job.top.out[0];
  const char* d = static_cast<const char*>(data);
  for (size_t left = len; left > 0;) {
    if (b->n == BLOCK && !headflush()) return -1;
    size_t n = BLOCK - b->n < left ? BLOCK - b->n : left;
    std::memcpy(b->b + b->n, d, n);
    b->n += static_cast<unsigned>(n);
    d += n;
    left -= n;
  }
  return static_cast<ssize_t>(len);
}

// ---- a writer's thread ---------------------------------------------------------------------------

// The block being filled handed back to be written (`last`: it ends a batch), and the next one
// waited for; false when the job is given up.
bool handback(writer* wr, bool last) {
  std::unique_lock<std::mutex> lk(job.m);
  wr->out[wr->made % NBLOCKS].last = last;
  ++wr->made;
  wakemain();
  wr->waits = true;
  wr->cv.wait(lk, [wr] { return job.stop || wr->made - wr->written < NBLOCKS; });
  wr->waits = false;
  wr->out[wr->made % NBLOCKS].n = 0;
  return !job.stop;
}

// ReadStat's bytes: the header's straight into the file (on this thread), a writer's into its
// blocks, but for the header of a writer that shares the rows.
ssize_t put(const void* data, size_t len, void* ctx) {
  writer* wr = static_cast<writer*>(ctx);
  if (wr == &job.top) return headput(data, len);
  if (!wr->inrow && !wr->head) return static_cast<ssize_t>(len);
  const char* d = static_cast<const char*>(data);
  for (size_t left = len; left > 0;) {
    block* b = &wr->out[wr->made % NBLOCKS];
    if (b->n == BLOCK) {
      if (!handback(wr, false)) return -1;
      continue;
    }
    size_t n = BLOCK - b->n < left ? BLOCK - b->n : left;
    std::memcpy(b->b + b->n, d, n);
    b->n += static_cast<unsigned>(n);
    d += n;
    left -= n;
  }
  return static_cast<ssize_t>(len);
}

// One row through ReadStat: a value for every variable, as it asks; false when it refuses one.
bool onerow(readstat_writer_t* w, writer* wr, const colrow* row) {
  readstat_variable_t* const* var = wr->var;
  int err = readstat_begin_row(w);
  err |= readstat_insert_double_value(w, var[0], static_cast<double>(row->id));
  err |= readstat_insert_double_value(w, var[1], row->verified ? 1 : 0);
  var += 2;
  for (int k = 0; k < row->n; ++k) {
    const short v = row->v[k];
    err |= v < 0 ? readstat_insert_missing_value(w, var[k])
                 : readstat_insert_double_value(w, var[k], v);
  }
  wr->inrow = true;
  err |= readstat_end_row(w);
  wr->inrow = false;
  return err == READSTAT_OK;
}

void work(writer* wr) {
  readstat_writer_t* w = newwriter(wr);
  bool ok = w && readstat_begin_writing_sav(w, wr, wr->rows + wr->extra) == READSTAT_OK;
  long r = 0;
  for (long b = wr->k; ok && b < job.nb; b += job.nw) {
    long end = (b + 1) * BATCH < job.rows ? (b + 1) * BATCH : job.rows;
    for (long i = b * BATCH; ok && i < end; ++i, ++r) {
      {
        std::unique_lock<std::mutex> lk(job.m);
        wr->waits = true;
        wr->cv.wait(lk, [wr] { return job.stop || wr->given > wr->taken; });
        wr->waits = false;
        if (job.stop) {
          ok = false;
          break;
        }
      }
      if (r == 0) {
        // The first row writes the writer's header, whose date ReadStat takes by localtime(),
        // which is not for threads at once: one writer's header at a time. (A first row fits in
        // its writer's first block, and a header it drops: nothing here waits for this thread.)
        static std::mutex headers;
        std::lock_guard<std::mutex> one(headers);
        ok = onerow(w, wr, &wr->ring[r % NROWS]);
      } else {
        ok = onerow(w, wr, &wr->ring[r % NROWS]);
      }
      std::lock_guard<std::mutex> lk(job.m);
      ++wr->taken;
      wakemain();
    }
    ok = ok && handback(wr, true);
  }
  if (ok && wr->extra) {
    // A row past this writer's last, and dropped: ReadStat marks the end of the data in the
    // last row a writer writes, which is here no row's end but this one's.
    int err = readstat_begin_row(w);
    for (int k = 0; k < job.ncol; ++k) err |= readstat_insert_missing_value(w, wr->var[k]);
    ok = (err | readstat_end_row(w)) == READSTAT_OK;
  }
  ok = ok && readstat_end_writing(w) == READSTAT_OK;  // a writer alone: its header, for no rows
  ok = ok && (wr->out[wr->made % NBLOCKS].n == 0 || handback(wr, true));
  if (w) readstat_writer_free(w);
  std::lock_guard<std::mutex> lk(job.m);
  if (!ok && !job.stop) {
    job.refused = true;
    stopall();
  }
  wr->done = true;
  wakemain();
}

// ---- this thread ---------------------------------------------------------------------------------

readstat_writer_t* newwriter(writer* wr) {
  readstat_writer_t* w = readstat_writer_init();
  if (!w) return nullptr;
  readstat_set_data_writer(w, put);
  readstat_writer_set_file_label(w, job.label);
  readstat_writer_set_compression(w, READSTAT_COMPRESS_ROWS);
  if (job.stamped) readstat_writer_set_file_timestamp(w, job.stamp);
  if (!dictionary(job.pr, w, wr->var)) {
    readstat_writer_free(w);
    return nullptr;
  }
  return w;
}

// The writer whose blocks are written next: that of the next batch, and once every batch is
// written, the one writer's (its header, when there are no rows).
writer* nextwriter() { return &job.wr[job.next < job.nb ? job.next % job.nw : 0]; }
bool nextready() {
  const writer* wr = nextwriter();
  return wr->written < wr->made;
}
bool alldone() {
  for (int k = 0; k < job.nw; ++k)
    if (!job.wr[k].done) return false;
  return true;
}

// The blocks made, written in the order of the batches. A failing write gives the job up.
void drain(std::unique_lock<std::mutex>& lk) {
  while (nextready()) {
    writer* wr = nextwriter();
    const block* b = &wr->out[wr->written % NBLOCKS];
    bool last = b->last;
    lk.unlock();
    bool fails = !job.failed && dos::write(job.h, b->b, b->n) != static_cast<int>(b->n);
    if (fails) because(job.cause);
    // The device set going every EARLY bytes or so: little is left for the flush that puts the
    // file in place.
    job.unflushed += b->n;
    if (job.unflushed >= EARLY) {
      dos::startflush(job.h);
      job.unflushed = 0;
    }
    lk.lock();
    if (fails) {
      job.failed = true;
      stopall();
    }
    ++wr->written;
    if (last && job.next < job.nb) ++job.next;
    wake(wr);
  }
}

// The writers' threads told to end, and waited for.
void endall(int started) {
  {
    std::lock_guard<std::mutex> lk(job.m);
    stopall();
  }
  for (int k = 0; k < started; ++k) job.wr[k].t.join();
}

}  // namespace

bool savopen(const char* path, const profile* pr, long rows, char (&why)[WHYLEN]) {
  why[0] = '\0';
  job.h = dos::creatwork(path);
  if (job.h < 0) {
    because(why);
    return false;
  }
  char name[BASELEN];
  const char* b = path;
  for (const char* q = path; *q; ++q)
    if (*q == '\\' || *q == ':' || *q == '/') b = q + 1;
  int n = 0;
  while (b[n] && b[n] != '.' && n < BASELEN - 1) name[n] = b[n], ++n;
  name[n] = '\0';
  std::snprintf(job.label, sizeof job.label, "%s%s", SAVMARK, name);
  // Its time is that of the data file it rests on, so that the same responses give the same file.
  char dta[EXPPATH];
  withext(path, "DTA", dta);
  struct stat st;
  job.stamped = ::stat(dos::host_path(dta).c_str(), &st) == 0;
  job.stamp = job.stamped ? st.st_mtime : 0;
  job.pr = pr;
  job.ncol = columns(pr, job.cols);
  job.rows = rows;
  job.nb = (rows + BATCH - 1) / BATCH;
  unsigned cores = std::thread::hardware_concurrency();
  long most = asked > 0 ? asked : cores > 1 ? cores - 1 : 1;
  if (most > MAXWRITERS) most = MAXWRITERS;
  job.nw = static_cast<int>(job.nb < most ? (job.nb > 0 ? job.nb : 1) : most);
  job.given = job.next = 0;
  job.stop = job.refused = job.failed = job.waits = false;
  job.unflushed = 0;
  bool ok = true;
  if (job.nw > 1) {
    // The file's header: that of a writer made for all the rows, which writes none of them.
    job.top.out[0].n = 0;
    readstat_writer_t* w = newwriter(&job.top);
    ok = w && readstat_begin_writing_sav(w, &job.top, rows) == READSTAT_OK &&
         readstat_begin_row(w) == READSTAT_OK && headflush();
    if (w) readstat_writer_free(w);
  }
  int started = 0;
  for (int k = 0; ok && k < job.nw; ++k) {
    writer* wr = &job.wr[k];
    wr->k = k;
    wr->head = job.nw == 1;
    wr->extra = job.nw > 1 && k != (job.nb - 1) % job.nw;
    wr->inrow = false;
    wr->rows = 0;
    for (long bt = k; bt < job.nb; bt += job.nw)
      wr->rows += (bt + 1) * BATCH < rows ? BATCH : rows - bt * BATCH;
    wr->given = wr->taken = wr->made = wr->written = 0;
    wr->out[0].n = 0;
    wr->done = wr->waits = false;
    try {
      wr->t = std::thread(work, wr);
      ++started;
    } catch (const std::system_error&) {
      ok = false;
    }
  }
  if (!ok) {
    endall(started);
    dos::close(job.h);
    if (job.failed) std::memcpy(why, job.cause, sizeof why);
    else std::strcpy(why, "the responses cannot be written as a system file");
    return false;
  }
  job.open = true;
  return true;
}

void savrow(const colrow* row) {
  if (!job.open) return;
  std::unique_lock<std::mutex> lk(job.m);
  if (job.given == job.rows) return;  // past the rows promised: the header holds them all
  writer* wr = &job.wr[(job.given / BATCH) % job.nw];
  for (;;) {
    drain(lk);
    if (job.stop) return;
    if (wr->given - wr->taken < NROWS) break;
    job.waits = true;
    job.cv.wait(lk, [wr] { return job.stop || nextready() || wr->given - wr->taken < NROWS; });
    job.waits = false;
  }
  lk.unlock();
  colrow* to = &wr->ring[wr->given % NROWS];  // a slot the writer is done with
  to->id = row->id;
  to->verified = row->verified;
  to->n = row->n;
  std::memcpy(to->v, row->v, sizeof to->v[0] * static_cast<size_t>(row->n));
  lk.lock();
  ++wr->given;
  ++job.given;
  wake(wr);
}

bool savclose(bool whole, char (&why)[WHYLEN]) {
  if (!job.open) return false;
  job.open = false;
  {
    std::unique_lock<std::mutex> lk(job.m);
    if (!whole || job.given < job.rows) stopall();
    for (;;) {
      drain(lk);
      if (alldone() && (job.stop || !nextready())) break;
      job.waits = true;
      job.cv.wait(lk, [] { return alldone() || nextready(); });
      job.waits = false;
    }
  }
  for (int k = 0; k < job.nw; ++k) job.wr[k].t.join();
  if (!whole) {
    dos::close(job.h);  // a work file goes when it is closed
    return false;
  }
  if (job.stop) {
    // A failing write names its cause; ReadStat's own refusal is the file's contents.
    if (job.failed) std::memcpy(why, job.cause, sizeof why);
    else std::strcpy(why, "the responses cannot be written as a system file");
    dos::close(job.h);
    return false;
  }
  if (dos::putwork(job.h) != 0) {
    because(why);
    return false;
  }
  return true;
}

void savwriters(int most) { asked = most; }

bool exportsav(const char* path, const char* rsppath, defectfn bad, long* kept,
               char (&why)[WHYLEN]) {
  rowsfiles r;
  exportrows(nullptr, path, rsppath, bad, &r);
  *kept = r.ok[1] ? r.kept : 0;
  std::memcpy(why, r.why[1], sizeof why);
  return r.ok[1];
}

bool oursav(const char* path) {
  int h = dos::open(path);
  if (h < 0) return true;
  char head[SAVLABEL + 64];
  int n = dos::read(h, head, sizeof head);
  dos::close(h);
  return n == static_cast<int>(sizeof head) && std::memcmp(head, "$FL2", 4) == 0 &&
         std::memcmp(head + SAVLABEL, SAVMARK, sizeof SAVMARK - 1) == 0;
}
