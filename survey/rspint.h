// The reader of the responses file, shared by its routines: the file read a block at a time line
// by line with each line's offset, one record's line parsed, and the index rspread keeps.
#pragma once

#include "survint.h"

// The longest record: "+id,crc" and 100 answers of 40 "choice=score" pairs.
constexpr int RSPLINE = 64 + MAXQ * (MAXCHOICE * 8 + 1);
// The bytes a reader holds: the longest line and a read's room after it; and the room after a line
// that its check may read past the line's end (answersfit).
constexpr int RSPBLOCK = 1 << 18;
constexpr int RSPPAST = 64;

// A file read through a raw handle, a block at a time. The bytes at buf[base] to buf[len - 1]
// are those of the file at off + base onward.
struct rspin {
  int h = -1;
  long off = 0;         // the offset of buf[0]
  int base = 0;         // the first byte of buf that stands for the file's byte at off + base
  int pos = 0;          // the next byte in buf
  int len = 0;          // the bytes in buf
  bool failed = false;  // the device failed a read
  bool end = false;     // the end of the file (or a Ctrl-Z) was met
  int held = -1;        // the place of the zero that ends the line given last, and its own byte
  char heldbyte = 0;
  char buf[RSPBLOCK + RSPPAST];
};
bool rspopen(rspin* in, const char* path);
void rspclose(rspin* in);
// Reading moved to the offset `at` (a line's start).
bool rspseek(rspin* in, long at);
// The next line where it stands in the buffer, its line end (LF or CR LF) dropped and a zero after
// it until the next call: its length, *text its first byte; -1 at the end of the file,
// RSPLINE + 1 for a longer line (its first RSPLINE + 1 bytes given, the rest skipped). *at: its
// offset; *ended: whether it had its line feed. Bytes after a Ctrl-Z are never read.
int rspnext(rspin* in, char** text, long* at, bool* ended);
// rspnext's line copied into `line`.
int rspline(rspin* in, char (&line)[RSPLINE + 2], long* at, bool* ended);

// One record's line into r (kind, id, crc, k; the answers when pr is given, checked and made, or
// only checked when `make` is false): "" when it is one, else what is wrong with it.
const char* rspparse(const char* line, const profile* pr, rsprec* r, bool make = true);
// The line of a record written: "+id,crc,answers" etc. into `out`, its length (CR LF included).
// packed: a '+' record's answers packed (packedtext), in place of rs's.
int rspformat(const profile* pr, char kind, long id, short k, const response* rs, unsigned long crc,
              char* out, const short* packed = nullptr);

// The index of the last rspread: where each response's last answers stand (0 for none).
long rspwhere(long id);
// The answers of the record at `at` of the file the last rspread read.
bool rspanswersat(const profile* pr, long at, response* rs);
// The live responses of the last rspread, in the order of their numbers: `each` given the line of
// each one's last + or * record (its line end dropped), as it stands; their number, or -1 when
// the file cannot be read again or `each` gives false.
long rspvisitlines(bool (*each)(const char* line, int len, long id, void* ctx), void* ctx);
// rspeach with the lines of the records, as rspvisitlines hands them on.
long rspeachline(const char* rsppath, const profile* pr,
                 bool (*each)(const char* line, int len, long id, void* ctx), void* ctx,
                 defectfn bad);
// The number of the last whole reading of rspread (one that read the file, not one kept): what
// its index says stands for the file while this number stays.
long rspreading();
// The file the last rspread read.
const char* rspreadpath();
