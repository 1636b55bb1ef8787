// Opening and writing host files the way DOS opens them, shared by the text streams and the raw
// handles. Internal to the DOS file layer.
#pragma once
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
// included, as DOS refuses it. -1 on failure.
int open_writing(const std::string& host, bool append);

// An existing file that DOS would count as read-only (see open_writing).
bool read_only(const std::string& host);

// Writes all `n` bytes unless the host refuses part of them: the count written, which is short
// (0 included, and errno tells why) when the disk is full or the file too large; -1 when nothing
// could be written for another reason (a handle not open for writing). Interrupted writes are
// resumed.
long write_all(int fd, const void* buf, std::size_t n);

}  // namespace dos::hostfile
