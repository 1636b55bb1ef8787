// NAME.SAV: the rows and variables of NAME.CSV as a system file of the statistics packages,
// written with ReadStat: numeric variables with the question texts as their labels, the choice
// titles as value labels of the A questions, "Not marked" and "Marked" of the B columns, a blank
// answer as system-missing, and the file label "TALLIX responses of NAME", by which TALLIX knows
// the file as its own.
#include <readstat.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "REPORT.h"
#include "replace.h"

const char SAVMARK[] = "TALLIX responses of ";

namespace {

// The file label's place in a system file's header: after the record type "$FL2", the product
// name (60 bytes), five numbers of 4 bytes, the bias (8), the date (9) and the time (8). It holds
// 64 bytes.
constexpr int SAVLABEL = 4 + 60 + 5 * 4 + 8 + 9 + 8;

struct savctx {
  const profile* pr;
  int ncol;
  column cols[MAXCOLS];
  readstat_variable_t* var[MAXCOLS];
  readstat_writer_t* w;
  int h;        // the work file's handle
  bool failed;  // a write of it failed
  long rows;    // rows written
  long want;    // rows the header promised
  char buf[1 << 16];
  unsigned used;
};

bool flush(savctx* cx) {
  if (cx->used && dos::write(cx->h, cx->buf, cx->used) != static_cast<int>(cx->used))
    cx->failed = true;
  cx->used = 0;
  return !cx->failed;
}

ssize_t put(const void* data, size_t len, void* p) {
  savctx* cx = static_cast<savctx*>(p);
  const char* d = static_cast<const char*>(data);
  for (size_t left = len; left > 0;) {
    if (cx->used == sizeof cx->buf && !flush(cx)) return -1;
    size_t n = sizeof cx->buf - cx->used;
    if (n > left) n = left;
    std::memcpy(cx->buf + cx->used, d, n);
    cx->used += static_cast<unsigned>(n);
    d += n;
    left -= n;
  }
  return static_cast<ssize_t>(len);
}

void onerow(const response* rs, void* p) {
  savctx* cx = static_cast<savctx*>(p);
  if (cx->failed || cx->rows == cx->want) return;
  readstat_writer_t* w = cx->w;
  bool ok = readstat_begin_row(w) == READSTAT_OK;
  ok = ok &&
       readstat_insert_double_value(w, cx->var[0], static_cast<double>(rs->id)) == READSTAT_OK;
  ok = ok &&
       readstat_insert_double_value(w, cx->var[1], rspverified(rs->id) ? 1 : 0) == READSTAT_OK;
  for (int j = 2; ok && j < cx->ncol; ++j) {
    int v = colvalue(cx->pr, rs, &cx->cols[j]);
    ok = (v < 0 ? readstat_insert_missing_value(w, cx->var[j])
                : readstat_insert_double_value(w, cx->var[j], v)) == READSTAT_OK;
  }
  ok = ok && readstat_end_row(w) == READSTAT_OK;
  if (!ok) cx->failed = true;
  ++cx->rows;
}

// The variables and their labels.
bool dictionary(savctx* cx) {
  const profile* pr = cx->pr;
  readstat_writer_t* w = cx->w;
  readstat_label_set_t* marks = nullptr;
  char name[COLNAME], label[LABELMAX + 1];
  for (int j = 0; j < cx->ncol; ++j) {
    const column* c = &cx->cols[j];
    colname(c, name);
    // id is a number like D's scores; verified a 0/1 mark like B's.
    char type = c->qn ? pr->qu[c->qn].type : c->k == 0 ? 'D' : 'V';
    readstat_variable_t* v = readstat_add_variable(w, name, READSTAT_TYPE_DOUBLE, 0);
    if (!v) return false;
    cx->var[j] = v;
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

bool exportsav(const char* path, const char* rsppath, defectfn bad, long* kept,
               char (&why)[WHYLEN]) {
  static savctx cx;
  cx.pr = rptprofile();
  cx.ncol = columns(cx.pr, cx.cols);
  cx.failed = false;
  cx.rows = 0;
  cx.used = 0;
  *kept = 0;
  // The rows are counted before anything is written: the header gives their number, and a defect
  // of NAME.RSP is met while no work file is there to be left behind.
  long rows = 0;
  bool rsp = rsppath && rsppath[0];
  if (rsp) rows = rspkept(rsppath, cx.pr, bad);
  cx.want = rows;

  cx.h = dos::creatwork(path);
  if (cx.h < 0) {
    because(why);
    return false;
  }
  cx.w = readstat_writer_init();
  readstat_set_data_writer(cx.w, put);
  char label[64], name[BASELEN];
  const char* b = path;
  for (const char* q = path; *q; ++q)
    if (*q == '\\' || *q == ':' || *q == '/') b = q + 1;
  int n = 0;
  while (b[n] && b[n] != '.' && n < BASELEN - 1) name[n] = b[n], ++n;
  name[n] = '\0';
  std::snprintf(label, sizeof label, "%s%s", SAVMARK, name);
  readstat_writer_set_file_label(cx.w, label);
  readstat_writer_set_compression(cx.w, READSTAT_COMPRESS_ROWS);
  // Its time is that of the data file it rests on, so that the same responses give the same file.
  char dta[EXPPATH];
  withext(path, "DTA", dta);
  struct stat st;
  if (::stat(dos::host_path(dta).c_str(), &st) == 0)
    readstat_writer_set_file_timestamp(cx.w, st.st_mtime);
  bool ok = dictionary(&cx) && readstat_begin_writing_sav(cx.w, &cx, rows) == READSTAT_OK;
  if (ok && rsp) rspeach(rsppath, cx.pr, onerow, &cx, bad);
  ok = ok && !cx.failed && cx.rows == rows && readstat_end_writing(cx.w) == READSTAT_OK;
  readstat_writer_free(cx.w);
  ok = ok && flush(&cx);
  if (!ok) {
    // A failing write names its cause; ReadStat's own refusal is the file's contents.
    if (!cx.failed) std::strcpy(why, "the responses cannot be written as a system file");
    else because(why);
    dos::close(cx.h);
    return false;
  }
  if (dos::putwork(cx.h) != 0) {
    because(why);
    return false;
  }
  *kept = rows;
  return true;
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
