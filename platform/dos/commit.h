// Changing a file where it stands, for files that grow by whole records (the responses file):
// an existing file opened for reading and writing, its place moved, bytes added at its end,
// the file cut back to a length, and each change committed (flushed to the device) before the
// program goes on, as DOS's commit call does; and a new name given to a file that replaces
// nothing.
//
// Every call that changes a file is a host call of the DOS layer (hostfile.h): its failure is
// noted for cause() (dosfile.h), and the tests' fault hook TALLIX_FAULT reaches it. A cut counts
// among the writes, a new name among the renames.
#pragma once

namespace dos {

// An existing file opened for reading and writing: nothing is cut and nothing is made. A
// read-only file, a folder, a symbolic link (never written through) and a file that is not there
// are refused. A handle for read, write,
// close and the calls below, or -1.
int openrw(const char* path);

// The handle's place moved to `offset` from the start (SEEK_SET), from where it is (SEEK_CUR)
// or from the end (SEEK_END): the new place, or -1.
long lseek(int handle, long offset, int whence);

// The length of an open file, or -1.
long filelength(int handle);

// The file cut back (or made longer with zero bytes) to `size`: 0, or -1.
int chsize(int handle, long size);

// Everything written to the file through the handle flushed to the device: 0, or -1 when the
// device did not take it.
int commit(int handle);

// What is written to the file through the handle so far set going to the device, without waiting
// for it: a file written in a long run of blocks is then mostly on the device by the time commit
// or putwork flushes it, which waits for the rest alone. 0, or -1 (nothing is lost: the flush
// that follows does it all).
int startflush(int handle);

// `from` given the name `to`, which no file may have: 0 when done, 1 when something has that
// name already (nothing is done), -1 on a failure (`from` as it was). The file is never without
// a name: the old one goes only once the new one stands (a folder without hard links renames
// it, after the name was seen free). The folder of `to` is flushed after.
int renamenew(const char* from, const char* to);

}  // namespace dos
