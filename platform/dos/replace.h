// Writing a file under a work name and putting it in place only when it is whole.
//
// No file of the programs is written where it stands. It is written under a work name in its own
// folder, given its date, time and permission bits, flushed to the device, and only then renamed
// over the old file in one step, the folder flushed after it. However the program ends (a failure,
// a kill, a full disk, the power), the file is the old one or the new one, whole; a work file left
// by an interrupted run is removed by the next sweep of its folder.
//
// A work name is one that no survey can have: "~TX", five digits, ".TMP" (~TX04211.TMP), in the
// folder of the file it stands for. The program that writes a work file holds an exclusive lock
// (flock) on it until it has its real name or is gone, so that a sweep can tell a work file in
// use, by this program or another, from the leftover of a run that was interrupted: a sweep
// removes work names only, and only those that nobody holds.
//
// Files put in place together (a survey's profile and data) are all old or all new after an
// interruption at any moment: their work files are written and flushed, then a list of them is
// flushed (itself a work file, closed by a check sum), then each is renamed over its file, then
// the list goes. Interrupted before the list is whole, the old files stand and the work files are
// leftovers; after, the next sweep of the folder finishes the renames from the list.
//
// The calls are DOS calls like those of dosfile.h: failures come back as a null stream, -1 or
// EOF_, and cause() (dosfile.h) says why in the words a message shows.
#pragma once
#include "dosfile.h"

namespace dos {

// A new work file for `target` (a DOS path; it need not exist), open for writing in `mode`: "w"
// a text stream with DOS line ends, "wb" raw. When `target` exists its permission bits are given
// to the work file, so that the new file is as private as the old one. Null when no file can be
// made in the folder (cause(): the folder cannot be written, the disk is full, the drive is not
// ready, the folder does not exist).
Stream* fopenwork(const char* target, const char* mode);
// The raw-handle form, written with write() and given the source's date and time with setftime()
// as a copy is. A handle, or -1.
int creatwork(const char* target);

// Puts a work file in place of its target: all that is written is handed to the host and flushed
// to the device, the work file renamed over the target (a symbolic link standing there is itself
// replaced, never written through), the folder flushed. The stream or handle is closed either
// way. 0 when done; EOF_ (-1) when the data could not be written or flushed, or the target cannot
// be replaced (a read-only file, a folder under its name): the target is then as it was and the
// work file is gone.
int fputwork(Stream* f);
int putwork(int handle);

// A work file for `target` holding exactly the `n` bytes of `bytes`: its handle, to be put in
// place with putwork, or -1 when it cannot be made or written (no work file is then left).
int creatwhole(const char* target, const char* bytes, long n);
// `target` becomes exactly the `n` bytes of `bytes` in one step (creatwhole, then putwork): 0
// when done; -1 with cause() saying why, the target as it was.
int putwhole(const char* target, const char* bytes, long n);

// Puts the `n` work files f[0] .. f[n - 1], whose targets lie in one folder, in place together,
// so that after any interruption their targets are all old or all new (or the next sweep makes
// them all new). 0 when done; otherwise the number (1 to n) of the file that failed, every
// stream closed: a failure before the first rename leaves every target as it was and every work
// file gone; a rename that fails after the list is whole (a failing disk) leaves the list for the
// next sweep to finish.
int fputworks(Stream* const* f, int n);

// Puts the `n` work files of raw handles h[0] .. h[n - 1] in place one after the other, as putwork
// does each, but with their data flushed to the device all at once and each folder flushed once,
// after the last rename: far quicker than one by one. Not together: after an interruption each
// target is the old file or the new one. 0 when done; otherwise the number (1 to n) of the first
// that failed: those before it are in place, it and those after it are dropped.
int putworks(const int* h, int n);

// A work file closed in any other way (fclose, fcloseall, close, the end of the program) is
// dropped: its work file is removed and its target stays as it was.

// Sweeps a folder ("" the current folder, "C:" the top of drive C, "C:\DATA\"): every
// replacement that an interrupted run left with its list whole is finished, then every work
// file nobody holds is removed. Sweeps of one folder take turns. Nothing else is touched; a
// list that cannot be read leaves every work file of the folder where it is. The count of work
// files removed or put in place, or -1 when the folder cannot be read.
int sweep(const char* folder);

// Whether a file name (without its folder) is a work name, one of the names this layer gives its
// work files: "~TX", five digits, ".TMP", in any case. Nothing else is (~TX1.TMP, TEMPS.DTA).
bool isworknm(const char* name);

}  // namespace dos
