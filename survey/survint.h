// The survey library's own pieces, shared by its files and by nothing else: the line reader with
// its limit, the 16-bit check, writing a file whole in one step, appending with a flush to the
// device, and the hand-over of the survey lock to a profile that replaces the locked one.
#pragma once

#include "SURVEY.h"

// One line of at most `limit` characters into `buf` (limit + 2 places), its line feed dropped.
// The length read; -1 at the end of the file; -2 when the device failed a read (RDFAIL); limit +
// 1 for a longer line. A line without its
// line feed is the file's last; when more follows, a zero byte hid the rest of the line, which
// is then no line of the format at all.
constexpr int RDFAIL = -2;
int rdline(char* buf, int limit, dos::Stream* f);

// A record's answers at t (the comma before the first) up to the line's ending zero, checked at
// once as answerfits checks each: the place of that zero when every one of the profile's
// questions has its answer and each fits; null when one may not (answerfits then tells which).
// Reads as far as 64 bytes past the zero: the line stands in a buffer with that room after it.
const char* answersfit(const char* t, const profile* pr);

// A number of a header or cell must fit the 16 bits of the format.
inline bool fits16(long v) { return v >= -32768L && v <= 32767L; }

// Puts `why` (at most 80 characters).
void setwhy(char (&why)[WHYLEN], const char* text);
// The defect of a file that a reader could not open: DEF_MISSING when it is not there (or its
// folder or drive is not), DEF_NOREAD when it is there and cannot be opened.
defkind openfault();

// The file at `path` becomes exactly the `n` bytes of `bytes`, in one step, through the DOS
// layer's work files (replace.h): written whole under a work name in its folder, flushed to the
// device, renamed over `path`, the folder flushed. On failure the old file is as it was, no work
// file is left, and `why` says why. A profile under the survey lock keeps it (lockmoves).
bool putwhole(const char* path, const char* bytes, long n, char (&why)[WHYLEN]);
// The same for files replaced one after the other, their data flushed at once and the folder
// once (the DOS layer's putworks): each begun (replacebegin: its work file holding the `n` bytes
// of `bytes`, or, with `bytes` null, empty for the caller to write through r->h; false with `why`
// and nothing left), then all put in place in their order (replaceall: the number in place, the
// first of them first; `why` when not all are, those after it gone). replacedrop takes one begun
// back.
struct replacing {
  const char* path;
  int h;     // the work file
  int keep;  // the locked profile: the lock's own descriptor of the work file
};
bool replacebegin(replacing* r, const char* path, const char* bytes, long n, char (&why)[WHYLEN]);
void replacedrop(replacing* r);
int replaceall(replacing* r, int n, char (&why)[WHYLEN]);
// The bytes of a profile as writeprofile writes them, in its buffer (until the next call): their
// number, *bytes where they are.
long profilebytes(const profile* pr, const char** bytes);

// `n` bytes appended to the end of an existing file and committed to the device before it
// returns, through the DOS layer (commit.h). A file whose last line has no line end is not
// appended to; a record written only in part is taken back.
bool appendsync(const char* path, const char* bytes, long n, char (&why)[WHYLEN]);
// Bytes appended as above, a part at a time: `part` fills `buf` (room bytes) with the next part
// and gives its length (0 when there is no more, -1 when it cannot); all of them committed to the
// device once at the end, or none kept.
bool appendparts(const char* path, long (*part)(char* buf, long room, void* ctx), void* ctx,
                 char* buf, long room, char (&why)[WHYLEN]);
// The last reading of NAME.RSP no longer taken for the file as it stands when `path` is that
// file: every writer of a survey's files calls it before it writes.
void rspforget(const char* path);
// The file cut back to its first `len` bytes (an unfinished last change taken away), flushed to
// the device.
bool cutback(const char* path, long len, char (&why)[WHYLEN]);
// The cut-off last line of a file (the bytes after its last line feed) taken away, the file
// flushed to the device.
bool dropcut(const char* path, char (&why)[WHYLEN]);
// A file given a new name that no file has (the DOS layer's renamenew): 1 when done, 0 when `to`
// is there (nothing done), -1 on a failure with `why`.
int setaside(const char* from, const char* to, char (&why)[WHYLEN]);

// The survey lock and a replacement of the file at `host`: 0 when it is not the locked profile;
// 1 when it is, and the lock is to move to the new file (lockmoved with its handle, already
// locked, once it has the name; the handle is then kept open); -1 when the profile was locked
// before it existed and another program has made and locked it since.
int lockmoves(const char* host);
void lockmoved(int fd);
