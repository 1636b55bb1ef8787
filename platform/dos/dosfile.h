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
// folder of the running program, C: the home folder, TALLIX_DRIVE_<letter> sets any letter.
struct DriveMap {
  std::map<char, std::string> folders;  // upper-case letter -> host folder
};
DriveMap drives_from(const std::map<std::string, std::string>& env, const std::string& program_dir,
                     const std::string& home);
const DriveMap& drives();  // from the real environment, made on first use

// The host path of a DOS path: "\" becomes "/", blanks at the end of each name are dropped,
// existing names are found whatever their case. An empty result means a drive that is not
// ready (an unmapped letter).
std::string host_path(const std::string& dospath, const DriveMap& map);
std::string host_path(const std::string& dospath);

// ---- text streams --------------------------------------------------------------------------
// Reading drops every carriage return and ends at Ctrl-Z; writing turns each line feed into a
// carriage return and line feed.
struct Stream;                                   // owned by the stream table; see fclose
Stream* fopen(const char* path, const char* mode);  // "r", "w", "a" (a "b" means raw); null on failure
int fgetc(Stream* f);                            // a byte 0-255, or EOF_
char* fgets(char* buf, int n, Stream* f);        // as the C library's line read
int fputc(int c, Stream* f);
int fputs(const char* s, Stream* f);
int fprintf(Stream* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int ferror(Stream* f);                           // nonzero after a failed write
int fclose(Stream* f);                           // 0, or EOF_ when the data could not be written
int fcloseall();                                 // closes every open stream; the count closed
int remove(const char* path);                    // 0 or -1
int rename(const char* from, const char* to);    // an existing `to` is replaced in one step

// ---- raw handles ---------------------------------------------------------------------------
int open(const char* path);                      // for reading; a handle, or -1
int creat(const char* path);                     // create or empty, for writing; a handle, or -1
int read(int handle, void* buf, unsigned n);     // the count read, 0 at the end, -1 on error
int write(int handle, const void* buf, unsigned n);  // the count written (short on a full disk), -1
int close(int handle);

// A file's date and time as DOS keeps them, two 16-bit words of bit fields, and beside them the
// host's own time to its full precision and the file's permission bits, so that a file given the
// date and time of another is a faithful copy of it.
struct ftime {
  unsigned ft_tsec : 5;   // seconds / 2
  unsigned ft_min : 6;
  unsigned ft_hour : 5;
  unsigned ft_day : 5;
  unsigned ft_month : 4;
  unsigned ft_year : 7;   // years since 1980
  struct timespec host_time;
  unsigned host_mode;     // permission bits; 0 when not known
};
int getftime(int handle, ftime* t);              // 0 or -1
int setftime(int handle, const ftime* t);        // 0 or -1

int mkdir(const char* path);                     // 0 or -1

}  // namespace dos
