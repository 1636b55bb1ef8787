// A file of responses read and checked (IMPORT.h): the file read once, a chunk at a time, into
// records of fields (RFC 4180), the header matched to the survey's columns, every row checked by
// the rules of entry and tallied onto the counts so far. The rows taken are kept, their answers
// packed, for impadd. A row without quotes (most are) is taken where it stands in the chunk read,
// its fields found in one pass; the others are read a byte at a time. The largest survey's rows
// hold 4,000 fields each: the passes over their bytes and fields make no branch on them where a
// processor could not foresee it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "IMPORT.h"
#include "cp437.h"

namespace {

const profile* P;
impfound* F;
datafile nd;               // the data file with the rows taken so far
std::vector<short> kept;   // the rows taken, each packed (packedtext)
std::vector<long> keptat;  // where each row begins in `kept`
column cols[MAXCOLS];      // the survey's columns
int ncol;
int firstcol[MAXQ + 1];          // a question's first column
std::vector<int> fieldcol;       // a field of the file: its column of the survey, -1 ignored
int fieldat[MAXCOLS];            // a column of the survey: its field in the file
std::vector<std::string> names;  // the header's names, as the file has them
bool header;                     // the header row has been read

// The record being read.
std::string rec;               // its fields' bytes, a comma after each but the last
std::vector<unsigned> fstart;  // where each field begins in its bytes: the first `nf`
int nf;
int nfield;  // its fields (once it is whole)
// The whole record's bytes: `rec`, or the record where it stands in the buffer read (a plain
// record), with two bytes more that may be read after its end.
const char* rb;
long rblen;
bool clean;  // a plain record of digits and commas alone

inline std::string_view fld(int i) {
  size_t a = fstart[i], b = i + 1 < nf ? fstart[i + 1] - 1 : static_cast<size_t>(rblen);
  return std::string_view(rb + a, b - a);
}
long line = 1, recline = 1;
bool quoted, inquote, afterquote, stray, anything;
bool nonascii;  // a byte of the record is not ASCII: its fields are checked for UTF-8

void refuse(long at, const char* column, const char* rule) {
  ++F->refused;
  if (F->listed >= IMPLIST) return;
  imprefusal* r = &F->list[F->listed++];
  r->line = at;
  std::snprintf(r->column, sizeof r->column, "%s", column);
  std::snprintf(r->rule, sizeof r->rule, "%s", rule);
}

void refusefile(const char* fmt, const char* what) {
  F->fileok = false;
  std::snprintf(F->why, sizeof F->why, fmt, what);
}

// Whether a field's bytes are UTF-8 whose every character code page 437 holds; the rule broken
// in `rule` when not.
bool cancp437(std::string_view s, char* rule) {
  size_t i = 0;
  while (i < s.size() && !(static_cast<unsigned char>(s[i]) & 0x80)) ++i;  // plain ASCII
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int more = c < 0x80             ? 0
               : (c & 0xE0) == 0xC0 ? 1
               : (c & 0xF0) == 0xE0 ? 2
               : (c & 0xF8) == 0xF0 ? 3
                                    : -1;
    char32_t u = more == 0 ? c : more == 1 ? c & 0x1F : more == 2 ? c & 0x0F : c & 0x07;
    bool ok = more >= 0 && i + more < s.size() + (more == 0);
    for (int k = 1; ok && k <= more; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      ok = (d & 0xC0) == 0x80;
      u = (u << 6) | (d & 0x3F);
    }
    // overlong forms, surrogates and values past U+10FFFF are not UTF-8 either
    static const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (ok && more > 0) ok = u >= least[more] && u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
    if (!ok) {
      std::snprintf(rule, IMPRULE, "bytes that are not UTF-8");
      return false;
    }
    if (u >= 0x80 && console::unicode_to_cp437(u) < 0) {
      std::snprintf(rule, IMPRULE, "U+%04X, a character the survey files cannot hold",
                    static_cast<unsigned>(u));
      return false;
    }
    i += more + 1;
  }
  return true;
}

void lower(const char* s, char* out, int cap) {
  int k = 0;
  for (; s[k] && k < cap - 1; ++k) out[k] = s[k] >= 'A' && s[k] <= 'Z' ? s[k] - 'A' + 'a' : s[k];
  out[k] = '\0';
}

// The survey's column that a header name names, the case of letters aside; -1 for none.
int colindex(const std::string& f) {
  char low[COLNAME + 1], name[COLNAME];
  if (f.size() > COLNAME - 1) return -1;
  lower(f.c_str(), low, sizeof low);
  if (std::strcmp(low, "id") == 0) return 0;
  if (std::strcmp(low, "verified") == 0) return 1;
  // qN or qN_K, then the name the survey gives that column, so that "q03" is not "Q3"
  const char* p = low;
  if (*p++ != 'q') return -1;
  long qn = 0, k = 0;
  for (; *p >= '0' && *p <= '9' && qn <= MAXQ; ++p) qn = qn * 10 + (*p - '0');
  if (*p == '_')
    for (++p; *p >= '0' && *p <= '9' && k <= MAXCHOICE; ++p) k = k * 10 + (*p - '0');
  if (*p || qn < 1 || qn > P->sv.q || k > P->sv.choicenum[qn]) return -1;
  int j = firstcol[qn] + (k > 0 ? static_cast<int>(k) - 1 : 0);
  if ((P->qu[qn].type == 'A') != (k == 0)) return -1;
  colname(&cols[j], name);
  lower(name, name, sizeof name);
  return std::strcmp(name, low) == 0 ? j : -1;
}

void takeheader() {
  header = true;
  char rule[IMPRULE], name[COLNAME];
  fieldcol.assign(nfield, -1);
  names.clear();
  for (int i = 0; i < nfield; ++i) names.emplace_back(fld(i));
  for (int j = 0; j < ncol; ++j) fieldat[j] = -1;
  if (stray || inquote)
    return refusefile("%s", "the header row's quotes are not closed or not at a field's start");
  for (int i = 0; i < nfield; ++i) {
    std::string f(fld(i));
    if (!cancp437(f, rule)) {
      char t[161];
      std::snprintf(t, sizeof t, "the header row's field %d holds %s", i + 1, rule);
      return refusefile("%s", t);
    }
    int found = colindex(f);
    if (found < 0) {
      std::string shown = f.size() > 40 ? f.substr(0, 40) + "..." : f;
      return refusefile("column \"%s\" is not one of the survey's", shown.c_str());
    }
    if (fieldat[found] >= 0) {
      colname(&cols[found], name);
      return refusefile("column %s is there twice", name);
    }
    fieldat[found] = i;
    fieldcol[i] = cols[found].qn == 0 ? -1 : found;
  }
  for (int j = 2; j < ncol; ++j)
    if (fieldat[j] < 0) {
      colname(&cols[j], name);
      return refusefile("column %s is missing", name);
    }
}

// A field as a number: -1 empty, -2 not digits alone; numbers past 99999 are 99999.
long number(std::string_view f) {
  if (f.empty()) return -1;
  long v = 0;
  for (char c : f) {
    if (c < '0' || c > '9') return -2;
    if (v <= 99999) v = v * 10 + (c - '0');
  }
  return v > 99999 ? 99999 : v;
}

// Field i as a number, as `number` gives it. In a clean record most fields are empty or of one
// or two digits: those are read without a branch on their bytes.
inline long fieldnumber(int i) {
  long a = fstart[i], len = (i + 1 < nf ? fstart[i + 1] - 1 : rblen) - a;
  if (len > 2 || !clean) return number(fld(i));
  const char* f = rb + a;
  long d0 = f[0] - '0', d1 = f[1] - '0';
  long v = d0 + ((9 * d0 + d1) & -static_cast<long>(len == 2));
  return len == 0 ? -1 : v;
}

// The first survey column from j on whose field is not digits alone, refused as such: whether
// there was one.
bool notdigits(int j) {
  for (; j < ncol; ++j)
    if (fieldnumber(fieldat[j]) == -2) {
      char rule[IMPRULE], name[COLNAME];
      colname(&cols[j], name);
      std::string f(fld(fieldat[j]));
      bool plain = f.size() <= 12;
      for (char c : f) plain = plain && c >= ' ' && c < 0x7F && c != '"';
      if (plain) std::snprintf(rule, sizeof rule, "digits only, not \"%s\"", f.c_str());
      else std::snprintf(rule, sizeof rule, "digits only");
      refuse(recline, name, rule);
      return true;
    }
  return false;
}

// Which count the row would take past 32767, as the refusal's column and rule.
void passes(const response* rs, char (&col)[COLNAME], char (&rule)[IMPRULE]) {
  const survey* sv = &P->sv;
  col[0] = '\0';
  std::snprintf(rule, IMPRULE, "the data file would hold more than %d responses", MAXCOUNT);
  if (nd.hd.response >= MAXCOUNT) return;
  int grp = sv->demog <= 1 ? 1 : rs->an[1].blank ? 0 : rs->an[1].v[0];
  for (int j = 1; j <= sv->q; ++j) {
    const answer* an = &rs->an[j];
    if (an->blank) continue;
    char type = P->qu[j].type;
    int n = sv->choicenum[j];
    for (int k = 1; k <= n; ++k) {
      long at = grp == 0 && nd.hd.skip == 0 ? -1 : cellof(sv, nd.hd.skip, grp, j, k);
      cell c = at < 0 ? cell{0, 0} : nd.c[at];
      bool given = type == 'A'   ? an->v[0] == k
                   : type == 'B' ? an->v[k] != 0
                   : type == 'C' ? an->v[k] > 0
                                 : an->v[k] >= 0;
      if (!given) continue;
      long add = type == 'C' ? n - an->v[k] + 1 : type == 'D' ? an->v[k] : 0;
      const char* what = nullptr;
      if (c.a + 1L > MAXCOUNT)
        what = type == 'C' ? "times ranked" : type == 'D' ? "entries" : "times chosen";
      else if (c.b + add > MAXCOUNT) what = type == 'C' ? "rank points" : "total of scores";
      if (!what) continue;
      column c2 = {static_cast<short>(j), static_cast<short>(type == 'A' ? 0 : k)};
      colname(&c2, col);
      std::snprintf(rule, sizeof rule, "question %d, choice %d: its %s would pass %d", j, k, what,
                    MAXCOUNT);
      return;
    }
  }
}

// One data row: checked question by question, its answers set in a response and packed as they
// are checked, then tallied onto the counts so far; taken or refused.
void takerow() {
  ++F->rows;
  char rule[IMPRULE], name[COLNAME];
  if (stray || inquote) {
    refuse(recline, "",
           inquote ? "a quoted field is not closed"
                   : "a quote inside a field that does not begin with one");
    return;
  }
  if (nfield != static_cast<int>(names.size())) {
    std::snprintf(rule, sizeof rule, "%d fields where the header has %d", nfield,
                  static_cast<int>(names.size()));
    refuse(recline, "", rule);
    return;
  }
  for (int i = 0; i < nfield && nonascii; ++i)
    if (!cancp437(fld(i), rule)) {
      std::snprintf(name, sizeof name, "%.15s", names[i].c_str());
      refuse(recline, name, rule);
      return;
    }
  // The row packed as it is checked: for each question the number of its entries (0 blank),
  // then A its choice, B, C and D pairs of choice and value. A field that is not digits alone is
  // refused before any rule: when a rule is broken, the columns after are looked at first.
  // Entries are written in any case and kept when they are entries, the rules' tests (which
  // rarely hold) are the only branches on the fields.
  static response rs;
  static short row[MAXQ + 2 * MAXCOLS + 2];
  short* out = row;
  rs.id = 0;
  for (int j = 2; j < ncol;) {
    int qn = cols[j].qn, n = P->sv.choicenum[qn];
    char type = P->qu[qn].type;
    answer* an = &rs.an[qn];
    const int first = j;
    const int* fa = fieldat + first - 1;  // fa[k]: the field of choice k (A: fa[1] the choice)
    j += type == 'A' ? 1 : n;
    if (!clean)
      for (int c = first; c < j; ++c)
        if (fieldnumber(fieldat[c]) == -2 && notdigits(first)) return;
    const char* bad = nullptr;
    int at = 1;  // the choice whose column breaks the rule
    an->blank = true;
    if (type == 'A') {
      long v = fieldnumber(fa[1]);
      if (v < 0) {
        *out++ = 0;
        continue;
      }
      if (v < 1 || v > n) {
        std::snprintf(rule, sizeof rule, "a choice from 1 to %d, not %ld", n, v);
        bad = rule;
      } else {
        an->blank = false;
        an->v[0] = static_cast<short>(v);
        *out++ = 1;
        *out++ = an->v[0];
      }
    } else {
      an->v[0] = 0;
      short* count = out++;
      short m = 0;
      int empty = 0;
      auto entry = [&](int k, short v, bool is) {
        out[0] = static_cast<short>(k);
        out[1] = v;
        out += 2 * is;
        m = static_cast<short>(m + is);
      };
      if (type == 'B') {
        int firstempty = 0, firstbig = 0;
        for (int k = 1; k <= n; ++k) {
          long w = fieldnumber(fa[k]);
          empty += w < 0;
          if (w < 0 && !firstempty) firstempty = k;
          if (w > 1 && !firstbig) firstbig = k;
          an->v[k] = static_cast<short>(w);
          entry(k, 1, w == 1);
        }
        if (empty < n && (firstempty || firstbig)) {
          at = !firstbig || (firstempty && firstempty < firstbig) ? firstempty : firstbig;
          if (at == firstempty) bad = "a B question's columns are all filled or all empty";
          else std::snprintf(rule, sizeof rule, "1 or 0, not %ld", fieldnumber(fa[at])), bad = rule;
        }
        an->blank = m == 0;  // all 0, or all empty
      } else if (type == 'C') {
        unsigned long long given = 0;  // bit r: rank r given
        for (int k = 1; k <= n; ++k) {
          long w = fieldnumber(fa[k]);
          bool filled = w >= 0;
          empty += !filled;
          if (filled && (w < 1 || w > n)) {
            at = k;
            std::snprintf(rule, sizeof rule, "a rank from 1 to %d, not %ld", n, w), bad = rule;
            break;
          }
          unsigned long long bit = static_cast<unsigned long long>(filled) << (w & 63);
          if (given & bit) {
            at = k;
            std::snprintf(rule, sizeof rule, "rank %ld given twice", w), bad = rule;
            break;
          }
          given |= bit;
          an->v[k] = static_cast<short>(filled ? w : 0);
          entry(k, an->v[k], filled);
        }
        int top = given ? 63 - __builtin_clzll(given) : 0;
        if (!bad && given && given != (2ULL << top) - 2) {  // a rank below the highest left out
          int r = 1;
          while (given & (1ULL << r)) ++r;
          for (int k = 1; k <= n; ++k)
            if (fieldnumber(fa[k]) == top) at = k;
          std::snprintf(rule, sizeof rule, "rank %d given with rank %d left out", top, r);
          bad = rule;
        }
        an->blank = !bad && empty == n;
      } else {
        for (int k = 1; k <= n; ++k) {
          long w = fieldnumber(fa[k]);
          empty += w < 0;
          if (w > MAXSCORE) {
            at = k;
            std::snprintf(rule, sizeof rule, "a score from 0 to %d, not %ld", MAXSCORE, w);
            bad = rule;
            break;
          }
          an->v[k] = static_cast<short>(w);
          entry(k, an->v[k], w >= 0);
        }
        an->blank = !bad && empty == n;
      }
      *count = m;
      if (an->blank) out = count + 1;  // blank: no entries (B: all 0 or all empty)
    }
    if (bad) {
      if (notdigits(j)) return;
      colname(&cols[first + at - 1], name);
      refuse(recline, name, bad);
      return;
    }
  }
  char why[WHYLEN];
  if (!tally(P, &nd, &rs, 1, why)) {
    char col[COLNAME];
    passes(&rs, col, rule);
    refuse(recline, col, rule);
    return;
  }
  keptat.push_back(static_cast<long>(kept.size()));
  kept.insert(kept.end(), row, out);
  ++F->taken;
}

inline void newfield(unsigned at) {
  if (nf == static_cast<int>(fstart.size())) fstart.resize(fstart.size() * 2 + 64);
  fstart[nf++] = at;
}

// The end of a record: the header, a row, or an empty line skipped.
void endrecord() {
  nfield = nf;
  bool empty = nfield == 1 && rblen == 0 && !quoted && !anything;
  if (!empty && F->fileok) {
    if (!header) takeheader();
    else takerow();
  }
  nf = 0;
  rec.clear();
  quoted = inquote = afterquote = stray = anything = nonascii = false;
}

// The end of a record read a byte at a time, into `rec`.
void endread() {
  rb = rec.data();
  rblen = static_cast<long>(rec.size());
  clean = false;
  endrecord();
}

// A record that stands whole at p (its line end among the n bytes, and two bytes more that may be
// read after it) and holds no quote, as most rows do: taken where it stands, its fields found in
// one pass without a branch on its bytes. The bytes it takes, its line end included; 0 for a
// record of another kind.
long plainrecord(const char* p, long n) {
  const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(n)));
  if (!nl || std::memchr(p, '"', static_cast<size_t>(nl - p))) return 0;
  long len = nl - p, end = len > 0 && p[len - 1] == '\r' ? len - 1 : len;
  recline = line;
  if (fstart.size() < static_cast<size_t>(end) + 2)  // a field at most for each byte, and one
    fstart.resize(static_cast<size_t>(end) + 2);
  unsigned* at = fstart.data();
  int k = 0;  // the field being read
  at[0] = 0;
  // Each byte's kind: 1 a comma, 2 neither a digit nor a comma, 0x80 past ASCII.
  static const struct kinds {
    unsigned char of[256];
    kinds() {
      for (int c = 0; c < 256; ++c)
        of[c] = static_cast<unsigned char>(c == ','               ? 1
                                           : c >= '0' && c <= '9' ? 0
                                                                  : 2 | (c & 0x80));
    }
  } kind;
  unsigned char seen = 0;
  for (long i = 0; i < end; ++i) {  // where a field would begin after each byte, kept at a comma
    unsigned char c = kind.of[static_cast<unsigned char>(p[i])];
    seen |= c;
    at[k + 1] = static_cast<unsigned>(i + 1);
    k += c & 1;
  }
  nf = k + 1;
  anything = k > 0;
  nonascii = seen & 0x80;
  rb = p;
  rblen = end;
  clean = !(seen & 2);
  ++line;
  endrecord();
  return len + 1;
}

void feed(const char* p, long n) {
  for (long i = 0; i < n; ++i) {
    if (nf == 0) {
      long took = plainrecord(p + i, n - i);
      if (took > 0) {
        i += took - 1;
        continue;
      }
      newfield(0);
      recline = line;
    }
    char c = p[i];
    if (inquote) {
      if (c == '"') inquote = false, afterquote = true;
      else {
        if (c == '\n') ++line;
        if (static_cast<unsigned char>(c) >= 0x80) nonascii = true;
        rec += c;
      }
      continue;
    }
    if (afterquote && c == '"') {  // a doubled quote inside quotes
      rec += '"';
      inquote = true;
      afterquote = false;
      continue;
    }
    if (c == ',') {
      rec += ',';
      newfield(static_cast<unsigned>(rec.size()));
      anything = true;
      afterquote = false;
    } else if (c == '\n') {
      if (!afterquote && rec.size() > fstart[nf - 1] && rec.back() == '\r') rec.pop_back();
      ++line;
      endread();
    } else if (c == '"' && rec.size() == fstart[nf - 1] && !afterquote) {
      inquote = quoted = true;
    } else if (c == '\r' && afterquote) {
      // CR of a CR LF after a closing quote
    } else {
      if (c == '"' || afterquote) stray = true;
      // the run of plain characters up to the next that means something, taken at once
      long j = i + 1;
      while (j < n && p[j] != ',' && p[j] != '\n' && p[j] != '"' && p[j] != '\r') ++j;
      rec.append(p + i, static_cast<size_t>(j - i));
      for (long k = i; k < j && !nonascii; ++k) nonascii = p[k] & 0x80;
      i = j - 1;
    }
  }
}

}  // namespace

void impread(const char* file, const profile* pr, const datafile* df, impfound* fd) {
  P = pr;
  F = fd;
  fd->fileok = true;
  fd->why[0] = '\0';
  fd->rows = fd->taken = fd->refused = 0;
  fd->listed = 0;
  nd.hd = df->hd;
  nd.ncell = df->ncell;
  std::memcpy(nd.c, df->c, sizeof(cell) * df->ncell);
  kept.clear();
  keptat.clear();
  ncol = columns(pr, cols);
  for (int j = ncol - 1; j >= 2; --j) firstcol[cols[j].qn] = j;
  header = false;
  names.clear();
  nfield = 0;
  nf = 0;
  rec.clear();
  line = recline = 1;
  quoted = inquote = afterquote = stray = anything = nonascii = false;

  int h = ::open(file, O_RDONLY);
  if (h < 0) {
    refusefile("the file cannot be opened: %s", std::strerror(errno));
    return;
  }
  // The rows kept take about a short for each byte of the file at most: room made once.
  struct stat st;
  if (::fstat(h, &st) == 0 && st.st_size > 0) kept.reserve(static_cast<size_t>(st.st_size) + 64);
  static char buf[(1 << 16) + 2];  // two bytes more, that a plain record's reader may read
  bool first = true;
  for (;;) {
    ssize_t n = ::read(h, buf, sizeof buf - 2);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      refusefile("the file cannot be read: %s", std::strerror(errno));
      break;
    }
    if (n == 0) break;
    const char* p = buf;
    if (first && n >= 3 && std::memcmp(buf, "\xEF\xBB\xBF", 3) == 0) p += 3, n -= 3;
    first = false;
    feed(p, n);
    if (!fd->fileok) break;
  }
  ::close(h);
  if (fd->fileok && nf > 0) endread();  // a last line without its line end
  if (fd->fileok && !header) refusefile("%s", "the file is empty: it has no header row");
  if (!fd->fileok) fd->rows = fd->taken = fd->refused = fd->listed = 0;
}

const datafile* impdata() { return &nd; }

long improws() { return static_cast<long>(keptat.size()); }

const short* imppacked(long i) {
  if (i < 0 || i >= static_cast<long>(keptat.size())) return nullptr;
  return kept.data() + keptat[i];
}

bool improw(long i, response* rs) {
  if (i < 0 || i >= static_cast<long>(keptat.size())) return false;
  const short* t = kept.data() + keptat[i];
  rs->id = 0;
  for (int qn = 1; qn <= P->sv.q; ++qn) {
    answer* an = &rs->an[qn];
    char type = P->qu[qn].type;
    short m = *t++;
    an->blank = m == 0;
    int n = P->sv.choicenum[qn];
    for (int k = 0; k <= n; ++k) an->v[k] = type == 'D' && k > 0 ? -1 : 0;
    if (m == 0) continue;
    if (type == 'A') {
      an->v[0] = *t++;
      continue;
    }
    for (; m > 0; --m, t += 2) an->v[t[0]] = t[1];
  }
  return true;
}

void impline(const imprefusal* r, char* out, int cap) {
  if (r->column[0]) std::snprintf(out, cap, "line %ld, column %s: %s", r->line, r->column, r->rule);
  else std::snprintf(out, cap, "line %ld: %s", r->line, r->rule);
}
