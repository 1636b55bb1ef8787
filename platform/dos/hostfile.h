// Opening and writing host files the way DOS opens them, shared by the text streams, the raw
// handles and the work files. Internal to the DOS file layer.
//
// Every host call that reads, writes, flushes, renames, removes or closes a file goes through the
// sys_ calls below, so that the layer has one place where a failure is noted for cause() and one
// place where a test can make a call fail or end the program (see fault()).
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace dos::hostfile {

// The host path of a DOS path, or "" with errno ENXIO when its drive is not ready.
std::string ready_path(const std::string& dospath);

// An existing file opened for reading; a folder is refused as DOS refuses it. -1 on failure.
int open_reading(const std::string& host);

// A file opened for writing: made as an ordinary writable file when it does not exist, emptied
// (or, with `append`, kept and written at its end) when it does. An existing file without write
// permission for its owner carries the DOS read-only attribute and is refused, the super-user
// included, as DOS refuses it. A symbolic link is refused (Cause::is_link), never written
// through. -1 on failure.
int open_writing(const std::string& host, bool append);

// An existing file that DOS would count as read-only (see open_writing); and the same of what
// lstat found of a file.
bool read_only(const std::string& host);
bool read_only(const struct stat& st);

// Writes all `n` bytes unless the host refuses part of them: the count written, which is short
// (0 included, and errno tells why) when the disk is full or the file too large; -1 when nothing
// could be written for another reason (a handle not open for writing). Interrupted writes are
// resumed.
long write_all(int fd, const void* buf, std::size_t n);

// Reads up to `n` bytes, resuming an interrupted read: the count, 0 at the end, -1 on an error.
long read_some(int fd, void* buf, std::size_t n);

// ---- the host calls ---------------------------------------------------------------------------
// Each is the system call of its name, counted by fault() first; a failure is noted.
int sys_open(const char* path, int flags, mode_t mode = 0);
ssize_t sys_read(int fd, void* buf, std::size_t n);
ssize_t sys_write(int fd, const void* buf, std::size_t n);
int sys_fsync(int fd);
int sys_rename(const char* from, const char* to);
int sys_unlink(const char* path);
int sys_close(int fd);

// ---- why the last call failed -----------------------------------------------------------------
enum class Cause {
  none,
  full,             // no room on the disk, or the file grew to its limit
  folder_readonly,  // the folder may not be written (permissions, a read-only file system)
  file_readonly,    // the file carries the DOS read-only attribute
  is_folder,        // a folder stands under the file's name
  is_link,          // a symbolic link stands under the file's name: never written through
  not_ready,        // a drive letter with no folder
  no_folder,        // a folder of the path does not exist
  unreadable,       // reading failed
  unwritable,       // writing failed for another reason
};
void note(Cause c);
// The cause of a failed write, create or rename from its errno.
Cause cause_of(int err);
Cause last_cause();

// ---- the fault hook, for tests ----------------------------------------------------------------
// TALLIX_FAULT=<kind>:<n>:<action> makes the n-th host call of that kind (counted from 1 in the
// process) do the action instead of the call; <n>+ makes it and every later call of that kind do
// it (a disk that stays bad). Kinds: step (every call below), open, read, write,
// sync, rename, remove, close. Actions: kill (the process is killed with SIGKILL there, as a
// kill -9 would), fail (the call fails with an input/output error), full (it fails with "no space
// on the device"). Read once, at the first call; fault_restart() reads it again and counts anew.
// TALLIX_FAULT_COUNT=<file> has the number of host calls of each kind written into that file
// as the process ends, a line each ("open 12"), so that a test knows how many there are to fail.
enum class Step { open, read, write, sync, rename, remove, close };
// 0 for the call to go on, else the errno it must fail with.
int fault(Step s);
void fault_restart();
// The host calls of a kind made so far in the process (since fault_restart).
unsigned long calls(Step s);

}  // namespace dos::hostfile
