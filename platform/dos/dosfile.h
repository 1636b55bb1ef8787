// MS-DOS files on Linux: DOS paths and drive letters, text streams with DOS line ends, raw
// handles, file dates and times, folders. Paths given to every call are DOS paths
// ("C:\WTLX\DEMO.PRO    ", "\DATA\X", "tallix.def", or a host path beginning with "/").
// Failures come back as the DOS calls give them (a null stream, -1, a short count); nothing is
// thrown to the caller.
#pragma once
#include <cstddef>
#include <ctime>
#include <map>
#include <string>

namespace dos {

constexpr int EOF_ = -1;

// ---- paths and drives --------------------------------------------------------------------
// Where each drive letter lies on the host. Built from the environment by default: A: is the
// folder of the running program, C: the home folder, TALLIX_DRIVE_<letter> (the letter in upper
// case) sets any letter, and set to an empty value takes the letter away. A letter without a
// folder is a drive that is not ready: every file opened there fails.
struct DriveMap {
  std::map<char, std::string> folders;  // upper-case letter -> host folder
};
DriveMap drives_from(const std::map<std::string, std::string>& env, const std::string& program_dir,
                     const std::string& home);
// From the real environment, made afresh at every call (a change of TALLIX_DRIVE_<letter> or
// HOME counts from the next file opened); the reference stays valid and follows the changes.
const DriveMap& drives();

// The host path of a DOS path: "\" becomes "/", blanks at the end of each name are dropped,
// existing names are found whatever their case (a name spelt exactly as it exists wins, else the
// first in byte order of those differing only in case), a new name is kept as given. "X:\NAME"
// and "X:NAME" lie in the folder of drive X, "\NAME" on drive C:, "NAME" in the current folder
// (the result then stays relative); a path beginning with "/" is a host path, whose names are
// treated alike, so that a DOS name joined to it with its blanks is found. A path ending in a
// separator keeps its "/", as it names a folder. An empty result means a drive that is not
// ready (an unmapped letter) or an empty path.
std::string host_path(const std::string& dospath, const DriveMap& map);
std::string host_path(const std::string& dospath);

// ---- text streams --------------------------------------------------------------------------
// Reading drops every carriage return and ends at Ctrl-Z; writing turns each line feed into a
// carriage return and line feed.
struct Stream;  // owned by the stream table; see fclose
// Modes "r", "w" (create or empty), "a" (append); a "b" after the letter means raw, a "t" text;
// "+" is not offered. Writing to an existing file without write permission for its owner (the
// DOS read-only attribute) fails, as on DOS. Null on failure.
Stream* fopen(const char* path, const char* mode);
int fgetc(Stream* f);                      // a byte 0-255, or EOF_ (and EOF_ ever after)
char* fgets(char* buf, int n, Stream* f);  // as the C library's line read
// The same line read, giving the length of the text stored (as strlen measures it), or -1 where
// fgets gives null.
int fgetl(char* buf, int n, Stream* f);
int fputc(int c, Stream* f);
int fputs(const char* s, Stream* f);
int fprintf(Stream* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes are buffered. Once a write has failed (a full disk) every later write of the stream
// fails too, ferror is nonzero and fclose gives EOF_: data was lost.
// Nonzero after a failed write or read, or a read from a writer or a write to a reader (which
// lose nothing written).
int ferror(Stream* f);
int fflush(Stream* f);  // what waits is written: 0, or EOF_ on a loss
int fclose(Stream* f);  // 0, or EOF_ when the data could not be written
int fcloseall();        // closes every open stream; the count closed, EOF_ when one lost its data
int remove(const char* path);                  // 0 or -1 (a read-only file stays)
int rename(const char* from, const char* to);  // an existing `to` is replaced in one step

// ---- raw handles ---------------------------------------------------------------------------
int open(const char* path);  // for reading; a handle, or -1
// Create as an ordinary writable file, or empty; an existing read-only file (no write
// permission for its owner) is refused, as DOS refuses it. A handle, or -1.
int creat(const char* path);
int read(int handle, void* buf, unsigned n);  // the count read, 0 at the end, -1 on error
// The count written: short, down to 0, on a full disk; -1 on an error (a handle not open for
// writing).
int write(int handle, const void* buf, unsigned n);
int close(int handle);

// A file's date and time as DOS keeps them, two 16-bit words of bit fields (local time, to two
// seconds, 1980 to 2107), and beside them the host's own time to its full precision and the
// file's permission bits, so that a file given the date and time of another is a faithful copy
// of it: a copy made with open, creat, read, write, getftime on the source and setftime on the
// copy keeps the source's modification time to the nanosecond and its permission bits (a
// program stays runnable). setftime takes host_time when it is set (nonzero) and the bit fields
// are still those it gives, else the bit fields; it applies host_mode when nonzero, keeping the
// owner's write permission (a copy is an ordinary writable file) and no set-user/set-group bits.
struct ftime {
  unsigned ft_tsec : 5;  // seconds / 2
  unsigned ft_min : 6;
  unsigned ft_hour : 5;
  unsigned ft_day : 5;
  unsigned ft_month : 4;
  unsigned ft_year : 7;  // years since 1980
  struct timespec host_time;
  unsigned host_mode;  // permission bits; 0 when not known
};
int getftime(int handle, ftime* t);        // 0 or -1
int setftime(int handle, const ftime* t);  // 0 or -1

int mkdir(const char* path);  // 0 or -1

// ---- whether a file is there ------------------------------------------------------------------
// A file that opens for reading: no for a folder, a missing file, a drive that is not ready, a
// file without read permission. What a program asks before it reads a file it needs.
bool readable(const char* path);
// Something the name leads to, a link followed: a file or a folder (a link to nothing: no). What
// the survey library asks before it counts a file as part of a survey.
bool exists(const char* path);
// Anything at all under the name, a link itself included (one to nothing too): whether a file
// written there has something to replace.
bool taken(const char* path);

// ---- why a call failed -----------------------------------------------------------------------
// The cause of the last failure of a file call, in the words a message shows it: "The disk is
// full", "The folder cannot be written", "The file is read-only", "A folder has that name", "The
// drive is not ready", "The folder does not exist", "The file could not be read", "The disk could
// not be written"; "" while none has failed.
const char* cause();
// The cause of the last failure as the rest of a sentence, its first letter in lower case ("the
// disk is full"), into `why` (`room` places, the zero byte included); `otherwise` (worded the
// same way) while none is known.
void because(char* why, int room, const char* otherwise);

// Writing a file under a work name and putting it in place when whole: replace.h.

}  // namespace dos
