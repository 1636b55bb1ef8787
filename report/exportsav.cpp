// NAME.SAV: the rows and variables of NAME.CSV as a system file of the statistics packages,
// written with ReadStat: numeric variables with the question texts as their labels, the choice
// titles as value labels of the A questions, "Not marked" and "Marked" of the B columns, a blank
// answer as system-missing, and the file label "TALLIX responses of NAME", by which TALLIX knows
// the file as its own.
//
// ReadStat's part, a call for every value and the compression of every row, is most of the time
// the five files take: it runs on a thread of its own while this one reads the responses and
// writes NAME.CSV. That thread touches nothing but ReadStat's writer and the record of the job:
// the rows come to it through a ring of a few, the file's bytes go back through a ring of a few
// blocks, and every file call is made here, on the program's one thread of file calls.
#include <readstat.h>

#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "replace.h"
#include "rowsint.h"

const char SAVMARK[] = "TALLIX responses of ";

namespace {

// The file label's place in a system file's header: after the record type "$FL2", the product
// name (60 bytes), five numbers of 4 bytes, the bias (8), the date (9) and the time (8). It holds
// 64 bytes.
constexpr int SAVLABEL = 4 + 60 + 5 * 4 + 8 + 9 + 8;

constexpr int NROWS = 16;             // rows handed on and not yet written by ReadStat
constexpr int NBLOCKS = 4;            // blocks of the file made and not yet written to it
constexpr unsigned BLOCK = 1u << 18;  // bytes of a block

struct block {
  unsigned n;
  char b[BLOCK];
};

struct savjob {
  bool open;
  readstat_writer_t* w;
  readstat_variable_t* var[MAXCOLS];
  int ncol;
  long rows;  // the rows the header promises
  int h;      // the work file's handle
  std::thread worker;
  std::mutex m;
  std::condition_variable cv;
  colrow ring[NROWS];
  long given, taken;  // rows handed on; rows ReadStat has written
  block out[NBLOCKS];
  long made, written;  // blocks made (each whole, but the last); blocks written to the file
  bool stop;           // given up here: the worker ends at once
  bool done;           // the worker has ended
  bool refused;        // a call of ReadStat failed
  bool failed;         // a write of the work file failed: cause says why
  char cause[WHYLEN];
} job;

// ---- the worker's thread -----------------------------------------------------------------------

// The block being filled handed back to be written, and the next one waited for; false when the
// job is given up.
bool handback() {
  std::unique_lock<std::mutex> lk(job.m);
  ++job.made;
  job.cv.notify_all();
  job.cv.wait(lk, [] { return job.stop || job.made - job.written < NBLOCKS; });
  job.out[job.made % NBLOCKS].n = 0;
  return !job.stop;
}

// ReadStat's bytes into the blocks.
ssize_t put(const void* data, size_t len, void*) {
  const char* d = static_cast<const char*>(data);
  for (size_t left = len; left > 0;) {
    block* b = &job.out[job.made % NBLOCKS];
    if (b->n == BLOCK) {
      if (!handback()) return -1;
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
bool onerow(readstat_writer_t* w, const colrow* row) {
  readstat_variable_t* const* var = job.var;
  int err = readstat_begin_row(w);
  err |= readstat_insert_double_value(w, var[0], static_cast<double>(row->id));
  err |= readstat_insert_double_value(w, var[1], row->verified ? 1 : 0);
  var += 2;
  for (int k = 0; k < row->n; ++k) {
    const short v = row->v[k];
    err |= v < 0 ? readstat_insert_missing_value(w, var[k])
                 : readstat_insert_double_value(w, var[k], v);
  }
  err |= readstat_end_row(w);
  return err == READSTAT_OK;
}

void work() {
  readstat_writer_t* w = job.w;
  bool ok = readstat_begin_writing_sav(w, &job, job.rows) == READSTAT_OK;
  for (long r = 0; ok && r < job.rows; ++r) {
    {
      std::unique_lock<std::mutex> lk(job.m);
      job.cv.wait(lk, [] { return job.stop || job.given > job.taken; });
      if (job.stop) break;
    }
    ok = onerow(w, &job.ring[r % NROWS]);
    std::lock_guard<std::mutex> lk(job.m);
    ++job.taken;
    job.cv.notify_all();
  }
  bool stopped;
  {
    std::lock_guard<std::mutex> lk(job.m);
    stopped = job.stop;
  }
  ok = ok && !stopped && readstat_end_writing(w) == READSTAT_OK;  // may write (no rows)
  std::lock_guard<std::mutex> lk(job.m);
  if (!ok && !job.stop) job.refused = true;
  if (ok && job.out[job.made % NBLOCKS].n > 0) ++job.made;  // the last block
  job.done = true;
  job.cv.notify_all();
}

// ---- this thread -------------------------------------------------------------------------------

// The blocks made and not yet written, written in order. A failing write gives the job up.
void drain(std::unique_lock<std::mutex>& lk) {
  while (job.written < job.made) {
    const block* b = &job.out[job.written % NBLOCKS];
    lk.unlock();
    bool fails = !job.failed && dos::write(job.h, b->b, b->n) != static_cast<int>(b->n);
    if (fails) because(job.cause);
    lk.lock();
    if (fails) job.failed = job.stop = true;
    ++job.written;
    job.cv.notify_all();
  }
}

// The variables and their labels.
bool dictionary(const profile* pr) {
  static column cols[MAXCOLS];
  job.ncol = columns(pr, cols);
  readstat_writer_t* w = job.w;
  readstat_label_set_t* marks = nullptr;
  char name[COLNAME], label[LABELMAX + 1];
  for (int j = 0; j < job.ncol; ++j) {
    const column* c = &cols[j];
    colname(c, name);
    // id is a number like D's scores; verified a 0/1 mark like B's.
    char type = c->qn ? pr->qu[c->qn].type : c->k == 0 ? 'D' : 'V';
    readstat_variable_t* v = readstat_add_variable(w, name, READSTAT_TYPE_DOUBLE, 0);
    if (!v) return false;
    job.var[j] = v;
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

}  // namespace

bool savopen(const char* path, const profile* pr, long rows, char (&why)[WHYLEN]) {
  why[0] = '\0';
  job.h = dos::creatwork(path);
  if (job.h < 0) {
    because(why);
    return false;
  }
  job.w = readstat_writer_init();
  readstat_set_data_writer(job.w, put);
  char label[64], name[BASELEN];
  const char* b = path;
  for (const char* q = path; *q; ++q)
    if (*q == '\\' || *q == ':' || *q == '/') b = q + 1;
  int n = 0;
  while (b[n] && b[n] != '.' && n < BASELEN - 1) name[n] = b[n], ++n;
  name[n] = '\0';
  std::snprintf(label, sizeof label, "%s%s", SAVMARK, name);
  readstat_writer_set_file_label(job.w, label);
  readstat_writer_set_compression(job.w, READSTAT_COMPRESS_ROWS);
  // Its time is that of the data file it rests on, so that the same responses give the same file.
  char dta[EXPPATH];
  withext(path, "DTA", dta);
  struct stat st;
  if (::stat(dos::host_path(dta).c_str(), &st) == 0)
    readstat_writer_set_file_timestamp(job.w, st.st_mtime);
  job.rows = rows;
  job.given = job.taken = job.made = job.written = 0;
  job.out[0].n = 0;
  job.stop = job.done = job.refused = job.failed = false;
  bool ok = dictionary(pr);
  if (ok) {
    try {
      job.worker = std::thread(work);
    } catch (const std::system_error&) {
      ok = false;
    }
  }
  if (!ok) {
    readstat_writer_free(job.w);
    dos::close(job.h);
    std::strcpy(why, "the responses cannot be written as a system file");
    return false;
  }
  job.open = true;
  return true;
}

void savrow(const colrow* row) {
  if (!job.open) return;
  std::unique_lock<std::mutex> lk(job.m);
  if (job.given == job.rows) return;  // past the rows promised: the header holds them all
  for (;;) {
    drain(lk);
    if (job.stop || job.done) return;
    if (job.given - job.taken < NROWS) break;
    job.cv.wait(lk, [] {
      return job.stop || job.done || job.written < job.made || job.given - job.taken < NROWS;
    });
  }
  lk.unlock();
  colrow* to = &job.ring[job.given % NROWS];  // a slot the worker is done with
  to->id = row->id;
  to->verified = row->verified;
  to->n = row->n;
  std::memcpy(to->v, row->v, sizeof to->v[0] * static_cast<size_t>(row->n));
  lk.lock();
  ++job.given;
  job.cv.notify_all();
}

bool savclose(bool whole, char (&why)[WHYLEN]) {
  if (!job.open) return false;
  job.open = false;
  {
    std::unique_lock<std::mutex> lk(job.m);
    if (!whole || job.given < job.rows) job.stop = true;
    job.cv.notify_all();
    for (;;) {
      drain(lk);
      if (job.done && job.written == job.made) break;
      job.cv.wait(lk, [] { return job.done || job.written < job.made; });
    }
  }
  job.worker.join();
  readstat_writer_free(job.w);
  if (!whole) {
    dos::close(job.h);  // a work file goes when it is closed
    return false;
  }
  if (job.stop || job.refused) {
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
