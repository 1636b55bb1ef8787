// The reader of the responses file, shared by its routines: the head line and every record,
// checked against the format and against each other.
#pragma once

#include "survint.h"

// The longest record: "+id,crc" and 100 answers of 40 "choice=score" pairs.
constexpr int RSPLINE = 64 + MAXQ * (MAXCHOICE * 8 + 1);

struct rsprec {
  char sign;          // '+' or '-'
  long id;            // 0 for a response of the base
  unsigned long crc;  // NAME.DTA's once the record is applied
  bool whole;         // false for a last line cut off before its line end (nothing else read)
  response rs;        // the answers of a + record and of a -0 record
};
struct rsphead {
  short base;         // the responses of the base still in NAME.DTA (less the -0 records)
  unsigned long crc;  // NAME.DTA's when the file was started
  long records;       // whole records
  long maxid;         // the highest id given
};

// Reads the file from its head line to its end: `each` (when given) for every record, a cut-off
// last line included (its `whole` false). Afterwards `live(id)` tells the + records that no -
// record took back, the cut-off line left out. Defects go to `bad`; false when `bad` returned.
bool rspscan(const char* path, const profile* pr, rsphead* hd,
             void (*each)(const rsprec* r, void* ctx), void* ctx, defectfn bad);
bool live(long id);

// The response of the + record `id`, whether or not a later record took it back; false when the
// file has none.
bool rspadded(const char* rsppath, const profile* pr, long id, response* rs, defectfn bad);
